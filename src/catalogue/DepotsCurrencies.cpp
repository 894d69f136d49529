/*
 * Supplies the depot card's settings to the shared numbered-card store and keeps the currency grid
 * in Currency00. list reads the currency rows by num. save checks every rate before anything is
 * written, then updates or inserts row by row in one transaction. referenceRate reads the rate
 * stored at num 1.
 */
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
QString numberNotWhole() {
    return tr("رقم المستودع يجب أن يكون عدداً صحيحاً");
}
QString deletedMeanwhile() {
    return tr("لم يعد هذا المستودع موجوداً: ربما حذفه مستخدم آخر");
}
}  // namespace depotMessages

const NumberedCardKind& depotCards() {
    namespace msg = depotMessages;
    // Built once on first call and shared by every DepotStore.
    static const NumberedCardKind kind{.table = "Depot00",
                                       .numberColumn = "num",
                                       .nameColumn = "dname",
                                       .lock = CatalogueTable::Depots,
                                       .numberMissing = msg::numberMissing,
                                       .nameMissing = msg::nameMissing,
                                       .numberExists = msg::numberExists,
                                       .numberNotWhole = msg::numberNotWhole,
                                       .deletedMeanwhile = msg::deletedMeanwhile};
    return kind;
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
    // rates stays index-aligned with rows: an empty unsaved row still adds a placeholder, so
    // rates[i] below always belongs to rows[i].
    QList<double> rates;
    for (const CurrencyRow& r : rows) {
        if (r.guid.isNull() && r.name.trimmed().isEmpty()) {  // an empty row is not written
            rates << 1.0;
            continue;
        }
        const auto rate = parseRate(r.rate);
        // The message names the grid row number the row carries, not its index in the list.
        if (!rate)
            throw UserError(QCoreApplication::translate("CurrencyStore",
                                                        "القيمة في السطر %1 ليست رقماً: ادخل أرقاماً "
                                                        "ونقطة عشرية واحدة فقط")
                                .arg(r.row));
        rates << *rate;
    }
    // Every rate was parsed above, so a bad one throws before this transaction opens.
    writeTransaction(m_db, [&] {
        QSqlQuery update = m_db.prepare(
            QStringLiteral("UPDATE Currency00 SET curname = ?, BalLEB = ? WHERE guid = ?"));
        QSqlQuery insert = m_db.prepare(
            QStringLiteral("INSERT INTO Currency00(curname, BalLEB, num) VALUES(?, ?, ?)"));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const CurrencyRow& r = rows[i];
            // A saved row is updated even when its name was cleared. An unsaved row is inserted
            // only when it has a name, and takes its grid row as num.
            if (!r.guid.isNull())
                m_db.run(update, {r.name.trimmed(), rates[i], r.guid});
            else if (!r.name.trimmed().isEmpty())
                m_db.run(insert, {r.name.trimmed(), rates[i], r.row});
        }
    });
}

std::optional<double> CurrencyStore::referenceRate() {
    // With several rows at num 1, the one with the lowest key gives the rate.
    const QVariant rate = m_db.scalar(
        QStringLiteral("SELECT BalLEB FROM Currency00 WHERE num = 1 ORDER BY guid LIMIT 1"));
    if (rate.isNull()) return std::nullopt;
    return rate.toDouble();
}

}  // namespace tavrix::catalogue
