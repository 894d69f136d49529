/*
 * Reads, numbers, navigates and saves the invoice window's documents: a header row in Au00 and its
 * lines in pu00, linked by pguid. invoiceListFilter gives each kind its condition over Au00, and
 * navigate, findByNumber and write all reuse it, so a document is only reached or updated under
 * its own kind. save and writeGenerated both pass the draft through checked and then run write
 * inside writeTransaction. write takes the side's numbering lock before it reads any number,
 * checks references, writes the header, the lines, the stock moves, the line sums and the purchase
 * prices. save turns a DbError into InvoiceSaveError, while writeGenerated lets it reach its
 * caller.
 */
#include "trading/InvoiceStore.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "trading/DocumentLines.h"
#include "trading/DocumentSums.h"
#include "trading/InvoiceChecks.h"
#include "trading/StockMoves.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace tavrix {

namespace invoice_messages {
// Each message is looked up through QCoreApplication::translate in the "Invoice" context at the
// moment it is built, so it follows whatever translator is installed then.
QString noNumber() {
    return QCoreApplication::translate(
        "Invoice", "ادخل رقم الفاتورة او اضغط على جديد ليتم اخذ رقم تسلسلي للفاتورة");
}
QString noCounterparty() { return QCoreApplication::translate("Invoice", "ادخل اسم الشخص"); }
QString noDepot() { return QCoreApplication::translate("Invoice", "ادخل اسم المستودع"); }
QString noLines() { return QCoreApplication::translate("Invoice", "لا يمكن اضافة فاتورة بدون اقلام"); }
QString numberExists() { return QCoreApplication::translate("Invoice", "هذا الرقم موجود"); }
QString numberExistsAlready() { return QCoreApplication::translate("Invoice", "الرقم موجود مسبقا"); }
QString orderGone() {
    return QCoreApplication::translate("Invoice", "لم تعد هذه الطلبية موجودة او انها حولت الى فاتورة");
}
QString noPermission() { return QCoreApplication::translate("Invoice", "ليس لديك صلاحية لتنفيذ هذا الأمر"); }
QString saveFailed() {
    return QCoreApplication::translate("Invoice", "حدث خطأ في حفظ الفاتورة تأكد من الفاتورة");
}
}  // namespace invoice_messages

// The user is shown the fixed saveFailed message, and the database's own text is kept apart as the
// detail.
InvoiceSaveError::InvoiceSaveError(QString detail)
    : UserError(invoice_messages::saveFailed()), m_detail(std::move(detail)) {}

namespace {

using Dialog = InvoiceCheckError::Dialog;

Guid guidOf(const QVariant& v) { return Guid::fromText(v.toString()); }

// Text bound as text: an empty value is stored as '' rather than NULL, which a
// condition such as notes <> ? would never match.
QVariant text(const QString& s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }

// Builds n comma-separated placeholders, e.g. n = 3 gives "?,?,?"; nextNumber uses it for an IN
// list of exactly kWindow candidates.
QString sqlList(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(u',');
}

// The keys among `keys` that have no row in `table` (a fixed table name).
QSet<Guid> missingKeys(Database& db, const QString& table, const QList<Guid>& keys) {
    QSet<Guid> missing;
    QList<Guid> wanted;
    // Keys for which isNone() holds are skipped and duplicates are dropped, so a line without a
    // depot or currency is never reported missing and each key is queried once.
    for (const Guid& k : keys)
        if (!k.isNone() && !wanted.contains(k)) wanted << k;
    // Splitting into chunks keeps each query's parameter count bounded: 900 distinct keys run as
    // three queries of 400, 400 and 100.
    constexpr qsizetype kChunk = 400;
    for (qsizetype from = 0; from < wanted.size(); from += kChunk) {
        const QList<Guid> part = wanted.mid(from, kChunk);
        QVariantList params(part.begin(), part.end());
        const QString marks = keptInList(params);
        QSet<Guid> found;
        db.eachKept(QStringLiteral("SELECT guid FROM %1 WHERE guid IN (%2)").arg(table, marks), params,
                    [&](const QSqlQuery& q) { found.insert(guidOf(q.value(0))); });
        // A key counts as missing when its chunk's query did not return it; only keys of that
        // chunk are compared.
        for (const Guid& k : part)
            if (!found.contains(k)) missing.insert(k);
    }
    return missing;
}

InvoiceDraft normalised(const InvoiceDraft& in) {
    InvoiceDraft d = in;
    // Kinds with a reserved counterparty always get it, whatever the window sent.
    if (const auto reserved = reservedCounterparty(d.kind)) d.counterparty = *reserved;
    // Opening stock is always numbered "-1"; any other number is trimmed, and an absent number
    // stays absent so write proposes one.
    if (d.kind == DocumentKind::OpeningStock)
        d.number = QStringLiteral("-1");
    else if (d.number)
        d.number = d.number->trimmed();
    // stable_sort orders lines by row and keeps lines with equal rows in the order they were
    // given.
    std::stable_sort(d.lines.begin(), d.lines.end(),
                     [](const InvoiceLine& a, const InvoiceLine& b) { return a.row < b.row; });
    return d;
}

}  // namespace

// typef is the side and ch is 1 for documents that move goods and 0 for orders; num -4 excludes
// transfer legs. Invoices and orders exclude the zero counterparty and the return counterparty of
// their side, so returns and opening stock never appear in their lists.
KindFilter invoiceListFilter(DocumentKind kind) {
    const Guid zero = Guid::zero();
    switch (kind) {
        case DocumentKind::PurchaseInvoice:
            return {QStringLiteral("typef = 0 AND cguid <> ? AND cguid <> ? AND num <> -4 AND ch = 1"),
                    {zero, reserved::salesReturn()}};
        case DocumentKind::SalesInvoice:
            return {QStringLiteral("typef = 1 AND cguid <> ? AND cguid <> ? AND num <> -4 AND ch = 1"),
                    {zero, reserved::purchaseReturn()}};
        case DocumentKind::SalesReturn:
            // Returns are recognised by their reserved counterparty. COALESCE lets a NULL note
            // compare as empty, so only documents carrying the conversion note are kept out.
            return {QStringLiteral("typef = 0 AND cguid = ? AND num <> -4 AND ch = 1 AND "
                                   "COALESCE(notes, '') <> ?"),
                    {reserved::salesReturn(), conversionNote()}};
        case DocumentKind::PurchaseReturn:
            return {QStringLiteral("typef = 1 AND cguid = ? AND num <> -4 AND ch = 1 AND "
                                   "COALESCE(notes, '') <> ?"),
                    {reserved::purchaseReturn(), conversionNote()}};
        case DocumentKind::OpeningStock:
            // Opening stock is side 0 with the zero counterparty and has no num <> -4 condition.
            return {QStringLiteral("typef = 0 AND cguid = ? AND ch = 1"), {zero}};
        case DocumentKind::PurchaseOrder:
            return {QStringLiteral("typef = 0 AND cguid <> ? AND cguid <> ? AND num <> -4 AND ch = 0"),
                    {zero, reserved::salesReturn()}};
        case DocumentKind::SalesOrder:
            return {QStringLiteral("typef = 1 AND cguid <> ? AND cguid <> ? AND num <> -4 AND ch = 0"),
                    {zero, reserved::purchaseReturn()}};
        default:
            // Other kinds are not entered in the invoice window: an empty list.
            return {QStringLiteral("1 = 0"), {}};
    }
}

void lockDocumentNumbers(Database& db, int side) {
    holdTransactionLock(db, LockClass::DocumentNumbers, side);
}

// Example: with 10 documents on the side, candidates 11 to 74 are checked in one query; if 11 and
// 12 are taken, "13" is returned. If all 64 are taken, the next window starts at 75.
QString InvoiceStore::nextNumber(int side) {
    const int count =
        m_db.keptScalar(QStringLiteral("SELECT COUNT(num) FROM Au00 WHERE typef = ? AND num <> -4"), {side})
            .toInt();
    // A document saved with a number the count reaches later must not block the side:
    // skip the numbers already taken, looking at a window of candidates at a time.
    constexpr int kWindow = 64;
    // first is 64-bit, so adding windows to a count near the int limit cannot overflow. The loop
    // only ends by returning a free candidate.
    for (qint64 first = qint64(count) + 1;; first += kWindow) {
        QVariantList params{side};
        for (int i = 0; i < kWindow; ++i) params << QString::number(first + i);
        QSet<QString> taken;
        m_db.eachKept(QStringLiteral("SELECT DISTINCT ordernum FROM Au00 WHERE typef = ? AND ordernum IN (%1)")
                          .arg(sqlList(kWindow)),
                      params, [&](const QSqlQuery& q) { taken.insert(q.value(0).toString().trimmed()); });
        for (int i = 0; i < kWindow; ++i)
            if (!taken.contains(QString::number(first + i))) return QString::number(first + i);
    }
}

std::optional<DocumentPosition> InvoiceStore::navigate(DocumentKind kind, NavigationMove move,
                                                       const std::optional<DocumentPosition>& from) {
    const KindFilter f = invoiceListFilter(kind);
    // Runs the kind's filter plus an extra condition, ordered by (num, guid) ascending or
    // descending, and returns the first row or nothing.
    auto one = [&](const QString& extra, const QVariantList& extraParams, bool descending) {
        QString sql = QStringLiteral("SELECT guid, num FROM Au00 WHERE ") + f.where + extra +
                      (descending ? QStringLiteral(" ORDER BY num DESC, guid DESC LIMIT 1")
                                  : QStringLiteral(" ORDER BY num, guid LIMIT 1"));
        QSqlQuery q = m_db.exec(sql, f.params + extraParams);
        std::optional<DocumentPosition> p;
        if (q.next()) p = DocumentPosition{guidOf(q.value(0)), q.value(1).toInt()};
        return p;
    };
    // First, and also Previous or Next without a starting point, go to the first document.
    if (move == NavigationMove::First || (move != NavigationMove::Last && !from))
        return one({}, {}, false);
    if (move == NavigationMove::Last) return one({}, {}, true);
    // Parameter order matches the placeholders: num > ?, num = ?, guid > ? (or < for Previous).
    const QVariantList key{from->num, from->num, from->guid};
    // Next takes the smallest (num, guid) after the start. With nums 3, 5, 5 (guids a < b), from
    // (5, a) it gives (5, b); from (5, b) nothing follows, so the last document, (5, b) itself, is
    // returned.
    if (move == NavigationMove::Next) {
        if (auto p = one(QStringLiteral(" AND (num > ? OR (num = ? AND guid > ?))"), key, false))
            return p;
        return one({}, {}, true);
    }
    // Previous mirrors Next and falls back to the first document when nothing lies before the
    // start.
    if (auto p = one(QStringLiteral(" AND (num < ? OR (num = ? AND guid < ?))"), key, true)) return p;
    return one({}, {}, false);
}

std::optional<DocumentPosition> InvoiceStore::findByNumber(DocumentKind kind, const QString& number) {
    const KindFilter f = invoiceListFilter(kind);
    // Ties among documents with the same number go to the smallest num, then the smallest key.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, num FROM Au00 WHERE ") + f.where +
                                // "num + 0": sorting the few documents of the number, so the
                                // number's index is used rather than a walk of the side by num.
                                QStringLiteral(" AND ordernum = ? ORDER BY num + 0, guid LIMIT 1"),
                            f.params + QVariantList{number.trimmed()});
    if (!q.next()) return std::nullopt;
    return DocumentPosition{guidOf(q.value(0)), q.value(1).toInt()};
}

std::optional<LoadedInvoice> InvoiceStore::load(const Guid& guid) {
    // LEFT JOINs let a header whose customer or depot row is gone still load, with an empty name.
    QSqlQuery h = m_db.exec(
        QStringLiteral("SELECT a.ordernum, a.num, a.typef, a.cguid, a.depGuid, a.tdate, a.valdate, "
                       "a.chdate, a.pr, a.po, a.bdisc, a.notes, a.ch, a.typepay, a.userguid, "
                       "c.cname, d.dname "
                       "FROM Au00 a LEFT JOIN Customer00 c ON c.guid = a.cguid "
                       "LEFT JOIN Depot00 d ON d.guid = a.depGuid WHERE a.guid = ?"),
        {guid});
    if (!h.next()) return std::nullopt;
    LoadedInvoice doc;
    InvoiceDraft& d = doc.draft;
    d.guid = guid;
    d.number = h.value(0).toString().trimmed();
    doc.num = h.value(1).toInt();
    doc.typef = h.value(2).toInt();
    d.counterparty = guidOf(h.value(3));
    d.depot = guidOf(h.value(4));
    d.orderDate = dateOfColumn(h.value(5));
    d.validDate = dateOfColumn(h.value(6));
    d.date = dateOfColumn(h.value(7));
    d.discountAmount = h.value(8).toDouble();
    d.po = h.value(9).toDouble();
    d.discountPercent = h.value(10).toDouble();
    d.notes = h.value(11).toString().trimmed();
    doc.ch = h.value(12).toInt();
    d.payment = h.value(13).toInt();
    doc.user = guidOf(h.value(14));
    // The kind is derived from the stored columns, including the notes, not from the window's
    // choice.
    d.kind = classifyDocument(doc.typef, d.counterparty, doc.ch, doc.num, d.notes);
    // For hand-entered kinds with a reserved counterparty, the kind's caption is shown instead of
    // the customer's name.
    doc.counterpartyName = reservedCounterparty(d.kind) && isEnteredByHand(d.kind)
                               ? kindCaption(d.kind)
                               : h.value(15).toString().trimmed();
    // Opening stock reads back as "-1", just as normalised writes it.
    if (d.kind == DocumentKind::OpeningStock) d.number = QStringLiteral("-1");
    doc.depotName = h.value(16).toString().trimmed();

    QSqlQuery q = m_db.exec(
        QStringLiteral(
            "SELECT p.guid, p.num, p.matguid, p.unitguid, p.amount, p.price, p.bdisc, p.depGuid, "
            "p.guidcurr, p.currval, p.vald, p.geft, m.matname, m.u1guid, m.u2guid, m.u3guid, "
            "m.unit1, m.unit2, m.unit3, dp.dname, cu.curname "
            "FROM pu00 p LEFT JOIN mat00 m ON m.guid = p.matguid "
            "LEFT JOIN Depot00 dp ON dp.guid = p.depGuid "
            "LEFT JOIN Currency00 cu ON cu.guid = p.guidcurr "
            "WHERE p.pguid = ? ORDER BY p.num, p.guid"),
        {guid});
    while (q.next()) {
        LoadedLine l;
        InvoiceLine& line = l.line;
        line.guid = guidOf(q.value(0));
        line.row = q.value(1).toInt();
        line.material = guidOf(q.value(2));
        line.unit = guidOf(q.value(3));
        line.amount = q.value(4).toDouble();
        line.price = q.value(5).toDouble();
        line.discount = q.value(6).toDouble();
        line.depot = guidOf(q.value(7));
        line.currency = guidOf(q.value(8));
        // A NULL rate reads as 1, so a line without a rate keeps its price unchanged.
        line.rate = q.value(9).isNull() ? 1.0 : q.value(9).toDouble();
        const QDate vald = dateOfColumn(q.value(10));
        // Validity is set only for a valid date that differs from noDate(), which write stores
        // when a line has no validity.
        if (vald.isValid() && vald != noDate()) line.validity = vald;
        line.gift = q.value(11).toDouble();
        l.materialName = q.value(12).toString().trimmed();
        MaterialUnits units;
        units.u1 = guidOf(q.value(13));
        units.u2 = guidOf(q.value(14));
        units.u3 = guidOf(q.value(15));
        units.unit1 = q.value(16).toString().trimmed();
        units.unit2 = q.value(17).toString().trimmed();
        units.unit3 = q.value(18).toString().trimmed();
        // The unit's name is chosen from the material's three units by the line's unit key.
        l.unitName = units.unitName(line.unit);
        l.depotName = q.value(19).toString().trimmed();
        // The currency name is filled only when the line has a currency.
        l.currencyName = line.currency.isNone() ? QString() : q.value(20).toString().trimmed();
        doc.lines << l;
        d.lines << line;
    }
    return doc;
}

SavedInvoice InvoiceStore::save(const InvoiceDraft& in, const Guid& user) {
    // Only hand-entered kinds and orders are saved here; generated kinds go through
    // writeGenerated.
    if (!isEnteredByHand(in.kind) && !isOrder(in.kind))
        throw UserError(QCoreApplication::translate("Invoice", "لا تحفظ نافذة الفواتير هذا النوع من المستندات"));
    if (isOrder(in.kind)) requireOrderPermission(in.kind, user);
    // Checks run before the transaction opens, so refused input never starts a unit of work.
    const InvoiceDraft d = checked(in);
    try {
        // Check errors thrown inside write pass through unchanged; only DbError is turned into
        // InvoiceSaveError.
        return writeTransaction(m_db, [&] { return write(d, user); });
    } catch (const DbError& e) {
        throw InvoiceSaveError(e.message());
    }
}

SavedInvoice InvoiceStore::writeGenerated(const InvoiceDraft& in, const Guid& user) {
    if (!isGenerated(in.kind))
        throw UserError(QCoreApplication::translate("Invoice", "هذا النوع من المستندات لا يولد من نافذة اخرى"));
    // The draft is forced to be new: no key, no number (so nextNumber proposes one) and no removed
    // lines.
    InvoiceDraft draft = in;
    draft.guid = Guid();
    draft.number.reset();
    draft.removed.clear();
    // Conversion legs carry the conversion note, which the return lists filter out.
    if (draft.kind == DocumentKind::ConversionOut || draft.kind == DocumentKind::ConversionIn)
        draft.notes = conversionNote();
    const InvoiceDraft d = checked(draft);
    // No catch here: a DbError reaches the caller, whose unit of work then rolls back.
    return writeTransaction(m_db, [&] { return write(d, user); });
}

// The order of checks decides which message the user sees first. An empty number is refused, while
// an absent one is allowed. A null counterparty is always refused, and the zero counterparty is
// allowed only for opening stock, so a purchase invoice with the zero key gets noCounterparty.
InvoiceDraft InvoiceStore::checked(const InvoiceDraft& in) {
    const InvoiceDraft d = normalised(in);
    checkDraftInput(d);
    if (d.number && d.number->isEmpty())
        throw InvoiceCheckError(invoice_messages::noNumber(), Dialog::Information);
    if (d.counterparty.isNull() || (d.counterparty.isZero() && d.kind != DocumentKind::OpeningStock))
        throw InvoiceCheckError(invoice_messages::noCounterparty(), Dialog::PlatformInformation);
    if (d.depot.isNone())
        throw InvoiceCheckError(invoice_messages::noDepot(), Dialog::PlatformInformation);
    if (d.lines.isEmpty()) throw InvoiceCheckError(invoice_messages::noLines(), Dialog::PlatformQuestion);
    return d;
}

void InvoiceStore::checkReferences(const InvoiceDraft& d, const Guid& storedCounterparty) {
    // Keys the window took from lookups may have gone meanwhile; keys given from outside
    // may be anything. Neither may leave a document pointing at nothing.
    if (!reservedCounterparty(d.kind) && d.counterparty != storedCounterparty &&
        !missingKeys(m_db, QStringLiteral("Customer00"), {d.counterparty}).isEmpty())
        throw InvoiceCheckError(invoice_messages::noCounterparty(), Dialog::PlatformInformation);
    if (d.counterparty != storedCounterparty) checkCounterpartySide(m_db, d);
    // Each table is queried once for all its keys, with the header depot included among the
    // depots.
    QList<Guid> depots{d.depot}, materials, currencies;
    for (const InvoiceLine& l : d.lines) {
        depots << l.depot;
        materials << l.material;
        currencies << l.currency;
    }
    const QSet<Guid> missingDepots = missingKeys(m_db, QStringLiteral("Depot00"), depots);
    if (missingDepots.contains(d.depot))
        throw InvoiceCheckError(invoice_messages::noDepot(), Dialog::PlatformInformation);
    const QSet<Guid> missingMaterials = missingKeys(m_db, QStringLiteral("mat00"), materials);
    const QSet<Guid> missingCurrencies = missingKeys(m_db, QStringLiteral("Currency00"), currencies);
    for (const InvoiceLine& l : d.lines) {
        // A line without a material is refused as well as one whose material is gone.
        if (l.material.isNone() || missingMaterials.contains(l.material))
            throw UserError(QCoreApplication::translate("Invoice", "مادة السطر %1 غير موجودة").arg(l.row));
        if (missingDepots.contains(l.depot))
            throw UserError(QCoreApplication::translate("Invoice", "مستودع السطر %1 غير موجود").arg(l.row));
        if (missingCurrencies.contains(l.currency))
            throw UserError(QCoreApplication::translate("Invoice", "عملة السطر %1 غير موجودة").arg(l.row));
    }
}

SavedInvoice InvoiceStore::write(const InvoiceDraft& d, const Guid& user) {
    const int side = sideOf(d.kind);
    // The side doubles as the stock direction passed to the moves.
    const int direction = side;  // typef: 0 brings goods in, 1 takes them out
    const int ch = movesGoods(d.kind) ? 1 : 0;  // orders are ch 0 until converted
    // The lock is taken before any number is read, so the duplicate checks and nextNumber see the
    // side with no other numbering writer.
    lockDocumentNumbers(m_db, side);

    SavedInvoice saved;
    QHash<Guid, LineStock> stored;  // the saved lines as the database holds them now
    const bool existing = !d.guid.isNull();
    Guid storedCounterparty;
    // Whether the lines move the stock balance: a stored document keeps the rule of the
    // kind it was made as (a billed repair card edited as a sales invoice moves nothing,
    // since its lines were never adjusted).
    bool adjustsBalance = movesStockBalance(d.kind);
    if (existing) {
        const KindFilter f = invoiceListFilter(d.kind);
        // Selecting through the kind's filter makes a document of another kind, or an order
        // converted meanwhile, read as gone.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT ordernum, num, cguid, typef, ch, notes FROM Au00 "
                                               "WHERE guid = ? AND ") +
                                    f.where,
                                QVariantList{d.guid} + f.params);
        if (!q.next())
            throw UserError(isOrder(d.kind) ? invoice_messages::orderGone()
                                            : QCoreApplication::translate(
                                                  "Invoice", "لم تعد هذه الفاتورة موجودة او انها ليست من هذا النوع"));
        const QString storedNumber = q.value(0).toString().trimmed();
        saved.num = q.value(1).toInt();
        storedCounterparty = guidOf(q.value(2));
        // Both the current kind and the kind the stored row classifies as must move stock for the
        // balance to change.
        adjustsBalance = adjustsBalance &&
                         movesStockBalance(classifyDocument(q.value(3).toInt(), storedCounterparty,
                                                              q.value(4).toInt(), saved.num,
                                                              q.value(5).toString()));
        // Without a new number, the stored one is kept.
        saved.number = d.number.value_or(storedNumber);
        // This check uses the numbers the side holds now: the own stored number is excluded, and
        // there is no num <> -4 condition, so transfer legs count too.
        checkReferences(d, storedCounterparty);
        // Renumbering onto a number the side already uses (any kind, orders too) is refused.
        if (m_db.exec(QStringLiteral("SELECT 1 FROM Au00 WHERE ordernum = ? AND ordernum <> ? AND "
                                     "typef = ? LIMIT 1"),
                      {saved.number, storedNumber, side})
                .next())
            throw InvoiceCheckError(invoice_messages::numberExists(), Dialog::PlatformInformation);
        m_db.exec(QStringLiteral("UPDATE Au00 SET ordernum = ?, cguid = ?, depGuid = ?, tdate = ?, "
                                 "valdate = ?, pr = ?, po = ?, notes = ?, bdisc = ?, ch = ?, "
                                 "chdate = ?, typepay = ?, userguid = ? WHERE guid = ?"),
                  {saved.number, d.counterparty, d.depot, d.orderDate, d.validDate, d.discountAmount,
                   d.po, text(d.notes), d.discountPercent, ch, d.date, d.payment, user, d.guid});
        saved.guid = d.guid;
        // A snapshot of the stored lines gives each line's old material, depot, unit, amount and
        // gift, which the stock moves reverse.
        QSqlQuery lines = m_db.exec(QStringLiteral("SELECT guid, matguid, depGuid, unitguid, amount, geft "
                                                   "FROM pu00 WHERE pguid = ?"),
                                    {d.guid});
        while (lines.next())
            stored.insert(guidOf(lines.value(0)),
                          LineStock{guidOf(lines.value(1)), guidOf(lines.value(2)),
                                    guidOf(lines.value(3)), lines.value(4).toDouble(),
                                    lines.value(5).toDouble()});
    } else {
        // Against an empty stored key, the counterparty is always looked up unless the kind
        // reserves it.
        checkReferences(d, Guid());
        // The proposal is counted here, under the numbering lock, so two saves that
        // leave the number to the program never take the same one.
        saved.number = d.number ? *d.number : nextNumber(side);
        // Orders and invoices of a side share one sequence of numbers (transfer legs
        // aside), so a new document of either is refused a number any of them holds.
        if (m_db.keptScalar(QStringLiteral("SELECT 1 FROM Au00 WHERE ordernum = ? AND typef = ? AND num <> -4 "
                                           "LIMIT 1"),
                            {saved.number, side})
                .isValid())
            throw InvoiceCheckError(invoice_messages::numberExistsAlready(), Dialog::PlatformInformation);
        // The internal sequence of the side; transfer legs (num -4) are not part of it.
        saved.num = m_db.nextNumber(QStringLiteral("Au00"), QStringLiteral("num"),
                                    QStringLiteral("typef = ? AND num <> ?"), {side, kTransferLegNumber});
        // The key is generated by the database and returned by RETURNING; without it no lines can
        // be attached.
        const QVariant key = m_db.keptScalar(
            QStringLiteral("INSERT INTO Au00(ordernum, cguid, depGuid, tdate, valdate, pr, po, notes, "
                           "bdisc, ch, chdate, num, typef, typepay, userguid) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING guid"),
            {saved.number, d.counterparty, d.depot, d.orderDate, d.validDate, d.discountAmount, d.po,
             text(d.notes), d.discountPercent, ch, d.date, saved.num, side, d.payment, user});
        if (!key.isValid()) throw DbError(QStringLiteral("the new document's key was not returned"));
        saved.guid = guidOf(key);
    }

    QList<Guid> materials;
    for (const InvoiceLine& l : d.lines) materials << l.material;
    // Units are also read for the stored lines' materials, since reversing a changed or removed
    // line needs the old material's units.
    for (const LineStock& s : std::as_const(stored)) materials << s.material;
    const QHash<Guid, MaterialUnits> units = readMaterialUnits(m_db, materials);
    const QList<InvoiceLine> lines = linesWithTheirUnits(d, units);

    QSet<Guid> removed(d.removed.begin(), d.removed.end());
    // seen catches a line key sent twice in one draft.
    QSet<Guid> seen;
    StockMoves moves;
    DocumentLineWriter lineWriter(m_db);
    QList<DocumentLineRow> added;
    for (const InvoiceLine& l : lines) {
        // A line without a depot takes the header depot, and a null currency is stored as the zero
        // key.
        const Guid depot = l.depot.isNone() ? d.depot : l.depot;
        const QString unitName = units.value(l.material).unitName(l.unit);
        const Guid currency = l.currency.isNull() ? Guid::zero() : l.currency;
        const QDate validity = l.validity.value_or(noDate());
        const LineStock now{l.material, depot, l.unit, l.amount, l.gift};
        const DocumentLineRow row{l.material, l.unit,  unitName, l.amount, l.price, l.discount,
                                  depot,      currency, l.rate,  l.row,    validity, l.gift};
        // In an existing document, a line with a key must still be one of its stored lines, for
        // example not removed by another user, or the save is refused.
        if (existing && !l.guid.isNull()) {
            if (removed.contains(l.guid)) continue;  // deleted below with its stored values
            const auto before = stored.constFind(l.guid);
            if (before == stored.constEnd() || seen.contains(l.guid))
                throw UserError(QCoreApplication::translate(
                                    "Invoice", "السطر %1 لم يعد من اسطر هذه الفاتورة: ربما غيرها مستخدم "
                                               "آخر، افتح الفاتورة من جديد")
                                    .arg(l.row));
            seen.insert(l.guid);
            lineWriter.update(l.guid, row);
            // The move is the difference between the stored values and the new ones, so changing
            // only the gift or the depot moves just that.
            moves.changeLine(units, direction, *before, now);
        } else {
            // New lines, and every line of a new document even if it carries a key, are gathered
            // and inserted together after the loop.
            added << row;
            moves.changeLine(units, direction, std::nullopt, now);
        }
    }
    lineWriter.insertAll(saved.guid, added);
    if (existing) {
        // Removed keys not among the stored lines are skipped, so a line deleted twice does
        // nothing.
        for (const Guid& g : removed) {
            const auto before = stored.constFind(g);
            if (before == stored.constEnd()) continue;  // gone already, or never this document's
            lineWriter.remove(g);
            moves.changeLine(units, direction, *before, std::nullopt);
        }
    }
    // An order moves no stock until it is converted; generated documents never do.
    if (adjustsBalance) moves.apply(m_db);
    keepDocumentLineSums(m_db, {saved.guid});

    // Example: row 1 sets material A, unit 2 to 5 and row 3 sets it to 6; the map keeps 6, and
    // price2 becomes 6.
    if (updatesPurchasePrices(d.kind)) {
        // Row by row the later line wins, so keep the last price per material and unit.
        std::map<std::pair<Guid, int>, double> prices;
        for (const InvoiceLine& l : lines) {
            if (existing && removed.contains(l.guid)) continue;
            const int index = units.value(l.material).unitIndex(l.unit);
            // Index 0 means the unit is not one of the material's three, so no price column is
            // updated; indexes 1 to 3 map to price1 to price3.
            if (index != 0) prices[{l.material, index}] = l.price;
        }
        static const QString columns[] = {QStringLiteral("price1"), QStringLiteral("price2"),
                                          QStringLiteral("price3")};
        for (const auto& [key, price] : prices)
            m_db.run(m_db.kept(QStringLiteral("UPDATE mat00 SET %1 = ? WHERE guid = ?").arg(columns[key.second - 1])),
                     {price, key.first});
    }
    return saved;
}

}  // namespace tavrix
