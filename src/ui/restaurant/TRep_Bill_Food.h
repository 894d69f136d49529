#pragma once

#include <QDialog>

class QDateEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "استعراض الفواتير": the food bills of a period with their lines and nets, previewed.
class TRep_Bill_Food : public QDialog {
    Q_OBJECT
public:
    TRep_Bill_Food(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // Empties the fields; both dates today.
    void clear();

public Q_SLOTS:
    void TeButton1Click();  // "طباعة"

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& m_session;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
};

}  // namespace tavrix::ui
