#include "reports/ReportLines.h"

#include "core/Database.h"
#include "trading/DocumentKind.h"

#include <QSqlQuery>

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
    Guid counterparty;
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

    QHash<QString, Header> headers;
    {
        QSqlQuery q = db.stream(QStringLiteral("SELECT a.guid, a.cguid, a.typef, a.num, a.chdate FROM Au00 a "
                                               "WHERE a.ch = 1") + where(query.documents),
                                query.documentParams);
        while (q.next()) {
            Header h;
            h.counterparty = Guid::fromText(q.value(1).toString());
            h.typef = q.value(2).toInt();
            h.num = q.value(3).toInt();
            h.date = dateOf(q.value(4));
            headers.insert(q.value(0).toString(), h);
        }
    }
    if (headers.isEmpty()) return;

    auto emit = [&](QSqlQuery& q) {
        while (q.next()) {
            const auto h = headers.constFind(q.value(0).toString());
            if (h == headers.constEnd()) continue;
            line.counterparty = h->counterparty;
            line.typef = h->typef;
            line.docnum = h->num;
            line.date = h->date;
            readLineColumns(q, 0, line);
            each(line);
        }
    };
    // A condition on the lines (a material, a depot) is served by the lines' own index;
    // a few documents by their keys; many documents by one plain pass over the lines.
    constexpr qsizetype kByKeys = 4000;
    if (query.lines.isEmpty() && headers.size() <= kByKeys) {
        const QStringList keys = headers.keys();
        constexpr qsizetype kChunk = 400;
        for (qsizetype from = 0; from < keys.size(); from += kChunk) {
            const QStringList part = keys.mid(from, kChunk);
            QVariantList params;
            for (const QString& k : part) params << k;
            QSqlQuery q = db.stream(QStringLiteral("SELECT ") + kLineColumns +
                                        QStringLiteral(" FROM pu00 p WHERE p.pguid IN (%1)").arg(marks(part.size())),
                                    params);
            emit(q);
        }
        return;
    }
    QSqlQuery q = db.stream(QStringLiteral("SELECT ") + kLineColumns + QStringLiteral(" FROM pu00 p WHERE 1 = 1") +
                                where(query.lines),
                            query.lineParams);
    emit(q);
}

}  // namespace tavrix::reports
