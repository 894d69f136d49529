/*
 * Changes material prices in bulk, undoes such changes, and reprices materials by an exchange
 * rate, keeping every run as a numbered batch in PriceChange00 with its lines in
 * PriceChangeLine00. Each operation first computes a PriceRun of PriceCell values from mat00. The
 * preview form reads without locks. The applying form runs inside a write transaction: it takes
 * the pricing lock, computes again with row locks, then passes the run to record. record writes
 * the batch head, then the lines, then updates mat00, choosing between a PostgreSQL path and an
 * SQLite path. Undo compares each material's current price with the value the batch stored, so it
 * restores only the prices nobody has changed since.
 */
#include "pricing/PriceChanges.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/TextFiles.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "core/Users.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace tavrix::pricing {

namespace {

// Looks texts up under the "tavrix::pricing" translation context.
QString tr(const char* text) { return QCoreApplication::translate("tavrix::pricing", text); }

// The index is the PriceColumn value, in three groups of three: 0-2 are price1..3, 3-5 are
// salp..salp3 and 6-8 are priceH1..3. columnInLevels depends on this grouping by dividing the
// index by 3.
const char* const kColumnNames[kPriceColumnCount] = {"price1", "price2",  "price3",  "salp",   "salp2",
                                                     "salp3",  "priceH1", "priceH2", "priceH3"};

// The columns of mat00 every reading query selects after guid, matnum, matname, mn.
const QString kMaterialColumns = QStringLiteral(
    "m.guid, m.matnum, m.matname, m.mn, m.price1, m.price2, m.price3, m.salp, m.salp2, m.salp3, "
    "m.priceH1, m.priceH2, m.priceH3");
// Price column i is read at result position 4 + i. For example salp, index 3, is value(7).
constexpr int kFirstPrice = 4;

// The columns repricing scales: the retail and half-wholesale prices, never price1..3.
constexpr PriceColumn kRepricedColumns[] = {PriceColumn::Salp,    PriceColumn::PriceH1, PriceColumn::Salp2,
                                            PriceColumn::PriceH2, PriceColumn::Salp3,   PriceColumn::PriceH3};

// A NULL price is treated as 0, both for computing and for matching against stored lines.
double priceValue(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// PostgreSQL locks the rows it reads for the rest of the unit of work; SQLite's write
// transaction already keeps every other writer out.
QString lockClause(Database& db, bool lock) {
    // An empty clause is returned on SQLite and whenever no lock is asked for, so previews never
    // lock.
    return lock && db.engine() == Engine::Postgresql ? QStringLiteral(" FOR UPDATE") : QString();
}

// Only the identity fields and the old value are filled; the caller sets the new value.
PriceCell cellFrom(const QSqlQuery& q, PriceColumn column) {
    PriceCell c;
    c.material = Guid::fromText(q.value(0).toString());
    c.matnum = q.value(1).toString().trimmed();
    c.matname = q.value(2).toString().trimmed();
    c.mn = q.value(3).toInt();
    c.column = column;
    c.oldValue = priceValue(q.value(kFirstPrice + int(column)));
    return c;
}

// Cells are ordered by mn, then by matnum compared as text (so "10" sorts before "9"), then by
// material key, then by column.
void sortCells(QList<PriceCell>& cells) {
    std::stable_sort(cells.begin(), cells.end(), [](const PriceCell& a, const PriceCell& b) {
        if (a.mn != b.mn) return a.mn < b.mn;
        if (const int c = a.matnum.compare(b.matnum); c != 0) return c < 0;
        if (a.material != b.material) return a.material < b.material;
        return int(a.column) < int(b.column);
    });
}

bool columnInLevels(PriceColumn column, int levels) {
    const int level = int(column) / 3;  // 0 wholesale, 1 retail, 2 half-wholesale
    // For example PriceH2 has index 7, and 7 / 3 = 2, so it is kept only when bit 1 << 2 = 4 is
    // set in levels.
    return levels & (1 << level);
}

// Names are written in a fixed order, using the same spellings levelNamed accepts.
QString levelsText(int levels) {
    QStringList names;
    if (levels & Wholesale) names << QStringLiteral("wholesale");
    if (levels & Retail) names << QStringLiteral("retail");
    if (levels & HalfWholesale) names << QStringLiteral("half-wholesale");
    return names.join(u',');
}

// What was asked, kept with the batch.
QString changeNotes(const PriceChange& c) {
    // A material takes precedence over a category, as in compute. With neither set, the notes name
    // no scope.
    QString text = QStringLiteral("%1 %2 %3 levels=%4")
                       .arg(c.lower ? u"lower" : u"raise", c.percent ? u"percent" : u"amount",
                            formatNumber(c.figure), levelsText(c.levels));
    if (!c.material.isNone()) text += QStringLiteral(" material=") + c.material.text();
    else if (!c.category.isNone()) text += QStringLiteral(" category=") + c.category.text();
    return text;
}

// Blank, unparsable, zero, negative, NaN and infinite values all give nullopt; !(*v > 0) also
// catches NaN.
std::optional<double> positiveNumber(QStringView text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const std::optional<double> v = parseNumber(text.trimmed());
    if (!v || !(*v > 0) || !std::isfinite(*v)) return std::nullopt;
    return v;
}

void requirePricesPermission(const User& user) {
    if (!user.permissions.has(Permission::MaterialPrices)) throw UserError(pricing_messages::noPermission());
}

// Runs of this file are one at a time across workstations: each reads the record (the
// next number, whether a batch is undone, the stored rate) and then writes it. A lock
// class of its own beside those core/Transaction.h names.
constexpr auto kPriceChangesLock = LockClass(53003);
// Taken first in every applying run, before any read whose result the run writes back.
void holdPricingLock(Database& db) {
    holdTransactionLock(db, kPriceChangesLock, 0);
    // A run over every material rewrites every page of mat00 and adds tens of thousands
    // of lines; with SQLite's small default page cache most of that goes back and forth
    // through the write-ahead log before the commit.
    if (db.engine() == Engine::Sqlite) db.execDirect(QStringLiteral("PRAGMA cache_size = -65536"));
}

}  // namespace

QString columnName(PriceColumn column) { return QString::fromLatin1(kColumnNames[int(column)]); }

// The match ignores case, so "SALP" read back from a line maps to Salp.
std::optional<PriceColumn> columnNamed(QStringView name) {
    for (int i = 0; i < kPriceColumnCount; ++i)
        if (name.compare(QLatin1String(kColumnNames[i]), Qt::CaseInsensitive) == 0) return PriceColumn(i);
    return std::nullopt;
}

std::optional<int> levelNamed(QStringView name) {
    if (name == u"wholesale") return Wholesale;
    if (name == u"retail") return Retail;
    if (name == u"half-wholesale") return HalfWholesale;
    return std::nullopt;
}

QString statusName(PriceCell::Status status) {
    switch (status) {
    case PriceCell::Status::Change: return QStringLiteral("change");
    case PriceCell::Status::Restore: return QStringLiteral("restore");
    case PriceCell::Status::Kept: return QStringLiteral("kept");
    }
    // Reached only for a value outside the three listed statuses.
    return {};
}

int PriceRun::changedCells() const {
    return int(std::count_if(cells.begin(), cells.end(),
                             [](const PriceCell& c) { return c.status != PriceCell::Status::Kept; }));
}

// keptCells and changedCells always add up to the number of cells.
int PriceRun::keptCells() const { return int(cells.size()) - changedCells(); }

// A material with several changed columns counts once.
int PriceRun::changedMaterials() const {
    QSet<Guid> materials;
    for (const PriceCell& c : cells)
        if (c.status != PriceCell::Status::Kept) materials.insert(c.material);
    return int(materials.size());
}

PriceChange checkedPriceChange(bool lower, bool percent, QStringView percentText, QStringView amountText,
                               int levels, const Guid& category, const Guid& material) {
    PriceChange c;
    c.lower = lower;
    c.percent = percent;
    // Only the text that belongs to the chosen mode is read; the other text field is ignored.
    const QStringView figure = (percent ? percentText : amountText).trimmed();
    const std::optional<double> value = figure.isEmpty() ? std::nullopt : parseNumber(figure);
    if (!value || !std::isfinite(*value))
        throw UserError(percent ? pricing_messages::percentMissing() : pricing_messages::amountMissing());
    c.figure = *value;
    // Bits other than the three levels are dropped, so a mask with none of them is refused.
    c.levels = levels & (Wholesale | Retail | HalfWholesale);
    if (c.levels == 0) throw UserError(pricing_messages::noLevel());
    // Both keys are kept as given; compute decides which one limits the run.
    c.category = category;
    c.material = material;
    return c;
}

double changedPrice(const PriceChange& change, double p) {
    if (change.percent) {
        // For example, raising 12.5 by 10 percent gives d = 1.25 and a result of 13.75, rounded
        // half-even to 3 decimals.
        const double d = (change.figure * p) / 100;
        return roundHalfEven(change.lower ? p - d : p + d, 3);
    }
    // An amount is added or subtracted as typed, with no rounding: lowering 12.5 by 2 gives 10.5.
    return change.lower ? p - change.figure : p + change.figure;
}

// For example, going from rate 1500 to 1600, a price of 30 becomes 1600 × 30 / 1500 = 32. oldRate
// must be positive, which oldRateFor ensures.
double repricedPrice(double oldRate, double newRate, double p) { return roundHalfEven((newRate * p) / oldRate, 3); }

Repricing checkedRepricing(const std::optional<double>& storedRate, QStringView oldText, QStringView newText,
                           const Guid& exceptCategory) {
    Repricing r;
    // A typed old rate is required only when the database holds no rate; otherwise typedOldRate
    // stays empty.
    if (!storedRate) {
        r.typedOldRate = positiveNumber(oldText);
        if (!r.typedOldRate) throw UserError(pricing_messages::oldRateMissing());
    }
    const std::optional<double> newRate = positiveNumber(newText);
    if (!newRate) throw UserError(pricing_messages::newRateMissing());
    r.newRate = *newRate;
    r.exceptCategory = exceptCategory;
    return r;
}

// --- Bulk change -------------------------------------------------------------------

PriceRun PriceChanges::compute(const PriceChange& change, bool lock) {
    // A material limits the run to that one row; otherwise a category limits it to that category;
    // with neither, every material is read.
    QString sql = QStringLiteral("SELECT ") + kMaterialColumns + QStringLiteral(" FROM mat00 m");
    QVariantList params;
    if (!change.material.isNone()) {
        sql += QStringLiteral(" WHERE m.guid = ?");
        params << QVariant(change.material);
    } else if (!change.category.isNone()) {
        sql += QStringLiteral(" WHERE m.catguid = ?");
        params << QVariant(change.category);
    }
    // Rows are read, and locked on PostgreSQL, in key order, as computeUndo also does.
    sql += QStringLiteral(" ORDER BY m.guid") + lockClause(m_db, lock);
    PriceRun run;
    QSqlQuery q = m_db.exec(sql, params);
    while (q.next()) {
        for (int i = 0; i < kPriceColumnCount; ++i) {
            const auto column = PriceColumn(i);
            // Columns outside the chosen levels are never read into cells.
            if (!columnInLevels(column, change.levels)) continue;
            PriceCell c = cellFrom(q, column);
            c.newValue = changedPrice(change, c.oldValue);
            // A cell whose price would not move is dropped. For example, a price of 0 under a
            // percent change stays 0 and is never recorded.
            if (c.newValue != c.oldValue) run.cells.append(c);
        }
    }
    sortCells(run.cells);
    return run;
}

// Reads without locks and writes nothing, so its numbers can differ from those apply later writes.
PriceRun PriceChanges::preview(const PriceChange& change) { return compute(change, false); }

PriceRun PriceChanges::apply(const PriceChange& change, const User& user) {
    // The permission is checked before the transaction opens, so a refusal starts no unit of work.
    requirePricesPermission(user);
    return writeTransaction(m_db, [&] {
        holdPricingLock(m_db);
        // Computing again under the lock means the old values recorded are exactly the ones this
        // run replaces.
        PriceRun run = compute(change, true);
        record(run, BatchKind::Change, user.guid, {}, 0, 0, changeNotes(change));
        return run;
    });
}

// --- Record ------------------------------------------------------------------------

void PriceChanges::record(PriceRun& run, BatchKind kind, const Guid& user, const Guid& undoes, double oldRate,
                          double newRate, const QString& notes) {
    // These pointers point into run.cells, so run.cells must not change while they are in use.
    QList<const PriceCell*> changed;
    for (const PriceCell& c : run.cells)
        if (c.status != PriceCell::Status::Kept) changed.append(&c);
    // A repricing is recorded even when no price moves: its rate is the next one's old rate.
    if (changed.isEmpty() && kind != BatchKind::Repricing) return;

    // The number is taken while the pricing lock is held, so two runs cannot take the same number.
    run.num = m_db.nextNumber(QStringLiteral("PriceChange00"), QStringLiteral("num"));
    QSqlQuery head = m_db.exec(
        QStringLiteral("INSERT INTO PriceChange00(num, kind, cdate, userguid, undoes, oldrate, newrate, notes) "
                       "VALUES(?, ?, ?, ?, ?, ?, ?, ?) RETURNING guid"),
        {run.num, int(kind), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
         QVariant(user), QVariant(undoes), oldRate, newRate, notes});
    // The head's key is read back; the lines and the SQLite update are tied to the batch through
    // it.
    head.next();
    run.batch = Guid::fromText(head.value(0).toString());

    // The lines are written before mat00 is updated, because the SQLite update below reads its new
    // prices back from them.
    writeLines(run.batch, changed);
    bool used[kPriceColumnCount] = {};
    for (const PriceCell* c : changed) used[int(c->column)] = true;
    // A repricing that moved nothing stops here, after its head, which carries the rates, has been
    // written.
    if (changed.isEmpty()) return;
    if (m_db.engine() == Engine::Postgresql) {
        updateFromArrays(changed, used);
        return;
    }
    // One pass over the materials the batch touches, their lines turned into one row of
    // new prices per material; a column without a line keeps its value.
    QStringList pivots, sets;
    QVariantList params;
    for (int i = 0; i < kPriceColumnCount; ++i) {
        if (!used[i]) continue;
        const QString column = columnName(PriceColumn(i));
        // MAX over a CASE picks, for each material, the new value of this column, or NULL when the
        // batch has no line for it; COALESCE then keeps the current price. For example, a material
        // with only a salp line keeps its other columns.
        pivots << QStringLiteral("MAX(CASE WHEN l.col = ? THEN l.newval END) AS %1").arg(column);
        params << column;
        sets << QStringLiteral("%1 = COALESCE(v.%1, mat00.%1)").arg(column);
    }
    if (sets.isEmpty()) return;
    // The column names bind first, in the order they appear in the subquery, and the batch key
    // binds last, for the WHERE clause.
    params << QVariant(run.batch);
    m_db.exec(QStringLiteral("UPDATE mat00 SET ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM (SELECT l.matguid, ") + pivots.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM PriceChangeLine00 l WHERE l.pguid = ? GROUP BY l.matguid) v "
                                 "WHERE mat00.guid = v.matguid"),
              params);
}

// PostgreSQL: mat00 takes the new prices straight from arrays, one element per material
// (NULL where a column keeps its value), rather than reading the lines back.
void PriceChanges::updateFromArrays(const QList<const PriceCell*>& changed, const bool (&used)[kPriceColumnCount]) {
    // Materials keep the order in which they first appear; row maps each key to its position in
    // every array.
    QHash<Guid, qsizetype> row;
    QList<Guid> materials;
    QList<std::array<std::optional<double>, kPriceColumnCount>> prices;
    for (const PriceCell* c : changed) {
        auto it = row.constFind(c->material);
        if (it == row.constEnd()) {
            it = row.insert(c->material, materials.size());
            materials << c->material;
            prices.append(std::array<std::optional<double>, kPriceColumnCount>{});
        }
        prices[*it][int(c->column)] = c->newValue;
    }
    QStringList sets, arrays, names;
    QVariantList params;
    QString keys;
    for (qsizetype i = 0; i < materials.size(); ++i)
        keys += QChar(i ? u',' : u'{') + QLatin1Char('"') + materials[i].text() + QLatin1Char('"');
    params << QVariant(keys + u'}');
    names << QStringLiteral("g");
    for (int col = 0; col < kPriceColumnCount; ++col) {
        if (!used[col]) continue;
        const QString column = columnName(PriceColumn(col));
        QString values;
        for (qsizetype i = 0; i < prices.size(); ++i) {
            const std::optional<double>& v = prices[i][col];
            // Each column's array is aligned with the keys. For example, material A with a new
            // salp of 5 and material B with a new priceH1 of 7 give keys {"A","B"}, salp {5,NULL}
            // and priceH1 {NULL,7}.
            values += QChar(i ? u',' : u'{') +
                      (v ? QString::number(*v, 'g', QLocale::FloatingPointShortest) : QStringLiteral("NULL"));
        }
        params << QVariant(values + u'}');
        arrays << QStringLiteral("?::float8[]");
        names << column;
        sets << QStringLiteral("%1 = COALESCE(v.%1, mat00.%1)").arg(column);
    }
    // unnest zips the key array and the price arrays into rows v(g, columns...); the parameters
    // bind in the same order, keys first.
    m_db.exec(QStringLiteral("UPDATE mat00 SET ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM unnest(?::varchar[], ") + arrays.join(QStringLiteral(", ")) +
                  QStringLiteral(") AS v(") + names.join(QStringLiteral(", ")) +
                  QStringLiteral(") WHERE mat00.guid = v.g"),
              params);
}

// PostgreSQL takes the lines as arrays, ten thousand per statement: a handful of round
// trips for any number of cells. SQLite, in the same process, runs one prepared
// single-row insert per line (binding a few values to a reused statement costs less
// than building and looking up the parameters of long multi-row statements).
void PriceChanges::writeLines(const Guid& batch, const QList<const PriceCell*>& lines) {
    const QString insert = QStringLiteral("INSERT INTO PriceChangeLine00(pguid, matguid, col, oldval, newval) ");
    QString names[kPriceColumnCount];
    for (int i = 0; i < kPriceColumnCount; ++i) names[i] = columnName(PriceColumn(i));
    if (m_db.engine() == Engine::Sqlite) {
        // The statement is prepared once and bound again for each line.
        QSqlQuery q = m_db.prepare(insert + QStringLiteral("VALUES(?, ?, ?, ?, ?)"));
        const QVariant batchValue(batch);
        for (const PriceCell* c : lines)
            m_db.run(q, QVariantList{batchValue, QVariant(c->material), QVariant(names[int(c->column)]),
                                    QVariant(c->oldValue), QVariant(c->newValue)});
        return;
    }
    // Array literals: keys and column names quoted, prices in their shortest exact text
    // (PostgreSQL reads them back to the same double).
    const QString sql = insert + QStringLiteral(
        "SELECT ?, t.m, t.c, t.o, t.n FROM unnest(?::varchar[], ?::text[], ?::float8[], ?::float8[]) "
        "AS t(m, c, o, n)");
    const auto number = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    // For example, 25000 lines go in three statements of 10000, 10000 and 5000.
    constexpr qsizetype kLinesPerStatement = 10000;
    for (qsizetype from = 0; from < lines.size(); from += kLinesPerStatement) {
        const qsizetype to = std::min<qsizetype>(lines.size(), from + kLinesPerStatement);
        QString mats, cols, olds, news;
        mats.reserve((to - from) * 41);
        for (qsizetype i = from; i < to; ++i) {
            const PriceCell& c = *lines[i];
            // The opening brace comes before the first element of each chunk, and commas come
            // before the others.
            const QChar sep = i == from ? u'{' : u',';
            mats += sep + QLatin1Char('"') + c.material.text() + QLatin1Char('"');
            cols += sep + names[int(c.column)];
            olds += sep + number(c.oldValue);
            news += sep + number(c.newValue);
        }
        const QString close = QStringLiteral("}");
        m_db.exec(sql, QVariantList{QVariant(batch), QVariant(mats + close), QVariant(cols + close),
                                   QVariant(olds + close), QVariant(news + close)});
    }
}

// Each batch comes with its line count and an undone flag, which is true when another batch names
// it in undoes.
QList<PriceBatch> PriceChanges::batches() {
    QList<PriceBatch> list;
    QSqlQuery q = m_db.exec(QStringLiteral(
        "SELECT p.guid, p.num, p.kind, p.cdate, p.userguid, p.undoes, p.oldrate, p.newrate, p.notes, "
        "(SELECT COUNT(*) FROM PriceChangeLine00 l WHERE l.pguid = p.guid), "
        "CASE WHEN EXISTS (SELECT 1 FROM PriceChange00 u WHERE u.undoes = p.guid) THEN 1 ELSE 0 END "
        "FROM PriceChange00 p ORDER BY p.num"));
    while (q.next()) {
        PriceBatch b;
        b.guid = Guid::fromText(q.value(0).toString());
        b.num = q.value(1).toInt();
        b.kind = BatchKind(q.value(2).toInt());
        const QVariant date = q.value(3);
        // cdate may come back as a datetime value or as the text record writes; both are read.
        b.cdate = date.typeId() == QMetaType::QDateTime
                      ? date.toDateTime()
                      : QDateTime::fromString(date.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        b.user = Guid::fromText(q.value(4).toString());
        const Guid undoes = Guid::fromText(q.value(5).toString());
        // A head whose undoes is none leaves the optional empty.
        if (!undoes.isNone()) b.undoes = undoes;
        b.oldRate = q.value(6).toDouble();
        b.newRate = q.value(7).toDouble();
        b.notes = q.value(8).toString();
        b.cells = q.value(9).toInt();
        b.undone = q.value(10).toInt() != 0;
        list.append(b);
    }
    return list;
}

// --- Undo --------------------------------------------------------------------------

PriceRun PriceChanges::computeUndo(const Guid& batch, bool lock) {
    // An unknown batch, or one already undone, is refused before anything is read, so a batch can
    // be undone only once.
    if (batch.isNone() ||
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM PriceChange00 WHERE guid = ?"), {QVariant(batch)}).toInt() == 0)
        throw UserError(pricing_messages::unknownBatch());
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM PriceChange00 WHERE undoes = ?"), {QVariant(batch)}).toInt() > 0)
        throw UserError(pricing_messages::undoneAlready());
    // The batch's materials once each (locked in key order on PostgreSQL), then its lines
    // matched to them in memory: a read of each material row rather than one per cell.
    struct Material {
        PriceCell cell;  // material, matnum, matname, mn
        double prices[kPriceColumnCount];
    };
    QHash<Guid, Material> materials;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + kMaterialColumns +
                                    QStringLiteral(" FROM mat00 m WHERE m.guid IN "
                                                   "(SELECT matguid FROM PriceChangeLine00 WHERE pguid = ?) "
                                                   "ORDER BY m.guid") +
                                    lockClause(m_db, lock),
                                {QVariant(batch)});
        while (q.next()) {
            Material m;
            // Column 0 is only a placeholder here; each line sets its own column below.
            m.cell = cellFrom(q, PriceColumn(0));
            for (int i = 0; i < kPriceColumnCount; ++i) m.prices[i] = priceValue(q.value(kFirstPrice + i));
            materials.insert(m.cell.material, m);
        }
    }
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT matguid, col, oldval, newval FROM PriceChangeLine00 WHERE pguid = ?"), {QVariant(batch)});
    PriceRun run;
    while (q.next()) {
        const auto m = materials.constFind(Guid::fromText(q.value(0).toString()));
        const std::optional<PriceColumn> column = columnNamed(q.value(1).toString());
        // A line whose material no longer exists, or whose column name is unknown, is skipped.
        if (m == materials.constEnd() || !column) continue;
        PriceCell c = m->cell;
        c.column = *column;
        c.oldValue = m->prices[int(*column)];
        const double before = q.value(2).toDouble();
        const double after = q.value(3).toDouble();
        // A price is restored only if it still equals the value the batch set. For example, a
        // batch that moved salp from 10 to 11 restores 10 when salp is still 11, but keeps 12 if
        // salp has since changed to 12.
        if (c.oldValue == after) {
            c.newValue = before;
            c.status = PriceCell::Status::Restore;
        } else {
            c.newValue = c.oldValue;
            c.status = PriceCell::Status::Kept;
        }
        run.cells.append(c);
    }
    sortCells(run.cells);
    return run;
}

// Shows the same restore and kept split that undo would apply, without locking anything.
PriceRun PriceChanges::previewUndo(const Guid& batch) { return computeUndo(batch, false); }

PriceRun PriceChanges::undo(const Guid& batch, const User& user) {
    requirePricesPermission(user);
    return writeTransaction(m_db, [&] {
        holdPricingLock(m_db);
        PriceRun run = computeUndo(batch, true);
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT num, oldrate, newrate FROM PriceChange00 WHERE guid = ?"),
                                {QVariant(batch)});
        // The batch's existence was checked in computeUndo inside this same transaction.
        q.next();
        // Undoing a repricing puts the rate back: the undo carries the rates swapped.
        record(run, BatchKind::Undo, user.guid, batch, q.value(2).toDouble(), q.value(1).toDouble(),
               QStringLiteral("undo %1").arg(q.value(0).toInt()));
        return run;
    });
}

std::optional<PriceBatch> PriceChanges::latestUndoable() {
    // Returns the highest-numbered batch of kind 0 or 1 that no batch undoes, then looks up its
    // full details through batches.
    QSqlQuery q = m_db.exec(QStringLiteral(
        "SELECT p.guid FROM PriceChange00 p WHERE p.kind IN (0, 1) AND NOT EXISTS "
        "(SELECT 1 FROM PriceChange00 u WHERE u.undoes = p.guid) ORDER BY p.num DESC LIMIT 1"));
    if (!q.next()) return std::nullopt;
    const Guid guid = Guid::fromText(q.value(0).toString());
    for (const PriceBatch& b : batches())
        if (b.guid == guid) return b;
    return std::nullopt;
}

// --- Repricing ---------------------------------------------------------------------

std::optional<double> PriceChanges::storedRate() {
    const QVariant v = m_db.scalar(
        QStringLiteral("SELECT newrate FROM PriceChange00 WHERE newrate > 0 ORDER BY num DESC LIMIT 1"));
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

std::optional<double> PriceChanges::currentRate(const QString& default5Path) {
    // The database's rate wins; the file's first line is used only when no batch holds a positive
    // rate.
    if (const std::optional<double> stored = storedRate()) return stored;
    const QStringList lines = readTextLines(default5Path);
    if (lines.isEmpty()) return std::nullopt;
    return positiveNumber(lines.first());
}

double PriceChanges::oldRateFor(const Repricing& r, const QString& default5Path) {
    std::optional<double> old = currentRate(default5Path);
    // The typed old rate is used only when neither the database nor the file gives one.
    if (!old) old = r.typedOldRate;
    if (!old || !(*old > 0) || !std::isfinite(*old)) throw UserError(pricing_messages::oldRateMissing());
    // The new rate is checked again because a Repricing can be built without going through
    // checkedRepricing.
    if (!(r.newRate > 0) || !std::isfinite(r.newRate)) throw UserError(pricing_messages::newRateMissing());
    return *old;
}

PriceRun PriceChanges::computeRepricing(double oldRate, double newRate, const Guid& except, bool lock) {
    QString sql = QStringLiteral("SELECT ") + kMaterialColumns + QStringLiteral(" FROM mat00 m");
    QVariantList params;
    if (!except.isNone()) {
        // IS NULL keeps materials with no category, since NULL <> ? is never true.
        sql += QStringLiteral(" WHERE m.catguid IS NULL OR m.catguid <> ?");
        params << QVariant(except);
    }
    sql += QStringLiteral(" ORDER BY m.guid") + lockClause(m_db, lock);
    PriceRun run;
    QSqlQuery q = m_db.exec(sql, params);
    while (q.next()) {
        // Only the six columns in kRepricedColumns are scaled; price1..3 never change.
        for (const PriceColumn column : kRepricedColumns) {
            PriceCell c = cellFrom(q, column);
            c.newValue = repricedPrice(oldRate, newRate, c.oldValue);
            if (c.newValue != c.oldValue) run.cells.append(c);
        }
    }
    sortCells(run.cells);
    return run;
}

PriceRun PriceChanges::previewRepricing(const Repricing& r, const QString& default5Path) {
    const double old = oldRateFor(r, default5Path);
    return computeRepricing(old, r.newRate, r.exceptCategory, false);
}

PriceRun PriceChanges::reprice(const Repricing& r, const User& user, const QString& default5Path) {
    PriceRun run = writeTransaction(m_db, [&] {
        holdPricingLock(m_db);
        // The old rate is read inside the unit of work, so two workstations repricing at
        // once never both start from the same rate.
        const double old = oldRateFor(r, default5Path);
        // Uses the rate read under the lock, not the one the preview used.
        PriceRun inner = computeRepricing(old, r.newRate, r.exceptCategory, true);
        QString notes = QStringLiteral("reprice %1 -> %2").arg(formatNumber(old), formatNumber(r.newRate));
        if (!r.exceptCategory.isNone()) notes += QStringLiteral(" except=") + r.exceptCategory.text();
        record(inner, BatchKind::Repricing, user.guid, {}, old, r.newRate, notes);
        return inner;
    });
    // The workstation's file follows the database; the database's rate is the one used.
    writeTextLines(default5Path, {formatNumber(r.newRate)});
    return run;
}

// --- Messages ----------------------------------------------------------------------

namespace pricing_messages {
QString percentMissing() { return tr("حدد مقدار النسبة المؤية"); }
QString amountMissing() { return tr("حدد المبلغ"); }
QString noLevel() { return tr("يجب تحديد سعر واحد على الاقل من اجل تطبيق التعديل عليه"); }
QString oldRateMissing() { return tr("حدد سعر الصرف القديم"); }
QString newRateMissing() { return tr("حدد سعر الصرف الجديد"); }
QString undoneAlready() { return tr("تم التراجع عن هذا التعديل من قبل"); }
QString nothingToUndo() { return tr("لا يوجد تعديل للتراجع عنه"); }
QString unknownBatch() { return tr("لا يوجد تعديل بهذا المفتاح"); }
QString noPermission() { return tr("ليس لديك صلاحية لتنفيذ هذا الأمر"); }
}  // namespace pricing_messages

}  // namespace tavrix::pricing
