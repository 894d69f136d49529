#pragma once

// The document value and account balance computed literally, a query per document and
// per account, as the payments window of the old program did. The tests prove the
// grouped computation of AccountBalances equal to it.
#include "core/Database.h"
#include "core/Guid.h"

#include <QSqlQuery>

namespace tavrix::test {

inline double referenceDocumentValue(Database& db, const Guid& document, double bdisc, double pr) {
    QSqlQuery q = db.exec(
        QStringLiteral("select Amount,Price,BDisc,CurrVal from pu00 where  pguid= ?"), {document});
    double s = 0;
    while (q.next()) {
        const double amount = q.value(0).toDouble(), price = q.value(1).toDouble();
        s += amount * price * q.value(3).toDouble() - q.value(2).toDouble() * (amount * price) / 100;
    }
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

// kind 0: a supplier (purchase invoices), 1: a customer (sales invoices).
inline ReferenceBalance referenceBalance(Database& db, const Guid& account, int kind) {
    QSqlQuery docs = db.exec(
        kind == 1 ? QStringLiteral("select BDisc,pr,guid from au00 where ch=1 and typef=1 and typepay=1 and cguid= ?")
                  : QStringLiteral("select BDisc,pr,guid from au00 where ch=1 and typef=0 and typepay=1 and cguid= ?"),
        {account});
    double documents = 0;
    while (docs.next())
        documents += referenceDocumentValue(db, Guid::fromText(docs.value(2).toString()),
                                            docs.value(0).toDouble(), docs.value(1).toDouble());
    const double paid =
        db.scalar(QStringLiteral("select coalesce(sum(amount),0) from payt00 where pguid= ?"), {account}).toDouble();
    const double opening =
        db.scalar(QStringLiteral("select AmountTadoer from Customer00 where guid= ?"), {account}).toDouble();
    ReferenceBalance r;
    r.total = opening + documents;
    r.paid = paid;
    r.balance = r.total - r.paid;
    return r;
}

}  // namespace tavrix::test
