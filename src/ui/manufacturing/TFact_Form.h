#pragma once

#include <QDialog>

class QDateEdit;
class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "تحويل المواد": converts a quantity of one material (MatName/MatGuid, TAmountfrom)
// into a quantity of another (MatName1/MatGuid1, Tamountto) on FromD, in the
// manufacturing depot of Default3.txt, read at every conversion.
class TFact_Form : public QDialog {
    Q_OBJECT
public:
    TFact_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    void clear();

public Q_SLOTS:
    void TeButton1Click();  // "تحويل"

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& m_session;
    LookupField* m_raw = nullptr;
    LookupField* m_product = nullptr;
    QLineEdit* m_rawAmount = nullptr;
    QLineEdit* m_productAmount = nullptr;
    QDateEdit* m_date = nullptr;
};

}  // namespace tavrix::ui
