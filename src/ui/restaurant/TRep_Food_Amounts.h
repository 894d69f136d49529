#pragma once

#include <QDialog>

class QDateEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "المبيعات بين تاريخين": the quantities of each dish sold on the food bills of a
// period (optionally one dish), previewed.
class TRep_Food_Amounts : public QDialog {
    Q_OBJECT
public:
    TRep_Food_Amounts(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // Empties the fields; both dates today.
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
