#pragma once

#include <QDialog>

class QDateEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "تقرير عمليات التصنيع": the conversions of a period (optionally those that made one
// material), previewed.
class TRep_Fact_Form : public QDialog {
    Q_OBJECT
public:
    TRep_Fact_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    void clear();

public Q_SLOTS:
    void TeButton1Click();  // "طباعة"

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& m_session;
    LookupField* m_material = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
};

}  // namespace tavrix::ui
