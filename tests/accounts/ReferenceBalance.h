#pragma once

// The document value and account balance computed literally, a query per document and
// per account, as the payments window of the old program did, with the program's one
// line value (lineNet) and an optional day. The tests prove the grouped computation of
// AccountBalances equal to it.
#include <QDate>
#include <QSqlQuery>
#include <optional>

#include "core/Database.h"
#include "core/Guid.h"
#include "trading/InvoiceTotals.h"

namespace tavrix::test {

inline double referenceDocumentValue(Database& db, const Guid& document, double bdisc, double pr) {
    QSqlQuery q = db.exec(
        QStringLiteral("select Amount,Price,BDisc,CurrVal from pu00 where  pguid= ?"), {document});
    double s = 0;
    while (q.next())
        s += lineNet(LineFigures{q.value(0).toDouble(), q.value(1).toDouble(),
                                 q.isNull(3) ? 1.0 : q.value(3).toDouble(), q.value(2).toDouble()});
    return s - s * bdisc / 100 - pr;
}

inline double referenceDocumentValue(Database& db, const Guid& document) {
    QSqlQuery q = db.exec(QStringLiteral("select BDisc,pr from au00 where guid= ?"), {document});
    if (!q.next()) return 0;
    return referenceDocumentValue(db, document, q.value(0).toDouble(), q.value(1).toDouble());
}

struct ReferenceBalance {
    double total = 0, paid = 0, balance = 0;
};

// kind 0: a supplier (purchase invoices), 1: a customer (sales invoices); with a day,
// what stood at its end.
inline ReferenceBalance referenceBalance(Database& db, const Guid& account, int kind,
                                         std::optional<QDate> day = std::nullopt) {
    QSqlQuery docs =
        db.exec(kind == 1 ? QStringLiteral("select BDisc,pr,guid,chdate from au00 where ch=1 and "
                                           "typef=1 and typepay=1 and cguid= ?")
                          : QStringLiteral("select BDisc,pr,guid,chdate from au00 where ch=1 and "
                                           "typef=0 and typepay=1 and cguid= ?"),
                {account});
    double documents = 0;
    while (docs.next()) {
        if (day && docs.value(3).toDate() > *day) continue;
        documents += referenceDocumentValue(db, Guid::fromText(docs.value(2).toString()),
                                            docs.value(0).toDouble(), docs.value(1).toDouble());
    }
    double paid = 0;
    QSqlQuery pays =
        db.exec(QStringLiteral("select amount,pdate from payt00 where pguid= ?"), {account});
    while (pays.next())
        if (!day || pays.value(1).toDate() <= *day) paid += pays.value(0).toDouble();
    const double opening =
        db.scalar(QStringLiteral("select AmountTadoer from Customer00 where guid= ?"), {account})
            .toDouble();
    ReferenceBalance r;
    r.total = opening + documents;
    r.paid = paid;
    r.balance = r.total - r.paid;
    return r;
}

}  // namespace tavrix::test
