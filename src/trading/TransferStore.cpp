/*
 * Saves, loads and browses depot transfers. A transfer is a header in Au00Trans with lines in
 * pu00Trans, plus two leg documents in Au00 tied by cguid and kTransferLegNumber: typef 1 sends
 * from the source, and typef 0 receives into the destination. save checks the permission and the
 * header, then runs write in one write transaction. write locks or numbers the transfer, renumbers
 * lines, writes the record and its lines, and makes both legs' pu00 lines equal to them. It then
 * applies the stock difference between the old and new state. load, navigate, list, transferOfLeg
 * and materials only read.
 */
#include "trading/TransferStore.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/Users.h"
#include "trading/DocumentKind.h"
#include "trading/DocumentLines.h"
#include "trading/StockMoves.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <tuple>

namespace tavrix {

namespace transfer_messages {
namespace {
// Messages are translated under the "Transfer" context.
QString tr(const char* text) { return QCoreApplication::translate("Transfer", text); }
}  // namespace
QString noSource() { return tr("ادخل المستودع الأول"); }
QString noDestination() { return tr("ادخل المستودع الثاني"); }
QString sameDepot() { return tr("لا يسمح بالمناقلة ضمن نفس المستودع"); }
QString noLines() { return tr("يجب ادخال مناقلة مواد"); }
QString saveFailed() { return tr("حدث خطأ في حفظ المناقلة"); }
QString noPermission() { return tr("ليس لديك صلاحية لتنفيذ هذا الأمر"); }
QString unknownSource() { return tr("المستودع الأول غير موجود"); }
QString unknownDestination() { return tr("المستودع الثاني غير موجود"); }
QString unknownMaterial(int num) { return tr("مادة السطر %1 غير موجودة").arg(num); }
QString badAmount(int num) { return tr("الكمية في السطر %1 ليست رقماً").arg(num); }
QString gone() { return tr("لم تعد هذه المناقلة موجودة"); }
QString staleLine(int num) {
    return tr("السطر %1 ليس من اسطر هذه المناقلة، افتح المناقلة من جديد").arg(num);
}
}  // namespace transfer_messages

// The user sees the generic save-failed message; the database's own text is kept apart in
// m_detail.
TransferSaveError::TransferSaveError(QString detail)
    : UserError(transfer_messages::saveFailed()), m_detail(std::move(detail)) {}

namespace {

Guid guidOf(const QVariant& v) { return Guid::fromText(v.toString()); }

// A null string is bound as an empty string, so notes are written as '' and not as NULL.
QVariant text(const QString& s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }

// Returns n placeholders joined by commas: 3 gives "?,?,?", and 0 gives an empty string.
QString marks(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(u',');
}

// The table name is spliced into the SQL; only the key is bound.
bool exists(Database& db, const QString& table, const Guid& key) {
    return db.exec(QStringLiteral("SELECT 1 FROM %1 WHERE guid = ?").arg(table), {key}).next();
}

// A line of the transfer record as stored or as it is saved now.
struct StoredLine {
    Guid guid;
    int num = 0;
    Guid material, unit;
    double amount = 0;
    QString notes;
};

// A line of a leg as the database holds it.
struct LegLine {
    Guid guid;
    Guid material, unit, depot;
    double amount = 0;
    QString unitName;
};

// One write to a leg's lines; all of them run in material-then-depot order, the order
// every save touches stock rows in, so two transfers never wait on each other in a circle.
struct LegWrite {
    // lockMaterial and lockDepot form the sort key that orders the writes. They are the material
    // and depot of the stock row the write affects.
    enum Kind { Insert, Update, Remove } kind;
    Guid leg, line;
    DocumentLineRow row;
    Guid lockMaterial, lockDepot;
};

}  // namespace

// Amounts become text through formatNumber, the form a draft holds and the save parses.
TransferDraft LoadedTransfer::draft() const {
    TransferDraft d;
    d.guid = guid;
    d.source = source;
    d.destination = destination;
    d.date = date;
    d.notes = notes;
    for (const LoadedTransferLine& l : lines)
        d.lines << TransferLine{l.guid, l.num, l.material, l.unit, formatNumber(l.amount), l.notes};
    return d;
}

// A user key of none is refused without a lookup, as is a user who is not found.
void TransferStore::checkPermission(const Guid& user) {
    const std::optional<User> u = user.isNone() ? std::nullopt : UserStore(m_db).find(user);
    if (!u || !u->permissions.has(Permission::DepotTransfer))
        throw TransferCheckError(transfer_messages::noPermission());
}

// The checks that need no database come first, in this order, each throwing TransferCheckError
// before any transaction starts.
SavedTransfer TransferStore::save(const TransferDraft& in, const Guid& user) {
    checkPermission(user);
    TransferDraft d = in;
    d.notes = d.notes.trimmed();
    if (d.source.isNone()) throw TransferCheckError(transfer_messages::noSource());
    if (d.destination.isNone()) throw TransferCheckError(transfer_messages::noDestination());
    if (d.source == d.destination) throw TransferCheckError(transfer_messages::sameDepot());
    // Rows without a material are not lines (a stored line left out stays as it is).
    d.lines.removeIf([](const TransferLine& l) { return l.material.isNone(); });
    if (d.lines.isEmpty()) throw TransferCheckError(transfer_messages::noLines());
    // A missing or invalid date becomes today's date.
    if (!d.date.isValid()) d.date = QDate::currentDate();
    try {
        // Only DbError is translated into TransferSaveError; a TransferCheckError thrown inside
        // write passes through unchanged, after the transaction has been rolled back.
        return writeTransaction(m_db, [&] { return write(d, user); });
    } catch (const DbError& e) {
        throw TransferSaveError(e.message());
    }
}

SavedTransfer TransferStore::write(const TransferDraft& d, const Guid& user) {
    SavedTransfer saved;
    const bool existing = !d.guid.isNull();
    Guid oldSource, oldDestination;
    if (existing) {
        // Locks the transfer's row first: a save on another workstation waits here, and
        // what is read below is what that save left.
        QSqlQuery q = m_db.exec(QStringLiteral("UPDATE Au00Trans SET num = num WHERE guid = ? "
                                               "RETURNING num, DepGuid1, DepGuid2"),
                                {d.guid});
        if (!q.next()) throw TransferCheckError(transfer_messages::gone());
        saved.guid = d.guid;
        saved.num = q.value(0).toInt();
        oldSource = guidOf(q.value(1));
        oldDestination = guidOf(q.value(2));
    } else {
        // New transfers take a transaction lock before reading the next number, so two concurrent
        // saves cannot both get the same number.
        holdTransactionLock(m_db, LockClass::TransferNumbers, 0);
        saved.num = m_db.nextNumber(QStringLiteral("Au00Trans"), QStringLiteral("num"));
    }

    // The references and quantities, in the order the user reads them.
    if (!exists(m_db, QStringLiteral("Depot00"), d.source))
        throw TransferCheckError(transfer_messages::unknownSource());
    if (!exists(m_db, QStringLiteral("Depot00"), d.destination))
        throw TransferCheckError(transfer_messages::unknownDestination());
    QList<Guid> materials;
    for (const TransferLine& l : d.lines) materials << l.material;
    QHash<Guid, MaterialUnits> units = readMaterialUnits(m_db, materials);
    // An error names the line's own number when it is positive, otherwise its 1-based position in
    // the draft.
    for (qsizetype i = 0; i < d.lines.size(); ++i)
        if (!units.contains(d.lines[i].material))
            throw TransferCheckError(
                transfer_messages::unknownMaterial(d.lines[i].num > 0 ? d.lines[i].num : int(i) + 1));
    QList<double> amounts;
    for (qsizetype i = 0; i < d.lines.size(); ++i) {
        // Every amount is parsed and bounds-checked before anything is written; a failure leaves
        // the database untouched.
        const std::optional<double> a = parseNumber(d.lines[i].amount.trimmed());
        const int row = d.lines[i].num > 0 ? d.lines[i].num : int(i) + 1;
        if (!a) throw TransferCheckError(transfer_messages::badAmount(row));
        // The same bounds as every other document: a figure the stock could not keep exact.
        checkNumber(NumberKind::Quantity, *a,
                    QCoreApplication::translate("Transfer", "الكمية في السطر %1").arg(row));
        amounts << *a;
    }

    // The transfer as stored, read after the lock.
    QHash<Guid, StoredLine> before;  // by line key
    QList<StoredLine> after;         // every line of the transfer once saved
    // `after` starts as every stored line. Stored lines the draft leaves out stay in it unchanged,
    // so a save never deletes transfer lines.
    if (existing) {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, num, matguid, unitguid, amount, notes "
                                               "FROM pu00Trans WHERE PGuid = ? ORDER BY num, guid"),
                                {d.guid});
        while (q.next()) {
            const StoredLine s{guidOf(q.value(0)), q.value(1).toInt(), guidOf(q.value(2)),
                               guidOf(q.value(3)), q.value(4).toDouble(), q.value(5).toString()};
            before.insert(s.guid, s);
            after << s;
        }
    }
    QHash<Guid, qsizetype> indexOf;
    QSet<int> held;
    QList<qsizetype> clashing;  // stored under a number another line has, or none
    // The first line holding a number keeps it, and later holders or numbers of 0 or less clash.
    // For example, stored numbers 1, 2, 2 give held {1, 2} and make the third line clashing.
    for (qsizetype i = 0; i < after.size(); ++i) {
        indexOf.insert(after[i].guid, i);
        if (after[i].num <= 0 || held.contains(after[i].num))
            clashing << i;
        else
            held.insert(after[i].num);
    }

    // Stored lines the draft changes keep their numbers; a new line takes the number it
    // comes with unless a line holds it, else the next after the largest.
    QSet<Guid> seen;
    QList<std::pair<int, qsizetype>> newLines;  // num, index in the draft
    QList<qsizetype> unnumbered;
    // Draft lines with a key must name a stored line exactly once; an unknown or repeated key
    // means the draft is stale.
    for (qsizetype i = 0; i < d.lines.size(); ++i) {
        const TransferLine& l = d.lines[i];
        if (!l.guid.isNull()) {
            const qsizetype at = indexOf.value(l.guid, -1);
            if (at < 0 || seen.contains(l.guid))
                throw TransferCheckError(transfer_messages::staleLine(l.num > 0 ? l.num : int(i) + 1));
            seen.insert(l.guid);
            StoredLine& s = after[at];
            s.material = l.material;
            s.unit = l.unit;
            s.amount = amounts[i];
            s.notes = l.notes.trimmed();
        } else if (l.num > 0 && !held.contains(l.num)) {
            held.insert(l.num);
            newLines << std::pair{l.num, i};
        } else {
            unnumbered << i;
        }
    }
    int largest = 0;
    // largest covers the numbers of stored lines and of new lines. In the example it is 5, so the
    // clashing stored line becomes 6 and the unnumbered new line becomes 7.
    for (int n : std::as_const(held)) largest = std::max(largest, n);
    // Lines that share a number (written before numbers were kept) each get their own,
    // so that the legs can match every line by its number.
    for (qsizetype at : clashing) after[at].num = ++largest;
    for (qsizetype i : unnumbered) newLines << std::pair{++largest, i};

    // The record.
    if (existing) {
        m_db.exec(QStringLiteral("UPDATE Au00Trans SET DepGuid1 = ?, DepGuid2 = ?, datetrans = ?, notes = ? "
                                 "WHERE guid = ?"),
                  {d.source, d.destination, d.date, text(d.notes), d.guid});
    } else {
        QSqlQuery q = m_db.exec(QStringLiteral("INSERT INTO Au00Trans(num, DepGuid1, DepGuid2, datetrans, notes) "
                                               "VALUES(?, ?, ?, ?, ?) RETURNING guid"),
                                {saved.num, d.source, d.destination, d.date, text(d.notes)});
        if (!q.next()) throw DbError(QStringLiteral("the new transfer's key was not returned"));
        saved.guid = guidOf(q.value(0));
    }
    {
        QSqlQuery update = m_db.prepare(QStringLiteral(
            "UPDATE pu00Trans SET num = ?, matguid = ?, unitguid = ?, amount = ?, notes = ? WHERE guid = ?"));
        for (const StoredLine& s : std::as_const(after)) {
            // At this point `after` holds only stored lines, so the lookup always finds the line's
            // previous state. Unchanged lines are not written.
            const StoredLine& b = before[s.guid];
            if (b.num == s.num && b.material == s.material && b.unit == s.unit && b.amount == s.amount &&
                b.notes == s.notes)
                continue;
            m_db.run(update, {s.num, s.material, s.unit, s.amount, text(s.notes), s.guid});
        }
        QSqlQuery insert = m_db.prepare(QStringLiteral(
            "INSERT INTO pu00Trans(PGuid, num, matguid, unitguid, amount, notes) VALUES(?, ?, ?, ?, ?, ?) "
            "RETURNING guid"));
        // New lines are inserted after all updates and are appended to `after` with the keys the
        // database returned.
        for (const auto& [num, i] : std::as_const(newLines)) {
            const TransferLine& l = d.lines[i];
            m_db.run(insert, {saved.guid, num, l.material, l.unit, amounts[i], text(l.notes.trimmed())});
            if (!insert.next()) throw DbError(QStringLiteral("a new transfer line's key was not returned"));
            after << StoredLine{guidOf(insert.value(0)), num, l.material, l.unit, amounts[i], l.notes.trimmed()};
        }
    }
    // The numbers are unique by now, so this order is the transfer's line order.
    std::sort(after.begin(), after.end(), [](const StoredLine& a, const StoredLine& b) { return a.num < b.num; });
    QSet<int> lineNumbers;
    for (const StoredLine& s : std::as_const(after)) lineNumbers.insert(s.num);
    for (const StoredLine& s : std::as_const(after)) materials << s.material;
    for (const StoredLine& s : std::as_const(before)) materials << s.material;
    // Units are read again for every material of the old and new lines, because stored lines left
    // out of the draft and the old materials also need their units for the legs and the stock.
    units = readMaterialUnits(m_db, materials);

    // The legs: headers, then their lines, which always equal the transfer's lines.
    Guid legs[2];  // by typef
    {
        // Among several legs of the same typef, the first by key is used; any others are ignored.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, typef FROM Au00 WHERE cguid = ? AND num = ? "
                                               "ORDER BY guid"),
                                {saved.guid, kTransferLegNumber});
        while (q.next()) {
            const int typef = q.value(1).toInt();
            if ((typef == 0 || typef == 1) && legs[typef].isNull()) legs[typef] = guidOf(q.value(0));
        }
    }
    // Indexed by typef: the receiving leg (0) uses the destination, and the sending leg (1) uses
    // the source.
    const Guid depotOf[2] = {d.destination, d.source};  // typef 0 receives, 1 sends
    for (int typef : {1, 0}) {
        if (legs[typef].isNull()) {
            // A missing leg is created as a document dated with the transfer's date, carrying the
            // transfer's key in cguid and the leg number as its number.
            QSqlQuery q = m_db.exec(
                QStringLiteral("INSERT INTO Au00(ordernum, cguid, depGuid, tdate, valdate, pr, po, notes, bdisc, "
                               "ch, chdate, num, typef, typepay, userguid) "
                               "VALUES(?, ?, ?, ?, ?, 0, 0, '', 0, 1, ?, ?, ?, 0, ?) RETURNING guid"),
                {QString::number(kTransferLegNumber), saved.guid, depotOf[typef], d.date, d.date, d.date,
                 kTransferLegNumber, typef, user});
            if (!q.next()) throw DbError(QStringLiteral("the new leg's key was not returned"));
            legs[typef] = guidOf(q.value(0));
        } else {
            // An existing leg follows the header's depot, date and saving user; its other columns
            // are left as they are.
            m_db.exec(QStringLiteral("UPDATE Au00 SET depGuid = ?, chdate = ?, userguid = ? WHERE guid = ?"),
                      {depotOf[typef], d.date, user, legs[typef]});
        }
    }
    saved.outLeg = legs[1];
    saved.inLeg = legs[0];

    QHash<Guid, std::map<int, LegLine>> legLines;
    QList<LegWrite> writes;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, pguid, num, matguid, unitguid, depGuid, amount, nunit, "
                                               "price, bdisc, geft, currval, guidcurr, vald "
                                               "FROM pu00 WHERE pguid IN (?, ?) ORDER BY num, guid"),
                                {legs[0], legs[1]});
        while (q.next()) {
            const Guid leg = guidOf(q.value(1));
            const int num = q.value(2).toInt();
            LegLine l{guidOf(q.value(0)), guidOf(q.value(3)), guidOf(q.value(4)), guidOf(q.value(5)),
                      q.value(6).toDouble(), q.value(7).toString()};
            // A leg line holds only what the transfer line says; anything else set on
            // it (a price, a gift, another currency) is written again.
            const bool plain = q.value(8).toDouble() == 0 && q.value(9).toDouble() == 0 &&
                               q.value(10).toDouble() == 0 && q.value(11).toDouble() == 1 &&
                               guidOf(q.value(12)).isNone() && dateOfColumn(q.value(13)) == noDate();
            if (!plain) l.unitName = QStringLiteral("\x01");  // never equal: rewritten below
            auto& lines = legLines[leg];
            // A second leg line with the same number, or a number no transfer line has, is
            // removed.
            if (lines.count(num) || !lineNumbers.contains(num))
                writes << LegWrite{LegWrite::Remove, leg, l.guid, {}, l.material, l.depot};
            else
                lines.emplace(num, l);
        }
    }
    for (int typef : {1, 0}) {
        const Guid leg = legs[typef];
        const auto& stored = legLines[leg];
        // Every leg gets one line per transfer line, matched by number. A missing line is
        // inserted, and a line that differs in any compared field is updated.
        for (const StoredLine& s : std::as_const(after)) {
            const int num = s.num;
            DocumentLineRow row;
            row.material = s.material;
            row.unit = s.unit;
            row.unitName = units.value(s.material).unitName(s.unit);
            row.amount = s.amount;
            row.depot = depotOf[typef];
            row.currency = Guid::zero();
            row.num = num;
            row.validity = noDate();
            const auto it = stored.find(num);
            if (it == stored.end()) {
                writes << LegWrite{LegWrite::Insert, leg, {}, row, row.material, row.depot};
                continue;
            }
            const LegLine& l = it->second;
            if (l.material == row.material && l.unit == row.unit && l.depot == row.depot &&
                l.amount == row.amount && l.unitName == row.unitName)
                continue;
            writes << LegWrite{LegWrite::Update, leg, l.guid, row, row.material, row.depot};
        }
    }
    // The sort is stable, so writes that touch the same material and depot keep the order they
    // were queued in.
    std::stable_sort(writes.begin(), writes.end(), [](const LegWrite& a, const LegWrite& b) {
        return std::tie(a.lockMaterial, a.lockDepot) < std::tie(b.lockMaterial, b.lockDepot);
    });
    DocumentLineWriter lineWriter(m_db);
    for (const LegWrite& w : writes) {
        switch (w.kind) {
            case LegWrite::Insert: lineWriter.insert(w.leg, w.row); break;
            case LegWrite::Update: lineWriter.update(w.line, w.row); break;
            case LegWrite::Remove: lineWriter.remove(w.line); break;
        }
    }

    // The stock: the transfer as saved now minus the transfer as it was stored.
    StockMoves moves;
    // Each line produces one move per leg. The old state uses the old depots and the stored
    // values, and a new line has no old state, so its full amount moves.
    for (const StoredLine& s : std::as_const(after)) {
        const auto b = before.constFind(s.guid);
        for (int typef : {1, 0}) {
            const Guid oldDepot = typef == 1 ? oldSource : oldDestination;
            std::optional<LineStock> was;
            if (b != before.constEnd()) was = LineStock{b->material, oldDepot, b->unit, b->amount, 0};
            moves.changeLine(units, typef, was, LineStock{s.material, depotOf[typef], s.unit, s.amount, 0});
        }
    }
    // All stock changes are applied at the end, inside the same transaction as the writes.
    moves.apply(m_db);
    return saved;
}

// Returns nullopt when the transfer is not found. Depot names come through LEFT JOINs, so an
// unknown depot gives an empty name and not a missing transfer.
std::optional<LoadedTransfer> TransferStore::load(const Guid& guid) {
    QSqlQuery h = m_db.exec(
        QStringLiteral("SELECT t.num, t.DepGuid1, t.DepGuid2, t.datetrans, t.notes, d1.dname, d2.dname "
                       "FROM Au00Trans t LEFT JOIN Depot00 d1 ON d1.guid = t.DepGuid1 "
                       "LEFT JOIN Depot00 d2 ON d2.guid = t.DepGuid2 WHERE t.guid = ?"),
        {guid});
    if (!h.next()) return std::nullopt;
    LoadedTransfer t;
    t.guid = guid;
    t.num = h.value(0).toInt();
    t.source = guidOf(h.value(1));
    t.destination = guidOf(h.value(2));
    t.date = dateOfColumn(h.value(3));
    t.notes = h.value(4).toString().trimmed();
    t.sourceName = h.value(5).toString().trimmed();
    t.destinationName = h.value(6).toString().trimmed();
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT l.guid, l.num, l.matguid, l.unitguid, l.amount, l.notes, m.matname, "
                       "m.u1guid, m.u2guid, m.u3guid, m.unit1, m.unit2, m.unit3 "
                       "FROM pu00Trans l LEFT JOIN mat00 m ON m.guid = l.matguid "
                       "WHERE l.PGuid = ? ORDER BY l.num, l.guid"),
        {guid});
    while (q.next()) {
        LoadedTransferLine l;
        l.guid = guidOf(q.value(0));
        l.num = q.value(1).toInt();
        l.material = guidOf(q.value(2));
        l.unit = guidOf(q.value(3));
        l.amount = q.value(4).toDouble();
        l.notes = q.value(5).toString().trimmed();
        l.materialName = q.value(6).toString().trimmed();
        // The unit name is resolved from the material's three units; a material that is not found
        // yields an empty set of units.
        MaterialUnits u;
        u.u1 = guidOf(q.value(7));
        u.u2 = guidOf(q.value(8));
        u.u3 = guidOf(q.value(9));
        u.unit1 = q.value(10).toString().trimmed();
        u.unit2 = q.value(11).toString().trimmed();
        u.unit3 = q.value(12).toString().trimmed();
        l.unitName = u.unitName(l.unit);
        t.lines << l;
    }
    QSqlQuery legs = m_db.exec(QStringLiteral("SELECT guid, typef FROM Au00 WHERE cguid = ? AND num = ? "
                                              "ORDER BY guid"),
                               {guid, kTransferLegNumber});
    // The first leg by key wins for each side. Any typef other than 1 fills the incoming leg.
    while (legs.next()) {
        Guid& leg = legs.value(1).toInt() == 1 ? t.outLeg : t.inLeg;
        if (leg.isNull()) leg = guidOf(legs.value(0));
    }
    return t;
}

std::optional<DocumentPosition> TransferStore::navigate(NavigationMove move,
                                                        const std::optional<DocumentPosition>& from) {
    auto one = [&](const QString& where, const QVariantList& params, bool descending) {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, num FROM Au00Trans ") + where +
                                    (descending ? QStringLiteral(" ORDER BY num DESC, guid DESC LIMIT 1")
                                                : QStringLiteral(" ORDER BY num, guid LIMIT 1")),
                                params);
        std::optional<DocumentPosition> p;
        if (q.next()) p = DocumentPosition{guidOf(q.value(0)), q.value(1).toInt()};
        return p;
    };
    // First, or any move except Last with no current position, returns the lowest transfer by
    // (num, guid).
    if (move == NavigationMove::First || (move != NavigationMove::Last && !from)) return one({}, {}, false);
    if (move == NavigationMove::Last) return one({}, {}, true);
    const QVariantList key{from->num, from->num, from->guid};
    // Next takes the first transfer after the current (num, guid). At the end there is none, so it
    // returns the last transfer and the position stays at the end.
    if (move == NavigationMove::Next) {
        if (auto p = one(QStringLiteral("WHERE num > ? OR (num = ? AND guid > ?)"), key, false)) return p;
        return one({}, {}, true);
    }
    // Previous mirrors Next: past the start it returns the first transfer.
    if (auto p = one(QStringLiteral("WHERE num < ? OR (num = ? AND guid < ?)"), key, true)) return p;
    return one({}, {}, false);
}

QList<TransferListRow> TransferStore::list() {
    QList<TransferListRow> rows;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, num, datetrans, DepGuid1, DepGuid2 FROM Au00Trans "
                                           "ORDER BY num, guid"));
    while (q.next())
        rows << TransferListRow{guidOf(q.value(0)), q.value(1).toInt(), dateOfColumn(q.value(2)),
                                guidOf(q.value(3)), guidOf(q.value(4))};
    return rows;
}

// Only documents carrying the leg number are matched, so an ordinary document gives nullopt even
// when its cguid is set.
std::optional<Guid> TransferStore::transferOfLeg(const Guid& document) {
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT t.guid FROM Au00 a JOIN Au00Trans t ON t.guid = a.cguid "
                                           "WHERE a.guid = ? AND a.num = ?"),
                            {document, kTransferLegNumber});
    if (!q.next()) return std::nullopt;
    return guidOf(q.value(0));
}

// Empty and repeated keys are dropped while the first-seen order is kept. The lookup runs in
// chunks of 400. Keys with no material row are left out of the result.
QList<TransferMaterial> TransferStore::materials(const QList<Guid>& keys) {
    QList<Guid> wanted;
    for (const Guid& k : keys)
        if (!k.isNone() && !wanted.contains(k)) wanted << k;
    QHash<Guid, TransferMaterial> found;
    constexpr qsizetype kChunk = 400;
    for (qsizetype from = 0; from < wanted.size(); from += kChunk) {
        const QList<Guid> part = wanted.mid(from, kChunk);
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT guid, matname, matnum, u1guid, u2guid, u3guid, unit1, unit2, unit3, CBVirt "
                           "FROM mat00 WHERE guid IN (%1)")
                .arg(marks(part.size())),
            QVariantList(part.begin(), part.end()));
        while (q.next()) {
            TransferMaterial m;
            m.guid = guidOf(q.value(0));
            m.name = q.value(1).toString().trimmed();
            m.number = q.value(2).toString().trimmed();
            for (int i = 0; i < 3; ++i) {
                m.units[i] = guidOf(q.value(3 + i));
                m.unitNames[i] = q.value(6 + i).toString().trimmed();
            }
            // CBVirt is read as the material's default unit.
            m.defaultUnit = q.value(9).toInt();
            found.insert(m.guid, m);
        }
    }
    QList<TransferMaterial> result;
    for (const Guid& k : wanted)
        if (found.contains(k)) result << found.value(k);
    return result;
}

}  // namespace tavrix
