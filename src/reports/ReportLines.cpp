#include "reports/ReportLines.h"

#include "core/Database.h"
#include "core/EngineRows.h"
#include "core/TextTable.h"
#include "trading/DocumentKind.h"

#include <QSqlQuery>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace tavrix::reports {

std::optional<double> stockFactor(const MaterialUnits* units, const Guid& unit, const QString& unitName) {
    if (units && !unit.isNull() && unit == units->u1) return 1.0;
    if (unitName.trimmed().isEmpty()) return 1.0;
    if (!units || unit.isNull()) return std::nullopt;
    if (unit == units->u2) return units->fact2;
    if (unit == units->u3) return units->fact3;
    return std::nullopt;
}

double stockMove(const ReportLine& line, double factor) { return line.amount * factor * (line.typef == 0 ? 1 : -1); }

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

// The line's columns as the reader reads them (LineReader::fill): the document's key,
// material, depot, unit, unit name, amount, price, discount, rate, gift, row, expiry. A
// column the query does not want is selected as NULL, so that the places stay.
QString lineColumns(unsigned wanted) {
    // After the document's key and the material; 0: always read.
    struct Column {
        unsigned flag;
        const char* name;
    };
    static constexpr Column kColumns[] = {
        {LineQuery::Depot, "p.depGuid"},  {0, "p.unitguid"},           {0, "p.nunit"},
        {0, "p.amount"},                  {LineQuery::Price, "p.price"}, {LineQuery::Discount, "p.bdisc"},
        {LineQuery::Rate, "p.currval"},   {LineQuery::Gift, "p.geft"},   {LineQuery::Row, "p.num"},
        {LineQuery::Expiry, "p.vald"},
    };
    QString out = QStringLiteral("p.pguid, p.matguid");
    for (const Column& c : kColumns)
        out += (c.flag == 0 || (wanted & c.flag)) ? QStringLiteral(", ") + QLatin1StringView(c.name)
                                                  : QStringLiteral(", NULL");
    return out;
}

// About how many documents there are, to choose between reading the lines of a few and
// one plain pass: on SQLite the largest row number (no count of the table's pages),
// which only over-counts where rows were deleted.
qint64 documentCount(Database& db) {
    // A bare MAX(rowid) is read from the end of the table (NULL on an empty one).
    return db.scalar(db.engine() == Engine::Sqlite ? QStringLiteral("SELECT MAX(rowid) FROM Au00")
                                                   : QStringLiteral("SELECT COUNT(*) FROM Au00"))
        .toLongLong();
}

QString where(const QString& condition) {
    return condition.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(condition);
}


const Guid& noKey() {
    static const Guid none;
    return none;
}

// Lines read through each engine's own interface (eachSqliteRow, eachPgRow): a plain
// pass over a million lines costs a fraction of what the query layer's copies of every
// value cost. Keys, unit names and dates repeat, so each distinct text is turned into
// its value once; a text met before costs a hash and one comparison of its bytes.
class LineReader {
public:
    // `columns`: the line columns fill reads beside the keys, unit name and amount
    // (LineQuery::columns).
    explicit LineReader(Database& db, unsigned columns = LineQuery::AllColumns) : m_db(db), m_columns(columns) {}

    // Hands each row to `each` (called with a SqliteRow or a PgRow).
    template <typename Each>
    void run(const QString& sql, const QVariantList& params, Each&& each) {
        eachEngineRow(m_db, sql, params, std::forward<Each>(each));
    }

    // The previous row's text of a column with its number: consecutive lines of a
    // document mostly repeat their document, depot, unit and dates, and a repeat costs
    // one comparison of a few bytes instead of a lookup.
    struct Last {
        char text[48];
        qsizetype size = -1;
        int number = 0;

        bool repeats(QByteArrayView t) const { return t.size() == size && std::memcmp(text, t.data(), std::size_t(size)) == 0; }
        void keep(QByteArrayView t, int n) {
            number = n;
            if (t.size() > qsizetype(sizeof text)) {
                size = -1;
                return;
            }
            if (!t.isEmpty()) std::memcpy(text, t.data(), std::size_t(t.size()));
            size = t.size();
        }
    };

    // What a key column holds: each kind is numbered in a table of its own, small
    // enough to stay near at hand.
    enum Kind { Document, Counterparty, Material, Depot, Unit, kKinds };

    // The number of a key column's text among the keys of its kind (-1 for NULL), and
    // its key.
    template <typename Row>
    int keyAt(const Row& row, int c, Kind kind) {
        const QByteArrayView t = row.textOrNull(c);
        if (t.isNull()) return -1;
        Last& last = m_lastKey[kind];
        if (last.repeats(t)) return last.number;
        const int n = m_keys[kind].idOf(t.data(), t.size(), Guid::fromLatin1);
        last.keep(t, n);
        return n;
    }
    const Guid& key(Kind kind, int number) const { return number < 0 ? noKey() : m_keys[kind][number]; }

    template <typename Row>
    QDate dateAt(const Row& row, int c) {
        const QByteArrayView t = row.textOrNull(c);
        if (t.isNull()) return {};
        Last& last = m_lastDate[std::size_t(c) % kColumns];
        if (!last.repeats(t)) last.keep(t, m_dates.idOf(t.data(), t.size(), [](QByteArrayView d) {
            return QDate::fromString(QString::fromLatin1(d.first(std::min<qsizetype>(d.size(), 10))), Qt::ISODate);
        }));
        return m_dates[last.number];
    }

    // The line columns after the document's key (lineColumns), into `line` (the
    // caller sets the document's own columns). A value equal to the previous line's is
    // not set again.
    template <typename Row>
    void fill(const Row& row, ReportLine& line) {
        setKey(line.materialKey, line.material, Material, keyAt(row, 1, Material));
        if (m_columns & LineQuery::Depot) setKey(line.depotKey, line.depot, Depot, keyAt(row, 2, Depot));
        setKey(line.unitKey, line.unit, Unit, keyAt(row, 3, Unit));
        int name = -2;  // NULL
        if (const QByteArrayView unitName = row.textOrNull(4); !unitName.isNull()) {
            if (m_lastName.repeats(unitName))
                name = m_lastName.number;
            else {
                name = m_names.idOf(unitName.data(), unitName.size(),
                                    [](QByteArrayView n) { return QString::fromUtf8(n).trimmed(); });
                m_lastName.keep(unitName, name);
            }
        }
        if (name != line.unitNameKey) {
            line.unitName = name == -2 ? QString() : m_names[name];
            line.unitNameKey = name;
        }
        line.amount = row.toDouble(5);
        // Only the wanted columns: the others are NULL, and asking costs as much as reading.
        if (m_columns & LineQuery::Price) line.price = row.toDouble(6);
        if (m_columns & LineQuery::Discount) line.discount = row.toDouble(7);
        if (m_columns & LineQuery::Rate) line.rate = row.isNull(8) ? 1.0 : row.toDouble(8);
        if (m_columns & LineQuery::Gift) line.gift = row.toDouble(9);
        if (m_columns & LineQuery::Row) line.row = row.toInt(10);
        if (m_columns & LineQuery::Expiry) line.expiry = dateAt(row, 11);
    }

    void setKey(int& have, Guid& guid, Kind kind, int number) {
        if (number == have) return;
        have = number;
        guid = key(kind, number);
    }

private:
    static constexpr std::size_t kColumns = 16;
    Database& m_db;
    unsigned m_columns;
    TextCache<Guid> m_keys[kKinds];
    TextCache<QString> m_names;
    TextCache<QDate> m_dates;
    Last m_lastKey[kKinds], m_lastDate[kColumns], m_lastName;
};

// The documents meeting a condition by their key's text, as the lines hold it.
struct Headers {
    struct Header {
        Guid guid, counterparty;
        int counterpartyKey = -1;  // the counterparty's key number in the reader
        int typef = 0, num = 0;
        QDate date;
    };
    TextTable keys;
    std::vector<Header> list;

    void read(LineReader& reader, const QString& condition, const QVariantList& params) {
        reader.run(QStringLiteral("SELECT a.guid, a.cguid, a.typef, a.num, a.chdate FROM Au00 a WHERE ") + condition,
                   params, [&](const auto& row) {
                       const QByteArrayView text = row.text(0);
                       Header h;
                       h.guid = Guid::fromLatin1(text);
                       h.counterpartyKey = reader.keyAt(row, 1, LineReader::Counterparty);
                       h.counterparty = reader.key(LineReader::Counterparty, h.counterpartyKey);
                       h.typef = row.toInt(2);
                       h.num = row.toInt(3);
                       h.date = reader.dateAt(row, 4);
                       bool added = false;
                       const int at = keys.insert(text.data(), text.size(), added);
                       if (added)
                           list.push_back(h);
                       else
                           list[std::size_t(at)] = h;
                   });
    }
    template <typename Row>
    int find(const Row& row) {
        const QByteArrayView text = row.text(0);
        if (last.repeats(text)) return last.number;
        const int found = keys.find(text.data(), text.size());
        last.keep(text, found);
        return found;
    }
    LineReader::Last last;
    // The keys' texts in chunks of statement parameters.
    QList<QVariantList> chunks(qsizetype size) const {
        QList<QVariantList> out;
        for (int i = 0; i < keys.count(); ++i) {
            if (i % size == 0) out.append(QVariantList());
            const QByteArrayView t = keys.text(i);
            out.last() << QString::fromUtf8(t.data(), t.size());
        }
        return out;
    }
};

}  // namespace

void readLines(Database& db, const LineQuery& query, const std::function<void(const ReportLine&)>& each) {
    ReportLine line;
    LineReader reader(db, query.columns);
    // The engine joins the lines to their documents; the document's columns follow the
    // line's (12-15).
    auto joined = [&] {
        reader.run(QStringLiteral("SELECT ") + lineColumns(query.columns) +
                       QStringLiteral(", a.cguid, a.typef, a.num, a.chdate FROM Au00 a JOIN pu00 p ON p.pguid = a.guid "
                                      "WHERE a.ch = 1") +
                       where(query.documents) + where(query.lines),
                   query.documentParams + query.lineParams, [&](const auto& row) {
                       const int document = reader.keyAt(row, 0, LineReader::Document);
                       reader.fill(row, line);
                       if (document != line.documentKey) {
                           reader.setKey(line.documentKey, line.document, LineReader::Document, document);
                           line.counterparty = reader.key(LineReader::Counterparty,
                                                          reader.keyAt(row, 12, LineReader::Counterparty));
                           line.typef = row.toInt(13);
                           line.docnum = row.toInt(14);
                           line.date = reader.dateAt(row, 15);
                       }
                       each(line);
                   });
    };
    if (query.fewLines && !query.lines.isEmpty()) {
        joined();
        return;
    }
    Headers headers;
    headers.read(reader, QStringLiteral("a.ch = 1") + where(query.documents), query.documentParams);
    if (headers.list.empty()) return;
    // Most of the documents: one plain pass over the lines (with their own condition),
    // joined to the documents in memory; a join costs the engine more than the lines
    // read for nothing (on SQLite a join on the text keys costs seconds per million).
    // PostgreSQL joins the lines of a few documents.
    const bool most = qint64(headers.list.size()) * 4 >= documentCount(db);
    if (db.engine() != Engine::Sqlite && !most) {
        joined();
        return;
    }
    auto emitRow = [&](const auto& row) {
        const int d = headers.find(row);
        if (d < 0) return;
        reader.fill(row, line);
        if (d != line.documentKey) {
            const Headers::Header& h = headers.list[std::size_t(d)];
            line.documentKey = d;
            line.document = h.guid;
            line.counterparty = h.counterparty;
            line.typef = h.typef;
            line.docnum = h.num;
            line.date = h.date;
        }
        each(line);
    };
    // On SQLite a condition on the lines (a material, a depot) is served by the lines'
    // own index and a few documents by their keys.
    const QString columns = QStringLiteral("SELECT ") + lineColumns(query.columns) + QStringLiteral(" FROM pu00 p");
    if (most || !query.lines.isEmpty()) {
        reader.run(columns + QStringLiteral(" WHERE 1 = 1") + where(query.lines), query.lineParams, emitRow);
        return;
    }
    constexpr qsizetype kChunk = 400;
    for (const QVariantList& chunk : headers.chunks(kChunk))
        reader.run(columns + QStringLiteral(" WHERE p.pguid IN (%1)").arg(marks(chunk.size())), chunk, emitRow);
}

QHash<Guid, double> strictQuantities(Database& db, const LineQuery& query, const QList<MaterialInfo>& materials,
                                     const QHash<Guid, qsizetype>& index, bool unlisted) {
    // Each material resolved once per key number; the sums live in nodes that stay put.
    struct Known {
        bool resolved = false;
        const MaterialUnits* units = nullptr;
        double* sum = nullptr;
        FactorMemo factor;
    };
    std::vector<Known> known;
    std::unordered_map<Guid, double> sums;
    LineQuery quantities = query;
    quantities.columns = 0;
    readLines(db, quantities, [&](const ReportLine& line) {
        Known scratch;
        Known* k = &materialSlot(known, line, scratch);
        if (!k->resolved) {
            const auto m = index.constFind(line.material);
            k->units = m == index.constEnd() ? nullptr : &materials[*m].units;
            if (k->units || unlisted) k->sum = &sums[line.material];
            k->resolved = true;
        }
        if (k->sum) *k->sum += line.amount * *k->factor.of(line, [&] { return strictFactor(k->units, line.unit); });
    });
    QHash<Guid, double> out;
    out.reserve(qsizetype(sums.size()));
    for (const auto& [material, sum] : sums) out.insert(material, sum);
    return out;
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
    LineReader reader(db);
    // Each pair once, by its key numbers: a supplier's lines repeat his materials.
    // NULL keys (-1) take the first place of their kind.
    std::vector<std::vector<bool>> seen;  // by counterparty, by material
    auto emit = [&](int counterparty, int material) {
        const std::size_t c = std::size_t(counterparty + 1), m = std::size_t(material + 1);
        if (c >= seen.size()) seen.resize(c + 1);
        std::vector<bool>& mine = seen[c];
        if (m >= mine.size()) mine.resize(std::max(m + 1, mine.size() * 2), false);
        if (mine[m]) return;
        mine[m] = true;
        each(reader.key(LineReader::Counterparty, counterparty), reader.key(LineReader::Material, material));
    };
    if (db.engine() != Engine::Sqlite) {
        reader.run(QStringLiteral("SELECT DISTINCT p.matguid, a.cguid FROM Au00 a JOIN pu00 p ON p.pguid = a.guid "
                                  "WHERE ") + documents,
                   params, [&](const auto& row) {
                       emit(reader.keyAt(row, 1, LineReader::Counterparty), reader.keyAt(row, 0, LineReader::Material));
                   });
        return;
    }
    Headers headers;
    headers.read(reader, documents, params);
    if (headers.list.empty()) return;
    auto emitRow = [&](const auto& row) {
        const int d = headers.find(row);
        if (d >= 0) emit(headers.list[std::size_t(d)].counterpartyKey, reader.keyAt(row, 1, LineReader::Material));
    };
    // A few documents by their keys, many by one plain pass over the lines.
    if (qint64(headers.list.size()) * 4 >= documentCount(db)) {
        reader.run(QStringLiteral("SELECT p.pguid, p.matguid FROM pu00 p"), {}, emitRow);
        return;
    }
    constexpr qsizetype kChunk = 400;
    for (const QVariantList& chunk : headers.chunks(kChunk))
        reader.run(QStringLiteral("SELECT p.pguid, p.matguid FROM pu00 p WHERE p.pguid IN (%1)").arg(marks(chunk.size())),
                   chunk, emitRow);
}

}  // namespace tavrix::reports
