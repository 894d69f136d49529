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
// on SQLite by one pass: the unit class by the exact texts of the unit keys, an empty
// unit name after trimming spaces (SQL's TRIM), missing keys as the zero key, a header
// without typef on the subtracting side.
std::map<std::pair<QString, QString>, StockSumRow> sqliteLineSums(Database& db) {
    // A unit key that is NULL equals nothing.
    struct Units {
        std::optional<QByteArray> u1, u2, u3;
    };
    QHash<QByteArray, Units> units;
    {
        QSqlQuery q = db.stream(QStringLiteral("SELECT guid, u1guid, u2guid, u3guid FROM mat00"));
        auto text = [&](int c) -> std::optional<QByteArray> {
            if (q.value(c).isNull()) return std::nullopt;
            return q.value(c).toString().toUtf8();
        };
        while (q.next()) units.insert(q.value(0).toString().toUtf8(), {text(1), text(2), text(3)});
    }
    const QByteArray zero = Guid::zero().text().toUtf8();
    auto blank = [](const QByteArray& name) {
        for (char c : name)
            if (c != ' ') return false;
        return true;
    };
    QHash<QByteArray, StockSumRow> sums;
    eachSqliteInvoiceLine(db, [&](const CountedLine& l) {
        const auto u = units.constFind(l.material);
        auto is = [&](const std::optional<QByteArray> Units::*key) {
            return u != units.constEnd() && !l.unit.isNull() && (*u).*key && l.unit == *((*u).*key);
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
        QByteArray key = l.material.isNull() ? zero : l.material;
        key += '|';
        key += l.depot.isNull() ? zero : l.depot;
        StockSumRow& row = sums[key];
        (unitClass == 1 ? row.q1 : unitClass == 2 ? row.q2 : row.q3) += sign * l.amount;
        row.gifts += sign * l.gift;
    });
    std::map<std::pair<QString, QString>, StockSumRow> out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const qsizetype bar = it.key().indexOf('|');
        out[{QString::fromUtf8(it.key().left(bar)), QString::fromUtf8(it.key().mid(bar + 1))}] = it.value();
    }
    return out;
}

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

CheckFinding checkIntegrity(Database& db) {
    if (db.engine() == Engine::Sqlite) {
        WideCache cache(db);
        QStringList problems;
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA integrity_check"));
        while (q.next()) problems << q.value(0).toString();
        if (problems == QStringList{QStringLiteral("ok")}) problems.clear();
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

CheckFinding checkStockSums(Database& db) {
    WideCache cache(db);
    const auto kept = readSums(db, QStringLiteral("SELECT matguid, depguid, q1, q2, q3, gifts FROM StockSums00"));
    const auto lines = db.engine() == Engine::Sqlite ? sqliteLineSums(db) : readSums(
        db, QStringLiteral("SELECT matguid, depguid, "
                           "SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END), "
                           "SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END), "
                           "SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END), "
                           "SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END) "
                           "FROM StockLines GROUP BY matguid, depguid"));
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

std::map<std::pair<Guid, Guid>, double> stockBalancesFromLines(Database& db) {
    QList<Guid> materials;
    {
        QSqlQuery m = db.exec(QStringLiteral("SELECT guid FROM mat00"));
        while (m.next()) materials << Guid::fromText(m.value(0).toString());
    }
    const QHash<Guid, MaterialUnits> units = readMaterialUnits(db, materials);
    std::map<std::pair<Guid, Guid>, double> sums;
    if (db.engine() == Engine::Sqlite) {
        QHash<QByteArray, Guid> keys;  // each distinct text read into a key once
        auto key = [&](const QByteArray& text) {
            auto it = keys.constFind(text);
            if (it == keys.constEnd())
                it = keys.insert(QByteArray(text.constData(), text.size()), Guid::fromText(QString::fromUtf8(text)));
            return *it;
        };
        eachSqliteInvoiceLine(db, [&](const CountedLine& l) {
            if (!l.adjustsBalance) return;
            const LineStock line{key(l.material), key(l.depot), key(l.unit), l.amount, l.gift};
            const double base = baseQuantityWithGift(units, line);
            sums[{line.material, line.depot}] += l.typef == 0 ? base : -base;
        });
    } else {
        // The few documents whose lines leave the balance alone, by their kind.
        QSet<QString> skipped;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT guid, typef, cguid, num, notes FROM Au00 WHERE ch = 1"));
            while (q.next()) {
                const DocumentKind kind = classifyDocument(q.value(1).toInt(), Guid::fromText(q.value(2).toString()),
                                                           1, q.value(3).toInt(), q.value(4).toString());
                if (!adjustsBalance(kind)) skipped.insert(Guid::fromText(q.value(0).toString()).text());
            }
        }
        // Keys as the database returns them, read into keys once per distinct text.
        QHash<QString, Guid> keys;
        auto key = [&](const QString& text) {
            auto it = keys.constFind(text);
            if (it == keys.constEnd()) it = keys.insert(text, Guid::fromText(text));
            return *it;
        };
        QSqlQuery q = db.stream(QStringLiteral("SELECT p.pguid, a.typef, p.matguid, p.depGuid, p.unitguid, p.amount, "
                                               "p.geft FROM pu00 p JOIN Au00 a ON a.guid = p.pguid WHERE a.ch = 1"));
        while (q.next()) {
            if (!skipped.isEmpty() && skipped.contains(key(q.value(0).toString()).text())) continue;
            const LineStock line{key(q.value(2).toString()), key(q.value(3).toString()), key(q.value(4).toString()),
                                 q.value(5).toDouble(), q.value(6).toDouble()};
            const double base = baseQuantityWithGift(units, line);
            sums[{line.material, line.depot}] += q.value(1).toInt() == 0 ? base : -base;
        }
    }
    for (auto& [pair, value] : sums) value = roundHalfEven(value, 3);
    return sums;
}

CheckFinding checkStockBalances(Database& db) {
    WideCache cache(db);
    const auto kept = keptBalances(db);
    const auto lines = stockBalancesFromLines(db);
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

CheckFinding checkOrphanLines(Database& db) {
    WideCache cache(db);
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT COUNT(*), MIN(p.guid) FROM pu00 p WHERE NOT EXISTS (SELECT 1 FROM Au00 a WHERE a.guid = p.pguid)"));
    q.next();
    const qint64 count = q.value(0).toLongLong();
    return finding("orphan-lines", count, QStringLiteral("line %1").arg(q.value(1).toString()));
}

QList<CheckFinding> checkData(Database& db) {
    QList<CheckFinding> out;
    out << checkIntegrity(db);
    ReadSnapshot snapshot(db);
    out << checkSchema(db, schema::latestVersion()) << checkStockSums(db) << checkStockBalances(db)
        << checkOrphanLines(db);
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
