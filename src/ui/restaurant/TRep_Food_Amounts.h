#pragma once

#include "ui/print/ReportWindow.h"

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "المبيعات بين تاريخين": the quantities of each dish sold on the food bills of a
// period (optionally one dish), previewed.
class TRep_Food_Amounts : public ReportWindow {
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
    LookupField* m_material = nullptr;
};

}  // namespace tavrix::ui
