#pragma once

#include <QDate>
#include <QString>

#include "core/Guid.h"

namespace tavrix {

class Database;
struct User;

// The net of the manual adjustments (UpBox00) of a period: each row adds its amount when
// it put money in (DecOrInc 1) and takes it off when it took money out (0).
struct CashAdjustments {
    double net = 0;
    bool any = false;  // whether the period holds a row at all, even one of 0
};

// What came into and went out of the cash box over a period.
struct CashFlows {
    double cashSales = 0;         // cash documents of the sale side (typef 1)
    double customerPayments = 0;  // PayT00 with customer 1
    double cashPurchases = 0;     // cash documents of the purchase side (typef 0)
    double supplierPayments = 0;  // PayT00 with customer 0
    double sundryExpenses = 0;    // Sundres_Pay00
    CashAdjustments adjustments;  // the adjustments dated in the period

    double received() const { return cashSales + customerPayments; }
    double paid() const { return cashPurchases + supplierPayments + sundryExpenses; }
};

// Which way a manual adjustment moves the box (UpBox00.DecOrInc).
enum class CashAdjustment { Decrease = 0, Increase = 1 };

namespace cashbox_messages {
QString amountMissing();  // "ادخل المبلغ"
QString notNumber();
QString dateMissing();
QString notAllowed();
}  // namespace cashbox_messages

// The cash box: not a table of its own, but derived from the cash documents, the
// payments, the sundry expenses and the manual adjustments. Every figure is a set-based
// sum read in one snapshot; amounts are never rounded.
class CashBox {
public:
    explicit CashBox(Database& db) : m_db(db) {}

    // The flows of the days from..to, both included. A cash document counts whatever its
    // kind (a purchase return is a sale-side document and brings money in, a sales
    // return goes out), except opening stock (the zero counterparty); orders (ch 0)
    // never count, and transfer legs carry no value.
    CashFlows flows(const QDate& from, const QDate& to);

    // The adjustments dated from..to, and those of all time.
    CashAdjustments adjustments(const QDate& from, const QDate& to);
    CashAdjustments allAdjustments();

    // What the box holds: received - paid from 1800-01-01 to `today`, plus every
    // adjustment ever made (one dated later counts at once).
    double balance(const QDate& today);

    // Records money put into or taken out of the box by hand and returns the row's key.
    // NowAmount is the balance as of `today`, read in the same unit of work. Refused
    // (UserError, nothing written) for an empty amount ("ادخل المبلغ"), one that is not
    // a number or out of bounds, no date, and a user without the adjustment flag.
    Guid adjust(CashAdjustment way, const QString& amountText, const QDate& date,
                const QString& notes, const User& user,
                const QDate& today = QDate::currentDate());

private:
    CashAdjustments sumAdjustments(const QString& where, const QVariantList& params);
    Database& m_db;
};

// The first day the box counts from.
QDate cashBoxEpoch();

}  // namespace tavrix
