#include "safety/DataCheck.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/ProgramHome.h"
#include "core/Schema.h"
#include "core/SqliteRows.h"
#include "core/Transaction.h"
#include "trading/DocumentKind.h"
#include "trading/InvoiceStore.h"
#include "trading/StockMoves.h"
#include "trading/StockQuantity.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include <sqlite3.h>

namespace tavrix::safety {

namespace {

// Kept figures are exact to three decimals; anything closer than half a thousandth
// is the same figure.
bool same(double a, double b) { return std::abs(a - b) < 0.0005; }

QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString figure(double v) { return formatNumber(roundHalfEven(v, 3)); }

CheckFinding finding(const char* invariant, qint64 count, const QString& example) {
    return {QString::fromLatin1(invariant), count == 0, count, count == 0 ? QString() : example};
}

bool adjustsBalance(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::PurchaseOrder:
        case DocumentKind::SalesOrder:
        case DocumentKind::MaintenanceInvoice:
        case DocumentKind::RestaurantPosting:
        case DocumentKind::ConversionIn:
        case DocumentKind::ConversionOut: return false;
        default: return true;
    }
}

struct StockSumRow {
    double q1 = 0, q2 = 0, q3 = 0, gifts = 0;
    bool operator==(const StockSumRow& o) const {
        return same(q1, o.q1) && same(q2, o.q2) && same(q3, o.q3) && same(gifts, o.gifts);
    }
};

std::map<std::pair<QString, QString>, StockSumRow> readSums(Database& db, const QString& sql) {
    std::map<std::pair<QString, QString>, StockSumRow> rows;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        rows[{q.value(0).toString(), q.value(1).toString()}] =
            StockSumRow{q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()};
    return rows;
}

std::map<std::pair<Guid, Guid>, double> keptBalances(Database& db) {
    std::map<std::pair<Guid, Guid>, double> kept;
    QSqlQuery q = db.exec(QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00"));
    while (q.next())
        kept[{Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString())}] += q.value(2).toDouble();
    return kept;
}

// One invoice line (ch 1) as the kept sums and balances count it, with the texts its
// columns hold; valid only during the call that hands it over.
struct CountedLine {
    int typef = 0;
    bool typefNull = false;
    bool adjustsBalance = true;
    QByteArray material, depot, unit, unitName;
    double amount = 0, gift = 0;
};

// Every line of an invoice, on SQLite in one plain pass over the lines through its own
// interface, joined to the invoices in memory: a join of a million lines on their text
// keys costs seconds there. Lines without an invoice (orders, orphans) are skipped.
void eachSqliteInvoiceLine(Database& db, const std::function<void(const CountedLine&)>& each) {
    struct Document {
        int typef = 0;
        bool typefNull = false;
        bool adjustsBalance = true;
    };
    QHash<QByteArray, Document> documents;
    {
        QSqlQuery q = db.stream(QStringLiteral("SELECT guid, typef, cguid, num, notes FROM Au00 WHERE ch = 1"));
        while (q.next()) {
            const DocumentKind kind = classifyDocument(q.value(1).toInt(), Guid::fromText(q.value(2).toString()), 1,
                                                       q.value(3).toInt(), q.value(4).toString());
            documents.insert(q.value(0).toString().toUtf8(),
                             {q.value(1).toInt(), q.value(1).isNull(), adjustsBalance(kind)});
        }
    }
    CountedLine line;
    eachSqliteRow(db, QStringLiteral("SELECT pguid, matguid, depGuid, unitguid, nunit, amount, geft FROM pu00"), {},
                  [&](sqlite3_stmt* row) {
                      const auto document = documents.constFind(sqliteText(row, 0));
                      if (document == documents.constEnd()) return;
                      line.typef = document->typef;
                      line.typefNull = document->typefNull;
                      line.adjustsBalance = document->adjustsBalance;
                      line.material = sqliteText(row, 1);
                      line.depot = sqliteText(row, 2);
                      line.unit = sqliteText(row, 3);
                      line.unitName = sqliteText(row, 4);
                      line.amount = sqlite3_column_double(row, 5);
                      line.gift = sqlite3_column_double(row, 6);
                      each(line);
                  });
}

// The kept stock sums recomputed from the lines as the StockLines view defines them,
// on SQLite line by line from one pass: the unit class by the exact texts of the unit
// keys, an empty unit name after trimming spaces (SQL's TRIM), missing keys as the zero
// key, a header without typef on the subtracting side.
class SqliteLineSums {
public:
    explicit SqliteLineSums(Database& db) : m_zero(Guid::zero().text().toUtf8()) {
        QSqlQuery q = db.stream(QStringLiteral("SELECT guid, u1guid, u2guid, u3guid FROM mat00"));
        auto text = [&](int c) -> std::optional<QByteArray> {
            if (q.value(c).isNull()) return std::nullopt;
            return q.value(c).toString().toUtf8();
        };
        while (q.next()) m_units.insert(q.value(0).toString().toUtf8(), {text(1), text(2), text(3)});
    }

    void add(const CountedLine& l) {
        const auto u = m_units.constFind(l.material);
        auto is = [&](const std::optional<QByteArray> Units::*key) {
            return u != m_units.constEnd() && !l.unit.isNull() && (*u).*key && l.unit == *((*u).*key);
        };
        int unitClass = 0;
        if (blank(l.unitName) || is(&Units::u1))
            unitClass = 1;
        else if (is(&Units::u2))
            unitClass = 2;
        else if (is(&Units::u3))
            unitClass = 3;
        if (unitClass == 0) return;
        const double sign = l.typef == 0 && !l.typefNull ? 1.0 : -1.0;
        m_key = l.material.isNull() ? m_zero : l.material;
        m_key += '|';
        m_key += l.depot.isNull() ? m_zero : l.depot;
        StockSumRow& row = m_sums[m_key];
        (unitClass == 1 ? row.q1 : unitClass == 2 ? row.q2 : row.q3) += sign * l.amount;
        row.gifts += sign * l.gift;
    }

    std::map<std::pair<QString, QString>, StockSumRow> result() const {
        std::map<std::pair<QString, QString>, StockSumRow> out;
        for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it) {
            const qsizetype bar = it.key().indexOf('|');
            out[{QString::fromUtf8(it.key().left(bar)), QString::fromUtf8(it.key().mid(bar + 1))}] = it.value();
        }
        return out;
    }

private:
    // A unit key that is NULL equals nothing.
    struct Units {
        std::optional<QByteArray> u1, u2, u3;
    };
    static bool blank(const QByteArray& name) {
        for (char c : name)
            if (c != ' ') return false;
        return true;
    }
    QHash<QByteArray, Units> m_units;
    QHash<QByteArray, StockSumRow> m_sums;
    const QByteArray m_zero;
    QByteArray m_key;
};

// The stock balances the lines make, line by line as the save counts them: each
// line's base quantity with gift rounded to three decimals, then each pair's sum.
class BalancesFromLines {
public:
    explicit BalancesFromLines(Database& db) {
        QList<Guid> materials;
        QSqlQuery m = db.exec(QStringLiteral("SELECT guid FROM mat00"));
        while (m.next()) materials << Guid::fromText(m.value(0).toString());
        m_units = readMaterialUnits(db, materials);
    }

    // An invoice line of SQLite's pass; those of kinds that leave the balance alone
    // count nothing.
    void add(const CountedLine& l) {
        if (l.adjustsBalance) add(l.material, l.depot, l.unit, l.amount, l.gift, l.typef == 0);
    }
    // A line with its keys as the database holds them.
    void add(const QByteArray& material, const QByteArray& depot, const QByteArray& unit, double amount, double gift,
             bool adds) {
        const LineStock line{key(material), key(depot), key(unit), amount, gift};
        const double base = baseQuantityWithGift(m_units, line);
        m_sums[{line.material, line.depot}] += adds ? base : -base;
    }
    // A pair's sum of lines that are already whole thousandths.
    void addSum(const QByteArray& material, const QByteArray& depot, double sum) {
        m_sums[{key(material), key(depot)}] += sum;
    }

    std::map<std::pair<Guid, Guid>, double> result() const {
        std::map<std::pair<Guid, Guid>, double> out;
        for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it) out[it.key()] += it.value();
        for (auto& [pair, value] : out) value = roundHalfEven(value, 3);
        return out;
    }

private:
    // Each distinct text read into a key once.
    Guid key(const QByteArray& text) {
        auto it = m_keys.constFind(text);
        if (it == m_keys.constEnd())
            it = m_keys.insert(QByteArray(text.constData(), text.size()), Guid::fromLatin1(text));
        return *it;
    }
    QHash<Guid, MaterialUnits> m_units;
    QHash<QByteArray, Guid> m_keys;
    QHash<std::pair<Guid, Guid>, double> m_sums;
};

// SQLite's full scans (integrity_check looks every row up in each of its table's
// indexes; the grouped sums sort a million lines) go back to the file for most pages
// when the page cache is the connection's usual 32 MB. For the scan the cache may
// hold the whole file, up to 512 MB; the connection's own size comes back after it.
// The pages are the same, so is the result: only fewer reads.
class WideCache {
public:
    explicit WideCache(Database& db) : m_db(db) {
        if (db.engine() != Engine::Sqlite) return;
        m_before = db.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
        const qint64 fileKib = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() *
                               db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong() / 1024;
        const qint64 wanted = std::min<qint64>(fileKib + 8 * 1024, 512 * 1024);
        // A negative size is in KiB, a positive one in pages; compare in KiB.
        const qint64 pageKib = std::max<qint64>(1, db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong() / 1024);
        const qint64 beforeKib = m_before < 0 ? -m_before : m_before * pageKib;
        if (beforeKib >= wanted) return;
        db.execDirect(QStringLiteral("PRAGMA cache_size = -%1").arg(wanted));
        m_set = true;
    }
    ~WideCache() {
        if (!m_set) return;
        try {
            m_db.execDirect(QStringLiteral("PRAGMA cache_size = %1").arg(m_before));
        } catch (const DbError&) {
        }
    }
    WideCache(const WideCache&) = delete;
    WideCache& operator=(const WideCache&) = delete;

private:
    Database& m_db;
    qint64 m_before = 0;
    bool m_set = false;
};

// quick_check leaves out whether the indexes hold what their tables hold. An index
// that lost or gained entries shows in its count: each full index (a partial one
// holds only some rows) is counted through its own pages against its table's rows.
QStringList indexesMissingEntries(Database& db) {
    QStringList problems;
    std::map<QString, qint64> rows;
    QSqlQuery indexes = db.exec(QStringLiteral(
        "SELECT i.name, i.tbl_name FROM sqlite_master i WHERE i.type = 'index' AND "
        "NOT EXISTS (SELECT 1 FROM pragma_index_list(i.tbl_name) l WHERE l.name = i.name AND l.partial) "
        "ORDER BY i.tbl_name, i.name"));
    while (indexes.next()) {
        const QString index = indexes.value(0).toString();
        const QString table = indexes.value(1).toString();
        // The names come from the database's own catalog; identifiers cannot be bound.
        auto counted = rows.find(table);
        if (counted == rows.end())
            counted = rows.emplace(table, db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 NOT INDEXED")
                                                        .arg(quoted(table))).toLongLong()).first;
        const qint64 entries =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 INDEXED BY %2").arg(quoted(table), quoted(index)))
                .toLongLong();
        if (entries != counted->second)
            problems << QStringLiteral("index %1 holds %2 entries, its table %3 rows")
                            .arg(index)
                            .arg(entries)
                            .arg(counted->second);
    }
    return problems;
}

}  // namespace

QStringList storedTables(Database& db) {
    const QString sql =
        db.engine() == Engine::Sqlite
            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' "
                             "ESCAPE '!' ORDER BY name")
            : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                             "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name");
    QStringList names;
    QSqlQuery q = db.exec(sql);
    while (q.next()) names << q.value(0).toString();
    return names;
}

QMap<QString, qint64> tableRowCounts(Database& db) {
    QMap<QString, qint64> counts;
    // The names come from the database's own catalog; identifiers cannot be bound.
    for (const QString& table : storedTables(db))
        counts.insert(table, db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(table))).toLongLong());
    return counts;
}

CheckFinding checkIntegrity(Database& db, IntegrityDepth depth) {
    if (db.engine() == Engine::Sqlite) {
        WideCache cache(db);
        QStringList problems;
        QSqlQuery q = db.exec(depth == IntegrityDepth::Full ? QStringLiteral("PRAGMA integrity_check")
                                                             : QStringLiteral("PRAGMA quick_check"));
        while (q.next()) problems << q.value(0).toString();
        if (problems == QStringList{QStringLiteral("ok")}) problems.clear();
        if (depth == IntegrityDepth::Quick && problems.isEmpty()) problems = indexesMissingEntries(db);
        return finding("integrity", problems.size(), problems.value(0));
    }
    qint64 failed = 0;
    QString example;
    for (const QString& table : storedTables(db)) {
        try {
            // Every row made into text makes the server read every page of the table and
            // every stored value (a bare COUNT(*) may count an index and never read them).
            db.scalar(QStringLiteral("SELECT COUNT(t::text) FROM %1 t").arg(quoted(table)));
        } catch (const DbError& e) {
            if (failed++ == 0) example = table + QStringLiteral(": ") + e.message();
        }
    }
    return finding("integrity", failed, example);
}

CheckFinding checkSchema(Database& db, int expectedVersion) {
    const int version = schema::currentVersion(db);
    QSet<QString> present;
    for (const QString& t : storedTables(db)) present.insert(t.toLower());
    QStringList missing;
    try {
        for (const QString& t : schema::tableNames(schema::loadBootScript(bootScriptPath())))
            if (!present.contains(t.toLower())) missing << t;
    } catch (const std::runtime_error& e) {
        missing << QString::fromStdString(e.what());
    }
    qint64 count = missing.size();
    QString example = missing.isEmpty() ? QString() : QStringLiteral("missing table ") + missing.first();
    if (version != expectedVersion) {
        ++count;
        example = QStringLiteral("version %1, expected %2").arg(version).arg(expectedVersion);
    }
    return finding("schema", count, example);
}

namespace {

std::map<std::pair<QString, QString>, StockSumRow> serverLineSums(Database& db) {
    return readSums(db, QStringLiteral("SELECT matguid, depguid, "
                                       "SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END), "
                                       "SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END), "
                                       "SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END), "
                                       "SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END) "
                                       "FROM StockLines GROUP BY matguid, depguid"));
}

CheckFinding compareStockSums(Database& db, const std::map<std::pair<QString, QString>, StockSumRow>& lines) {
    const auto kept = readSums(db, QStringLiteral("SELECT matguid, depguid, q1, q2, q3, gifts FROM StockSums00"));
    qint64 count = 0;
    QString example;
    auto compare = [&](const std::pair<QString, QString>& key, const StockSumRow& k, const StockSumRow& l) {
        if (k == l) return;
        if (count++ == 0)
            example = QStringLiteral("%1 %2: kept %3/%4/%5/%6, lines %7/%8/%9/%10")
                          .arg(key.first, key.second, figure(k.q1), figure(k.q2), figure(k.q3), figure(k.gifts),
                               figure(l.q1), figure(l.q2), figure(l.q3))
                          .arg(figure(l.gifts));
    };
    for (const auto& [key, k] : kept) {
        const auto it = lines.find(key);
        compare(key, k, it == lines.end() ? StockSumRow{} : it->second);
    }
    for (const auto& [key, l] : lines)
        if (!kept.count(key)) compare(key, StockSumRow{}, l);
    return finding("stock-sums", count, example);
}

CheckFinding compareStockBalances(Database& db, const std::map<std::pair<Guid, Guid>, double>& lines) {
    const auto kept = keptBalances(db);
    qint64 count = 0;
    QString example;
    auto compare = [&](const std::pair<Guid, Guid>& key, double k, double l) {
        if (same(k, l)) return;
        if (count++ == 0)
            example = QStringLiteral("%1 %2: kept %3, lines %4").arg(key.first.text(), key.second.text(), figure(k), figure(l));
    };
    for (const auto& [key, k] : kept) {
        const auto it = lines.find(key);
        compare(key, k, it == lines.end() ? 0.0 : it->second);
    }
    for (const auto& [key, l] : lines)
        if (!kept.count(key)) compare(key, 0.0, l);
    return finding("stock-balances", count, example);
}

}  // namespace

CheckFinding checkStockSums(Database& db) {
    WideCache cache(db);
    if (db.engine() != Engine::Sqlite) return compareStockSums(db, serverLineSums(db));
    SqliteLineSums sums(db);
    eachSqliteInvoiceLine(db, [&](const CountedLine& l) { sums.add(l); });
    return compareStockSums(db, sums.result());
}

std::map<std::pair<Guid, Guid>, double> stockBalancesFromLines(Database& db) {
    BalancesFromLines balances(db);
    if (db.engine() == Engine::Sqlite) {
        eachSqliteInvoiceLine(db, [&](const CountedLine& l) { balances.add(l); });
        return balances.result();
    }
    // The few documents whose lines leave the balance alone, by their kind, as an
    // array literal for the statement (each text quoted, its quotes and backslashes
    // escaped).
    QStringList skipped;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT guid, typef, cguid, num, notes FROM Au00 WHERE ch = 1"));
        while (q.next()) {
            const DocumentKind kind = classifyDocument(q.value(1).toInt(), Guid::fromText(q.value(2).toString()), 1,
                                                       q.value(3).toInt(), q.value(4).toString());
            if (adjustsBalance(kind)) continue;
            QString guid = q.value(0).toString();
            skipped << u'"' + guid.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
        }
    }
    const QString skippedList = u'{' + skipped.join(u',') + u'}';
    // The server sums the lines whose base quantity with gift is already a whole
    // number of thousandths (rounding each to three decimals changes nothing). That is
    // nearly every line; the others come over one by one and are rounded here, as the
    // save rounds them. A material's unit keys take part only when all three are written as this
    // program writes keys (or missing): the server's text comparison of a line's unit
    // with them is then the program's own comparison. OFFSET 0 keeps the server from
    // working the line's value out again for each use of it.
    const QString canonical = QStringLiteral("COALESCE(%1, '{00000000-0000-0000-0000-000000000000}') ~ "
                                             "'^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$'");
    const QString lineValues =
        QStringLiteral("SELECT COALESCE(a.typef, 0) AS typef, p.matguid, p.depGuid, p.unitguid, p.amount, p.geft, "
                       "p.amount * CASE WHEN p.unitguid = m.u1guid THEN 1 WHEN p.unitguid = m.u2guid THEN m.fact2 "
                       "WHEN p.unitguid = m.u3guid THEN m.fact3 END + p.geft AS base "
                       "FROM pu00 p JOIN Au00 a ON a.guid = p.pguid LEFT JOIN "
                       "(SELECT guid, u1guid, u2guid, u3guid, fact2, fact3 FROM mat00 WHERE %1 AND %2 AND %3) m "
                       "ON m.guid = p.matguid "
                       "WHERE a.ch = 1 AND NOT (a.guid = ANY (CAST(? AS TEXT[]))) OFFSET 0")
            .arg(canonical.arg(QStringLiteral("u1guid")), canonical.arg(QStringLiteral("u2guid")),
                 canonical.arg(QStringLiteral("u3guid")));
    const QString whole = QStringLiteral("(base IS NOT NULL AND base * 1000 = round(base * 1000))");
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT matguid, depGuid, SUM(CASE WHEN typef = 0 THEN base ELSE -base END) "
                                             "FROM (%1) l WHERE %2 GROUP BY matguid, depGuid")
                                  .arg(lineValues, whole),
                              {skippedList});
        while (q.next())
            balances.addSum(q.value(0).toString().toUtf8(), q.value(1).toString().toUtf8(), q.value(2).toDouble());
    }
    QSqlQuery q = db.stream(
        QStringLiteral("SELECT typef, matguid, depGuid, unitguid, amount, geft FROM (%1) l WHERE NOT %2").arg(lineValues, whole),
        {skippedList});
    while (q.next())
        balances.add(q.value(1).toString().toUtf8(), q.value(2).toString().toUtf8(), q.value(3).toString().toUtf8(),
                     q.value(4).toDouble(), q.value(5).toDouble(), q.value(0).toInt() == 0);
    return balances.result();
}

CheckFinding checkStockBalances(Database& db) {
    WideCache cache(db);
    return compareStockBalances(db, stockBalancesFromLines(db));
}

CheckFinding checkOrphanLines(Database& db) {
    WideCache cache(db);
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT COUNT(*), MIN(p.guid) FROM pu00 p WHERE NOT EXISTS (SELECT 1 FROM Au00 a WHERE a.guid = p.pguid)"));
    q.next();
    const qint64 count = q.value(0).toLongLong();
    return finding("orphan-lines", count, QStringLiteral("line %1").arg(q.value(1).toString()));
}

QList<CheckFinding> checkData(Database& db, IntegrityDepth depth) {
    QList<CheckFinding> out;
    out << checkIntegrity(db, depth);
    ReadSnapshot snapshot(db);
    out << checkSchema(db, schema::latestVersion());
    if (db.engine() == Engine::Sqlite) {
        // Both kept figures from one pass over the lines.
        WideCache cache(db);
        SqliteLineSums sums(db);
        BalancesFromLines balances(db);
        eachSqliteInvoiceLine(db, [&](const CountedLine& l) {
            sums.add(l);
            balances.add(l);
        });
        out << compareStockSums(db, sums.result()) << compareStockBalances(db, balances.result());
    } else {
        out << checkStockSums(db) << checkStockBalances(db);
    }
    out << checkOrphanLines(db);
    return out;
}

SchemaRepair repairSchema(Database& db, const QString& bootScriptPath) {
    const QString boot = schema::loadBootScript(bootScriptPath);
    return writeTransaction(db, [&] {
        SchemaRepair r;
        r.fromVersion = schema::currentVersion(db);
        r.toVersion = schema::apply(db, boot);
        return r;
    });
}

QList<NumberChange> repairNumbers(Database& db) {
    return writeTransaction(db, [&] {
        lockDocumentNumbers(db, 0);
        lockDocumentNumbers(db, 1);
        QList<NumberChange> changes;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT guid, typef, ordernum, num FROM Au00 ORDER BY typef, num, guid"));
            while (q.next()) {
                const QString now = q.value(2).toString().trimmed();
                const QString wanted = QString::number(q.value(3).toInt());
                if (now != wanted)
                    changes << NumberChange{Guid::fromText(q.value(0).toString()), q.value(1).toInt(), now, wanted};
            }
        }
        QSqlQuery update = db.prepare(QStringLiteral("UPDATE Au00 SET ordernum = ? WHERE guid = ?"));
        for (const NumberChange& c : changes) db.run(update, {c.newNumber, c.guid});
        return changes;
    });
}

QList<BalanceChange> repairStock(Database& db) {
    return writeTransaction(db, [&] {
        // No save may slip in between reading the lines and writing the balances
        // (SQLite's write transaction already holds every other writer off).
        if (db.engine() == Engine::Postgresql)
            db.execDirect(QStringLiteral("LOCK TABLE Au00, pu00, MaterialAmounts00 IN SHARE ROW EXCLUSIVE MODE"));
        const auto kept = keptBalances(db);
        const auto lines = stockBalancesFromLines(db);
        QList<BalanceChange> changes;
        for (const auto& [key, k] : kept) {
            const auto it = lines.find(key);
            const double l = it == lines.end() ? 0.0 : it->second;
            if (!same(k, l)) changes << BalanceChange{key.first, key.second, k, l};
        }
        for (const auto& [key, l] : lines)
            if (!kept.count(key) && !same(l, 0)) changes << BalanceChange{key.first, key.second, 0, l};
        QSqlQuery update = db.prepare(
            QStringLiteral("UPDATE MaterialAmounts00 SET amount = ? WHERE matguid = ? AND depotguid = ?"));
        QSqlQuery insert =
            db.prepare(QStringLiteral("INSERT INTO MaterialAmounts00(matguid, depotguid, amount) VALUES(?, ?, ?)"));
        for (const BalanceChange& c : changes) {
            db.run(update, {c.newAmount, c.material, c.depot});
            if (update.numRowsAffected() == 0) db.run(insert, {c.material, c.depot, c.newAmount});
        }
        StockQuantities(db).rebuild();
        return changes;
    });
}

}  // namespace tavrix::safety
