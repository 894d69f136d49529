// Orders in InvoiceStore: the permission of the order kinds, the lists the order window
// and the command line walk, and the conversion of an order into an invoice.
#include "trading/InvoiceStore.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/Users.h"
#include "trading/StockMoves.h"

#include <QSqlQuery>

namespace tavrix {

namespace {

Guid keyOf(const QVariant& v) { return Guid::fromText(v.toString()); }

}  // namespace

void InvoiceStore::requireOrderPermission(DocumentKind kind, const Guid& user) {
    const Permission needed =
        kind == DocumentKind::PurchaseOrder ? Permission::PurchaseOrder : Permission::SalesOrder;
    const std::optional<User> who = user.isNone() ? std::nullopt : UserStore(m_db).find(user);
    if (!who || !who->permissions.has(needed)) throw UserError(invoice_messages::noPermission());
}

QList<InvoiceStore::ListedDocument> InvoiceStore::list(DocumentKind kind,
                                                       const std::optional<QString>& number) {
    const KindFilter f = invoiceListFilter(kind);
    QString sql = QStringLiteral("SELECT guid, num, ordernum, chdate, cguid, depGuid FROM Au00 WHERE ") + f.where;
    QVariantList params = f.params;
    if (number) {
        sql += QStringLiteral(" AND ordernum = ?");
        params << number->trimmed();
    }
    QSqlQuery q = m_db.exec(sql + QStringLiteral(" ORDER BY num, guid"), params);
    QList<ListedDocument> result;
    while (q.next())
        result << ListedDocument{keyOf(q.value(0)), q.value(1).toInt(), q.value(2).toString().trimmed(),
                                 dateOfColumn(q.value(3)), keyOf(q.value(4)), keyOf(q.value(5))};
    return result;
}

SavedInvoice InvoiceStore::convertOrder(const Guid& order, const Guid& user,
                                        const std::optional<InvoiceDraft>& pending) {
    // The side decides the lock and the permission; what the order is at the moment of
    // the conversion is read again under the lock below.
    QSqlQuery kindQuery = m_db.exec(
        QStringLiteral("SELECT typef, cguid, ch, num, notes FROM Au00 WHERE guid = ?"), {order});
    if (order.isNull() || !kindQuery.next()) throw UserError(invoice_messages::orderGone());
    const DocumentKind kind = classifyDocument(kindQuery.value(0).toInt(), keyOf(kindQuery.value(1)),
                                               kindQuery.value(2).toInt(), kindQuery.value(3).toInt(),
                                               kindQuery.value(4).toString());
    // Done with the read before the unit of work: on SQLite a statement left open keeps
    // an old snapshot, and a write transaction begun on it fails as "database is locked"
    // once another workstation has committed.
    kindQuery.finish();
    if (!isOrder(kind)) throw UserError(invoice_messages::orderGone());
    requireOrderPermission(kind, user);

    std::optional<InvoiceDraft> draft;
    if (pending) {
        if (pending->guid != order || pending->kind != kind) throw UserError(invoice_messages::orderGone());
        draft = checked(*pending);
    }
    const int side = sideOf(kind);
    try {
        return writeTransaction(m_db, [&] {
            lockDocumentNumbers(m_db, side);
            if (draft) write(*draft, user);

            const KindFilter f = invoiceListFilter(kind);
            QSqlQuery head = m_db.exec(
                QStringLiteral("SELECT ordernum, num, depGuid FROM Au00 WHERE guid = ? AND ") + f.where,
                QVariantList{order} + f.params);
            if (!head.next()) throw UserError(invoice_messages::orderGone());
            SavedInvoice saved{order, head.value(0).toString().trimmed(), head.value(1).toInt()};
            const Guid headerDepot = keyOf(head.value(2));
            // One sequence of numbers per side: the invoice this order becomes may not
            // share its number with another document of the side.
            if (m_db.exec(QStringLiteral("SELECT 1 FROM Au00 WHERE ordernum = ? AND typef = ? AND num <> -4 "
                                         "AND guid <> ? LIMIT 1"),
                          {saved.number, side, order})
                    .next())
                throw InvoiceCheckError(invoice_messages::numberExistsAlready(),
                                        InvoiceCheckError::Dialog::PlatformInformation);
            // Only the workstation whose update finds the order still an order goes on:
            // a second conversion, here or elsewhere, moves nothing.
            QSqlQuery converted = m_db.exec(QStringLiteral("UPDATE Au00 SET ch = 1, userguid = ? WHERE guid = ? "
                                                           "AND ch = 0 RETURNING guid"),
                                            {user, order});
            if (!converted.next()) throw UserError(invoice_messages::orderGone());

            QList<LineStock> lines;
            QList<Guid> materials;
            QSqlQuery q = m_db.exec(
                QStringLiteral("SELECT matguid, depGuid, unitguid, amount, geft FROM pu00 WHERE pguid = ?"),
                {order});
            while (q.next()) {
                const Guid depot = keyOf(q.value(1));
                lines << LineStock{keyOf(q.value(0)), depot.isNone() ? headerDepot : depot, keyOf(q.value(2)),
                                   q.value(3).toDouble(), q.value(4).toDouble()};
                materials << lines.last().material;
            }
            const QHash<Guid, MaterialUnits> units = readMaterialUnits(m_db, materials);
            StockMoves moves;
            for (const LineStock& line : std::as_const(lines)) moves.changeLine(units, side, std::nullopt, line);
            moves.apply(m_db);
            return saved;
        });
    } catch (const DbError& e) {
        throw InvoiceSaveError(e.message());
    }
}

}  // namespace tavrix
