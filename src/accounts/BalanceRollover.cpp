/*
 * Carries balances into a new period. It checks the permission and writes a backup first. In one
 * write transaction it reads every account balance, the cash box net and the stock per material
 * and depot. It writes the balances as opening amounts and deletes the movement tables, keeping
 * pending orders and undelivered repair cards. It then inserts one cash opening row and an
 * opening-stock invoice. Progress goes 0 to 10 for the backup, then 50, 75, 90 and 100. Errors
 * from both steps are rethrown as UserError with a leading message.
 */
#include "accounts/BalanceRollover.h"

#include "accounts/AccountBalance.h"
#include "accounts/CashBox.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/InputLimits.h"
#include "core/Permissions.h"
#include "core/PrivateFiles.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "core/Users.h"
#include "safety/Backup.h"
#include "trading/InvoiceStore.h"
#include "trading/StockMoves.h"
#include "trading/StockQuantity.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <map>

namespace tavrix {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("BalanceRollover", text); }

// The progress callback is optional.
void report(const BalanceRollover::Progress& progress, int percent) {
    if (progress) progress(percent);
}

}  // namespace

namespace rollover_messages {
QString backupFailed() { return tr("تعذر أخذ النسخة الاحتياطية فلم يتم تدوير الارصدة"); }
QString failed() { return tr("حدث خطأ أثناء الترصيد"); }
}  // namespace rollover_messages

QString BalanceRollover::backupName(const QDate& date) {
    return tr("تدوير ارصدة بتاريخ ") + safety::dayWeekYear(date);
}

RolloverResult BalanceRollover::run(const QDate& date, const User& user, const Progress& progress) {
    if (!user.permissions.has(Permission::BalanceRollover))
        throw UserError(tr("لا تملك صلاحية تدوير الارصدة"));
    RolloverResult result;
    report(progress, 0);
    try {
        createPrivateFolder(m_backupFolder);
        result.backupFile = safety::freeFileName(m_backupFolder, backupName(date));
        // Backup progress 0 to 100 is scaled to 0 to 10.
        safety::writeBackup(m_db, result.backupFile, [&](int p) { report(progress, p / 10); });
    } catch (const UserError& e) {
        // A failed backup ends the run before the transaction starts.
        throw UserError(rollover_messages::backupFailed() + u'\n' + e.message());
    }
    report(progress, 10);
    try {
        writeTransaction(m_db, [&] {
            // The locks are taken before any figure is read.
            lockDocumentNumbers(m_db, 0);
            lockDocumentNumbers(m_db, 1);
            holdTransactionLock(m_db, LockClass::TransferNumbers, 0);
            // On PostgreSQL, SHARE ROW EXCLUSIVE blocks other sessions' writes to these tables
            // until the transaction ends.
            if (m_db.engine() == Engine::Postgresql)
                m_db.execDirect(QStringLiteral(
                    "LOCK TABLE Au00, pu00, Au00Trans, pu00Trans, MaterialAmounts00, PayT00, UpBox00, "
                    "Sundres_Pay00, Customer00 IN SHARE ROW EXCLUSIVE MODE"));

            // Every figure is read before anything is deleted.
            std::map<Guid, double> opening;
            for (AccountKind kind : {AccountKind::Supplier, AccountKind::Customer}) {
                const QHash<Guid, AccountBalance> all = AccountBalances(m_db).balancesOfKind(kind);
                // Stored rounded; the ordered map sets them in key order.
                for (auto it = all.cbegin(); it != all.cend(); ++it) opening[it.key()] = it.value().rounded();
            }
            report(progress, 50);
            CashBox box(m_db);
            // The range from the cash box epoch to the last representable day takes in every flow;
            // cash is received less paid plus the net of the adjustments.
            const CashFlows flows = box.flows(cashBoxEpoch(), QDate(9999, 12, 31));
            result.cash = flows.received() - flows.paid() + box.allAdjustments().net;
            StockFilter withGifts;
            // Gifts count, so gift stock is carried too.
            withGifts.gifts = true;
            const QHash<MaterialDepot, double> stockQuantities = StockQuantities(m_db).byMaterialAndDepot(withGifts);
            std::map<MaterialDepot, double> stock;
            for (auto it = stockQuantities.cbegin(); it != stockQuantities.cend(); ++it)
                if (it.value() != 0 && !it.key().first.isNone() && !it.key().second.isNone())
                    stock[it.key()] = it.value();
            // Checked before the first UPDATE, so an oversized stock changes nothing.
            if (qsizetype(stock.size()) > limits::kMaxOpeningStockLines)
                throw UserError(tr("عدد ارصدة المواد في المستودعات (%1) اكبر مما تحمله فاتورة بضاعة اول مدة (%2)")
                                    .arg(stock.size())
                                    .arg(limits::kMaxOpeningStockLines));
            report(progress, 75);

            QSqlQuery setOpening = m_db.prepare(QStringLiteral("UPDATE Customer00 SET AmountTadoer = ? WHERE guid = ?"));
            // One prepared statement is reused for every account.
            for (const auto& [account, amount] : opening) m_db.run(setOpening, {amount, account});
            result.accounts = int(opening.size());

            // The kept-sum triggers would change the stock, purchase and sale sums once per
            // deleted row, most of the rollover's time for a year of lines: off for the
            // deletes, sums rebuilt once.
            KeptSumTriggersOff triggers(m_db);
            // Pending orders (ch 0) are not movements: they stay with their lines.
            m_db.execDirect(QStringLiteral(
                "DELETE FROM pu00 WHERE NOT EXISTS (SELECT 1 FROM Au00 a WHERE a.guid = pu00.pguid AND a.ch = 0)"));
            // A NULL ch is deleted as well; only ch 0 stays.
            m_db.execDirect(QStringLiteral("DELETE FROM Au00 WHERE ch IS NULL OR ch <> 0"));
            // Kept sums of the documents just deleted.
            m_db.execDirect(QStringLiteral(
                "DELETE FROM DocumentSums00 WHERE NOT EXISTS (SELECT 1 FROM Au00 a WHERE a.guid = DocumentSums00.guid)"));
            for (const char* table : {"UpBox00", "Au00Trans", "pu00Trans", "MaterialAmounts00", "PayT00",
                                      "Sundres_Pay00", "Auyear00", "Puyear00", "MaterialAmounts00year"})
                m_db.execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            // Repair cards of devices still in the workshop (not delivered: WorkStat 3)
            // stay with their works and parts.
            m_db.execDirect(QStringLiteral("DELETE FROM Charges00 WHERE NOT EXISTS (SELECT 1 FROM Conserving00 c "
                                           "WHERE c.guid = Charges00.pguid AND COALESCE(c.WorkStat, 0) <> 3)"));
            m_db.execDirect(QStringLiteral("DELETE FROM ConvPart00 WHERE NOT EXISTS (SELECT 1 FROM Conserving00 c "
                                           "WHERE c.guid = ConvPart00.pguid AND COALESCE(c.WorkStat, 0) <> 3)"));
            // Cards with a NULL WorkStat stay, as do their works and parts, which the two deletes
            // above count as not delivered.
            m_db.execDirect(QStringLiteral("DELETE FROM Conserving00 WHERE WorkStat = 3"));
            // The sums are rebuilt once, after every delete.
            triggers.rebuild();
            report(progress, 90);

            // UpBox00 was emptied above, so this row alone holds the cash carried over.
            m_db.exec(QStringLiteral("INSERT INTO UpBox00(DecOrInc, NowAmount, DateUp, Notes, Amount) "
                                     "VALUES(?, ?, ?, ?, ?)"),
                      {1, 0, date, QString(), result.cash});

            // With no stock no opening-stock invoice is saved.
            if (!stock.empty()) {
                QList<Guid> materials;
                for (const auto& [pair, q] : stock) materials << pair.first;
                const QHash<Guid, MaterialUnits> units = readMaterialUnits(m_db, materials);
                QHash<Guid, double> price1;
                for (QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, price1 FROM mat00")); q.next();)
                    price1.insert(Guid::fromText(q.value(0).toString()), q.value(1).toDouble());
                InvoiceDraft d;
                d.kind = DocumentKind::OpeningStock;
                // The header takes the first key's depot in map order; each line carries its own.
                d.depot = stock.begin()->first.second;
                d.orderDate = d.validDate = d.date = date;
                int row = 0;
                for (const auto& [pair, quantity] : stock) {
                    InvoiceLine l;
                    l.row = ++row;
                    l.material = pair.first;
                    l.unit = units.value(pair.first).u1;
                    l.amount = quantity;
                    // A material missing from mat00 gets price 0.
                    l.price = price1.value(pair.first);
                    l.depot = pair.second;
                    d.lines << l;
                }
                const SavedInvoice saved = InvoiceStore(m_db).save(d, user.guid);
                result.openingStock = saved.guid;
                result.openingLines = row;
            }
        });
    } catch (const UserError& e) {
        throw UserError(rollover_messages::failed() + u'\n' + e.message());
    } catch (const DbError& e) {
        // Database errors are reported the same way as user errors.
        throw UserError(rollover_messages::failed() + u'\n' + e.message());
    }
    report(progress, 100);
    return result;
}

}  // namespace tavrix
