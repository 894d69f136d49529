#pragma once

#include "core/Guid.h"

#include <QDate>
#include <QString>

#include <functional>

namespace tavrix {

class Database;
struct User;

// What a rollover did.
struct RolloverResult {
    QString backupFile;    // the verified backup taken first
    int accounts = 0;      // customers and suppliers given their opening balance
    double cash = 0;       // the cash box carried into the UpBox00 row
    Guid openingStock;     // the opening-stock document that carries the stock (null: none)
    int openingLines = 0;
};

// The yearly balance rollover. First a verified backup in BackUp/ named
// "تدوير ارصدة بتاريخ d-w-y" (never over an existing file; a failed backup stops
// everything). Then one unit of work, with the numbering locks taken and the movement
// tables locked so no save slips in between its reads and deletes: every account's
// balance (3 decimals) into AmountTadoer; the cash box's balance, counting every flow
// that is deleted whatever its date; the computed stock quantity with gifts per
// material and depot; the movements deleted (documents and their lines except pending
// orders, transfers, stock balances, payments, cash adjustments, sundry expenses, the
// delivered repair cards with their works and parts, the year tables); the UpBox00 row
// (1, 0, the day, "", the balance); the stock carried as one opening-stock document of
// that day through InvoiceStore (a line per pair with a non-zero quantity, unit 1, price
// price1), which also refills MaterialAmounts00. Any failure rolls all of it back:
// UserError "حدث خطأ أثناء الترصيد" and the reason.
class BalanceRollover {
public:
    using Progress = std::function<void(int)>;
    BalanceRollover(Database& db, QString backupFolder) : m_db(db), m_backupFolder(std::move(backupFolder)) {}

    RolloverResult run(const QDate& date, const User& user, const Progress& progress = {});

    // "تدوير ارصدة بتاريخ " and day-ISO week-year.
    static QString backupName(const QDate& date);

private:
    Database& m_db;
    QString m_backupFolder;
};

namespace rollover_messages {
QString backupFailed();  // "تعذر أخذ النسخة الاحتياطية فلم يتم تدوير الارصدة"
QString failed();        // "حدث خطأ أثناء الترصيد"
}  // namespace rollover_messages

}  // namespace tavrix
