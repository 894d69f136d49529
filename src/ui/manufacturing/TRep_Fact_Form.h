#pragma once

#include "ui/print/ReportWindow.h"

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "تقرير عمليات التصنيع": the conversions of a period (optionally those that made one
// material), previewed.
class TRep_Fact_Form : public ReportWindow {
    Q_OBJECT
public:
    TRep_Fact_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    void clear();

public Q_SLOTS:
    void TeButton1Click();  // "طباعة"

protected:
    void showEvent(QShowEvent* event) override;

private:
    LookupField* m_material = nullptr;
};

}  // namespace tavrix::ui
