#pragma once

#include <QDate>

#include "accounts/CashBox.h"
#include "accounts/SupplierCustomerReport.h"
#include "print/Report.h"

namespace tavrix::print {

// "لم يتم اي تغيير على راس مال الصندوق", "تم زيادة الصندوق بمقدار" or
// "تم انقاص الصندوق بمقدار": what the cash-box report says of a period's adjustments.
QString adjustmentText(const CashAdjustments& adjustments);

// The cash-box report "حركة الصندوق", a page header only: the period, received and
// paid, the five flows (those going out in red), the adjustments of the period and the
// brand box. Amounts are printed unrounded.
Report cashBoxReport(const CashFlows& flows, const QDate& from, const QDate& to);

// The supplier-customer report: the party's name, "زبون-مورد", the dates, the net
// ("المبالغ المترتبة حتى تاريخة"), the chosen kinds in red; one line per document, then
// the group "تحصيل دفعات" of payments (left out without payments).
Report supplierCustomerReport(const SupplierCustomerData& data);

}  // namespace tavrix::print
