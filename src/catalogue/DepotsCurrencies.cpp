#include "catalogue/DepotsCurrencies.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/UserError.h"

namespace tavrix::catalogue {

namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("DepotStore", text);
}
}  // namespace

namespace depotMessages {
QString numberMissing() {
    return tr("ادخل رقم المستودع");
}
QString nameMissing() {
    return tr("ادخل اسم المستودع");
}
QString numberExists() {
    return tr("This Number Is Existing");
}
}  // namespace depotMessages

int DepotStore::nextNumber() {
    return m_db.nextNumber(QStringLiteral("Depot00"), QStringLiteral("nnum"));
}

DepotDraft DepotStore::newDraft() {
    DepotDraft d;
    d.number = QString::number(nextNumber());
    return d;
}

std::optional<DepotDraft> DepotStore::load(const Guid& guid) {
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT guid, num, dname, notes FROM Depot00 WHERE guid = ?"), {guid});
    if (!q.next()) return std::nullopt;
    DepotDraft d;
    d.guid = Guid::fromText(q.value(0).toString());
    d.number = q.value(1).toString().trimmed();
    d.loadedNumber = d.number;
    d.name = q.value(2).toString().trimmed();
    d.notes = q.value(3).toString().trimmed();
    return d;
}

std::optional<DepotDraft> DepotStore::loadByNumber(const QString& number) {
    const QVariant guid = m_db.scalar(
        QStringLiteral("SELECT guid FROM Depot00 WHERE num = ? ORDER BY nnum, guid LIMIT 1"),
        {number.trimmed()});
    if (guid.isNull()) return std::nullopt;
    return load(Guid::fromText(guid.toString()));
}

std::optional<Guid> DepotStore::step(Step step, const DepotDraft* current) {
    std::optional<CardPosition> position;
    if (current && !current->guid.isNull()) {
        const QVariant nnum =
            m_db.scalar(QStringLiteral("SELECT nnum FROM Depot00 WHERE guid = ?"), {current->guid});
        if (!nnum.isNull()) position = CardPosition{nnum.toInt(), current->guid};
    }
    return stepThrough(m_db, QStringLiteral("Depot00"), QStringLiteral("nnum"), {}, {}, step,
                       position);
}

Guid DepotStore::save(const DepotDraft& d) {
    namespace msg = depotMessages;
    const QString number = d.number.trimmed();
    if (number.isEmpty()) throw UserError(msg::numberMissing());
    if (d.name.trimmed().isEmpty()) throw UserError(msg::nameMissing());
    const auto nnum = parseWholeNumber(number);
    if (!nnum) throw UserError(tr("رقم المستودع يجب أن يكون عدداً صحيحاً"));
    return writeTransaction(m_db, [&] {
        holdTransactionLock(m_db, CatalogueTable::Depots);
        if (!d.guid.isNull()) {
            if (!m_db.scalar(
                         QStringLiteral("SELECT 1 FROM Depot00 WHERE num = ? AND num <> ? LIMIT 1"),
                         {number, d.loadedNumber.trimmed()})
                     .isNull())
                throw UserError(msg::numberExists());
            QSqlQuery q = m_db.exec(
                QStringLiteral(
                    "UPDATE Depot00 SET dname = ?, num = ?, notes = ?, nnum = ? WHERE guid = ?"),
                {d.name.trimmed(), number, d.notes.trimmed(), *nnum, d.guid});
            if (q.numRowsAffected() == 0)
                throw UserError(tr("لم يعد هذا المستودع موجوداً: ربما حذفه مستخدم آخر"));
            return d.guid;
        }
        if (!m_db.scalar(QStringLiteral("SELECT 1 FROM Depot00 WHERE num = ? LIMIT 1"), {number})
                 .isNull())
            throw UserError(msg::numberExists());
        QSqlQuery q = m_db.exec(
            QStringLiteral(
                "INSERT INTO Depot00(dname, num, notes, nnum) VALUES(?, ?, ?, ?) RETURNING guid"),
            {d.name.trimmed(), number, d.notes.trimmed(), *nnum});
        q.next();
        return Guid::fromText(q.value(0).toString());
    });
}

QList<CurrencyRow> CurrencyStore::list() {
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT num, curname, BalLEB, guid FROM Currency00 ORDER BY num, guid"));
    QList<CurrencyRow> rows;
    while (q.next())
        rows << CurrencyRow{q.value(0).toInt(), q.value(1).toString().trimmed(),
                            formatNumber(q.value(2).toDouble()),
                            Guid::fromText(q.value(3).toString())};
    return rows;
}

void CurrencyStore::save(const QList<CurrencyRow>& rows) {
    QList<double> rates;
    for (const CurrencyRow& r : rows) {
        if (r.guid.isNull() && r.name.trimmed().isEmpty()) {  // an empty row is not written
            rates << 1.0;
            continue;
        }
        const auto rate = parseRate(r.rate);
        if (!rate)
            throw UserError(QCoreApplication::translate("CurrencyStore",
                                                        "القيمة في السطر %1 ليست رقماً: ادخل أرقاماً "
                                                        "ونقطة عشرية واحدة فقط")
                                .arg(r.row));
        rates << *rate;
    }
    writeTransaction(m_db, [&] {
        QSqlQuery update = m_db.prepare(
            QStringLiteral("UPDATE Currency00 SET curname = ?, BalLEB = ? WHERE guid = ?"));
        QSqlQuery insert = m_db.prepare(
            QStringLiteral("INSERT INTO Currency00(curname, BalLEB, num) VALUES(?, ?, ?)"));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const CurrencyRow& r = rows[i];
            if (!r.guid.isNull())
                m_db.run(update, {r.name.trimmed(), rates[i], r.guid});
            else if (!r.name.trimmed().isEmpty())
                m_db.run(insert, {r.name.trimmed(), rates[i], r.row});
        }
    });
}

std::optional<double> CurrencyStore::referenceRate() {
    const QVariant rate = m_db.scalar(
        QStringLiteral("SELECT BalLEB FROM Currency00 WHERE num = 1 ORDER BY guid LIMIT 1"));
    if (rate.isNull()) return std::nullopt;
    return rate.toDouble();
}

}  // namespace tavrix::catalogue
