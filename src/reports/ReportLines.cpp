#include "reports/ReportLines.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "trading/DocumentKind.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <memory>

#include <sqlite3.h>

namespace tavrix::reports {

std::optional<double> stockFactor(const MaterialUnits* units, const Guid& unit, const QString& unitName) {
    if (units && !unit.isNull() && unit == units->u1) return 1.0;
    if (unitName.trimmed().isEmpty()) return 1.0;
    if (!units || unit.isNull()) return std::nullopt;
    if (unit == units->u2) return units->fact2;
    if (unit == units->u3) return units->fact3;
    return std::nullopt;
}

double strictFactor(const MaterialUnits* units, const Guid& unit) {
    return units ? units->factor(unit) : 0.0;
}

QString marks(qsizetype n) {
    QString s;
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

QString periodCondition(QVariantList& params, const QDate& from, const QDate& to) {
    params << from << to;
    return QStringLiteral("a.chdate BETWEEN ? AND ?");
}

QList<MaterialInfo> readMaterials(Database& db, const QString& condition, const QVariantList& params) {
    QString sql = QStringLiteral(
        "SELECT m.guid, m.matnum, m.matname, m.mn, m.catguid, m.lbp, m.maxm, m.minm, m.consump, "
        "m.price1, m.u1guid, m.u2guid, m.u3guid, m.fact2, m.fact3, m.unit1, m.unit2, m.unit3 "
        "FROM mat00 m");
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    sql += QStringLiteral(" ORDER BY m.mn, m.matnum, m.guid");
    QSqlQuery q = db.stream(sql, params);
    QList<MaterialInfo> out;
    while (q.next()) {
        MaterialInfo m;
        m.guid = Guid::fromText(q.value(0).toString());
        m.number = q.value(1).toString().trimmed();
        m.name = q.value(2).toString().trimmed();
        m.mn = q.value(3).toInt();
        m.category = Guid::fromText(q.value(4).toString());
        m.lbp = q.value(5).toInt();
        m.maxm = q.value(6).toInt();
        m.minm = q.value(7).toInt();
        m.consump = q.value(8).toInt();
        m.price1 = q.value(9).toDouble();
        m.units.u1 = Guid::fromText(q.value(10).toString());
        m.units.u2 = Guid::fromText(q.value(11).toString());
        m.units.u3 = Guid::fromText(q.value(12).toString());
        m.units.fact2 = q.value(13).toDouble();
        m.units.fact3 = q.value(14).toDouble();
        m.units.unit1 = q.value(15).toString().trimmed();
        m.units.unit2 = q.value(16).toString().trimmed();
        m.units.unit3 = q.value(17).toString().trimmed();
        out << m;
    }
    return out;
}

QHash<Guid, qsizetype> indexOf(const QList<MaterialInfo>& materials) {
    QHash<Guid, qsizetype> index;
    index.reserve(materials.size());
    for (qsizetype i = 0; i < materials.size(); ++i) index.insert(materials[i].guid, i);
    return index;
}

bool ReportLine::isTransferLeg() const { return docnum == kTransferLegNumber; }

namespace {

const QString kLineColumns = QStringLiteral(
    "p.pguid, p.matguid, p.depGuid, p.unitguid, p.nunit, p.amount, p.price, p.bdisc, p.currval, "
    "p.geft, p.num, p.vald");

struct Header {
    Guid guid, counterparty;
    int typef = 0, num = 0;
    QDate date;
};

QDate dateOf(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QString) return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return v.toDate();
}

// Reads the line columns starting at `at` into `line`.
void readLineColumns(const QSqlQuery& q, int at, ReportLine& line) {
    line.document = Guid::fromText(q.value(at).toString());
    line.material = Guid::fromText(q.value(at + 1).toString());
    line.depot = Guid::fromText(q.value(at + 2).toString());
    line.unit = Guid::fromText(q.value(at + 3).toString());
    line.unitName = q.value(at + 4).toString().trimmed();
    line.amount = q.value(at + 5).toDouble();
    line.price = q.value(at + 6).toDouble();
    line.discount = q.value(at + 7).toDouble();
    const QVariant rate = q.value(at + 8);
    line.rate = rate.isNull() ? 1.0 : rate.toDouble();
    line.gift = q.value(at + 9).toDouble();
    line.row = q.value(at + 10).toInt();
    line.expiry = dateOf(q.value(at + 11));
}

QString where(const QString& condition) {
    return condition.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(condition);
}


// Lines read through SQLite's own interface: a plain pass over a million lines costs a
// fraction of what the query layer's copies of every value cost. Keys, unit names and
// dates repeat, so each distinct text is turned into its value once.
class SqliteLines {
public:
    struct Row {
        QByteArray document;  // raw, valid while the row is
        sqlite3_stmt* statement = nullptr;
    };

    explicit SqliteLines(Database& db)
        : m_handle(*static_cast<sqlite3* const*>(db.handle().driver()->handle().data())) {}

    void run(const QString& sql, const QVariantList& params, const std::function<void(const Row&)>& each) {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_handle)) + u'\n' + sql);
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
        QList<QByteArray> kept;  // bound texts live until the statement ends
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st, i + 1, v.toDouble());
            else {
                kept << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString()).toUtf8();
                sqlite3_bind_text(st, i + 1, kept.last().constData(), int(kept.last().size()), SQLITE_STATIC);
            }
        }
        Row row;
        row.statement = st;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            row.document = QByteArray::fromRawData(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                                   sqlite3_column_bytes(st, 0));
            each(row);
        }
        if (rc != SQLITE_DONE) throw DbError(QString::fromUtf8(sqlite3_errmsg(m_handle)) + u'\n' + sql);
    }

    // A key column of the row, each distinct text turned into a key once.
    Guid guidAt(const Row& row, int column) { return guid(row.statement, column); }

    // The line columns after the document's key, into `line` (the caller sets the
    // document's own columns).
    void fill(const Row& row, ReportLine& line) {
        sqlite3_stmt* st = row.statement;
        line.material = guid(st, 1);
        line.depot = guid(st, 2);
        line.unit = guid(st, 3);
        line.unitName = name(st, 4);
        line.amount = sqlite3_column_double(st, 5);
        line.price = sqlite3_column_double(st, 6);
        line.discount = sqlite3_column_double(st, 7);
        line.rate = sqlite3_column_type(st, 8) == SQLITE_NULL ? 1.0 : sqlite3_column_double(st, 8);
        line.gift = sqlite3_column_double(st, 9);
        line.row = sqlite3_column_int(st, 10);
        line.expiry = date(st, 11);
    }

private:
    static QByteArray raw(sqlite3_stmt* st, int c) {
        return QByteArray::fromRawData(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                       sqlite3_column_bytes(st, c));
    }
    Guid guid(sqlite3_stmt* st, int c) {
        if (sqlite3_column_type(st, c) == SQLITE_NULL) return {};
        const QByteArray key = raw(st, c);
        const auto it = m_guids.constFind(key);
        if (it != m_guids.constEnd()) return *it;
        const Guid g = Guid::fromText(QString::fromUtf8(key));
        m_guids.insert(QByteArray(key.constData(), key.size()), g);
        return g;
    }
    QString name(sqlite3_stmt* st, int c) {
        const QByteArray key = raw(st, c);
        const auto it = m_names.constFind(key);
        if (it != m_names.constEnd()) return *it;
        const QString n = QString::fromUtf8(key).trimmed();
        m_names.insert(QByteArray(key.constData(), key.size()), n);
        return n;
    }
    QDate date(sqlite3_stmt* st, int c) {
        if (sqlite3_column_type(st, c) == SQLITE_NULL) return {};
        const QByteArray key = raw(st, c);
        const auto it = m_dates.constFind(key);
        if (it != m_dates.constEnd()) return *it;
        const QDate d = QDate::fromString(QString::fromLatin1(key.left(10)), Qt::ISODate);
        m_dates.insert(QByteArray(key.constData(), key.size()), d);
        return d;
    }

    sqlite3* m_handle;
    QHash<QByteArray, Guid> m_guids;
    QHash<QByteArray, QString> m_names;
    QHash<QByteArray, QDate> m_dates;
};

}  // namespace

void readLines(Database& db, const LineQuery& query, const std::function<void(const ReportLine&)>& each) {
    ReportLine line;
    if (db.engine() != Engine::Sqlite) {
        QSqlQuery q = db.stream(QStringLiteral("SELECT a.cguid, a.typef, a.num, a.chdate, ") + kLineColumns +
                                    QStringLiteral(" FROM Au00 a JOIN pu00 p ON p.pguid = a.guid WHERE a.ch = 1") +
                                    where(query.documents) + where(query.lines),
                                query.documentParams + query.lineParams);
        while (q.next()) {
            line.counterparty = Guid::fromText(q.value(0).toString());
            line.typef = q.value(1).toInt();
            line.docnum = q.value(2).toInt();
            line.date = dateOf(q.value(3));
            readLineColumns(q, 4, line);
            each(line);
        }
        return;
    }

    // Documents by their key's text, as the lines' pguid holds it.
    QHash<QByteArray, Header> headers;
    {
        QSqlQuery q = db.stream(QStringLiteral("SELECT a.guid, a.cguid, a.typef, a.num, a.chdate FROM Au00 a "
                                               "WHERE a.ch = 1") + where(query.documents),
                                query.documentParams);
        while (q.next()) {
            Header h;
            h.guid = Guid::fromText(q.value(0).toString());
            h.counterparty = Guid::fromText(q.value(1).toString());
            h.typef = q.value(2).toInt();
            h.num = q.value(3).toInt();
            h.date = dateOf(q.value(4));
            headers.insert(q.value(0).toString().toUtf8(), h);
        }
    }
    if (headers.isEmpty()) return;

    // A condition on the lines (a material, a depot) is served by the lines' own index;
    // a few documents by their keys; many documents by one plain pass over the lines.
    QString sql = QStringLiteral("SELECT ") + kLineColumns + QStringLiteral(" FROM pu00 p WHERE 1 = 1");
    QList<QByteArrayList> keyChunks;
    if (query.lines.isEmpty()) {
        const qint64 documents = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Au00")).toLongLong();
        if (headers.size() * 4 < documents) {
            constexpr qsizetype kChunk = 400;
            const QByteArrayList keys = headers.keys();
            for (qsizetype from = 0; from < keys.size(); from += kChunk) keyChunks << keys.mid(from, kChunk);
        }
    } else {
        sql += where(query.lines);
    }
    SqliteLines reader(db);
    auto emitRow = [&](const SqliteLines::Row& row) {
        const auto h = headers.constFind(row.document);
        if (h == headers.constEnd()) return;
        reader.fill(row, line);
        line.document = h->guid;
        line.counterparty = h->counterparty;
        line.typef = h->typef;
        line.docnum = h->num;
        line.date = h->date;
        each(line);
    };
    if (keyChunks.isEmpty()) {
        reader.run(sql, query.lineParams, emitRow);
        return;
    }
    for (const QByteArrayList& chunk : keyChunks) {
        QVariantList params;
        for (const QByteArray& k : chunk) params << QString::fromUtf8(k);
        reader.run(QStringLiteral("SELECT ") + kLineColumns +
                       QStringLiteral(" FROM pu00 p WHERE p.pguid IN (%1)").arg(marks(chunk.size())),
                   params, emitRow);
    }
}

bool readLineSums(Database& db, const LineQuery& query, const QStringList& groupBy,
                  const std::function<void(const LineSum&)>& each) {
    if (db.engine() == Engine::Sqlite) return false;
    const QString keys = groupBy.join(QStringLiteral(", "));
    QSqlQuery q = db.stream(QStringLiteral("SELECT ") + keys +
                                QStringLiteral(", SUM(p.amount), SUM(p.geft) FROM Au00 a JOIN pu00 p ON p.pguid = a.guid "
                                               "WHERE a.ch = 1") +
                                where(query.documents) + where(query.lines) + QStringLiteral(" GROUP BY ") + keys,
                            query.documentParams + query.lineParams);
    const int n = int(groupBy.size());
    LineSum sum;
    while (q.next()) {
        sum.keys.clear();
        for (int i = 0; i < n; ++i) sum.keys << q.value(i);
        sum.amount = q.value(n).toDouble();
        sum.gift = q.value(n + 1).toDouble();
        each(sum);
    }
    return true;
}

void readLineMaterials(Database& db, const QString& documents, const QVariantList& params,
                       const std::function<void(const Guid& counterparty, const Guid& material)>& each) {
    if (db.engine() != Engine::Sqlite) {
        QSqlQuery q = db.stream(QStringLiteral("SELECT DISTINCT a.cguid, p.matguid FROM Au00 a JOIN pu00 p ON p.pguid = a.guid "
                                               "WHERE ") + documents,
                                params);
        while (q.next()) each(Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString()));
        return;
    }
    QHash<QByteArray, Guid> counterpartyOf;
    {
        QSqlQuery q = db.stream(QStringLiteral("SELECT a.guid, a.cguid FROM Au00 a WHERE ") + documents, params);
        while (q.next()) counterpartyOf.insert(q.value(0).toString().toUtf8(), Guid::fromText(q.value(1).toString()));
    }
    if (counterpartyOf.isEmpty()) return;
    SqliteLines reader(db);
    auto emitRow = [&](const SqliteLines::Row& row) {
        const auto c = counterpartyOf.constFind(row.document);
        if (c != counterpartyOf.constEnd()) each(*c, reader.guidAt(row, 1));
    };
    // A few documents by their keys, many by one plain pass over the lines.
    const qint64 allDocuments = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Au00")).toLongLong();
    if (counterpartyOf.size() * 4 >= allDocuments) {
        reader.run(QStringLiteral("SELECT p.pguid, p.matguid FROM pu00 p"), {}, emitRow);
        return;
    }
    constexpr qsizetype kChunk = 400;
    const QByteArrayList keys = counterpartyOf.keys();
    for (qsizetype from = 0; from < keys.size(); from += kChunk) {
        const QByteArrayList chunk = keys.mid(from, kChunk);
        QVariantList chunkParams;
        for (const QByteArray& k : chunk) chunkParams << QString::fromUtf8(k);
        reader.run(QStringLiteral("SELECT p.pguid, p.matguid FROM pu00 p WHERE p.pguid IN (%1)").arg(marks(chunk.size())),
                   chunkParams, emitRow);
    }
}

}  // namespace tavrix::reports
