#pragma once

#include "ui/print/ReportWindow.h"

namespace tavrix::ui {

struct WindowModes;

// "استعراض الفواتير": the food bills of a period with their lines and nets, previewed.
class TRep_Bill_Food : public ReportWindow {
    Q_OBJECT
public:
    TRep_Bill_Food(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // Empties the fields; both dates today.
    void clear();

public Q_SLOTS:
    void TeButton1Click();  // "طباعة"

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace tavrix::ui
