#pragma once

#include "accounts/AccountStatement.h"
#include "accounts/PaymentStore.h"
#include "print/Report.h"

namespace tavrix::print {

// "مورد" or "زبون".
QString accountKindText(AccountKind kind);

// The account statement "كشف حساب": the invoices the boxes chose, then the group
// "تحصيل دفعات" of payments (left out without payments), each line with the running
// balance "الرصيد" after it.
Report accountStatementReport(const AccountStatementData& statement);

// What the payment sheet prints: the shop, the account and the payment window's
// three figures as it shows them.
struct PaymentSheet {
    QString shopName;
    AccountKind kind = AccountKind::Supplier;
    QString accountName;
    PaymentFigures figures;
    QList<Payment> payments;  // by date
};
PaymentSheet loadPaymentSheet(Database& db, AccountKind kind, const Guid& account,
                              const QString& shopName);

// The payment sheet: the figures, the underlined "تفصيل الدفعات" and one numbered
// line per payment.
Report paymentSheetReport(const PaymentSheet& sheet);

}  // namespace tavrix::print
