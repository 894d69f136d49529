#pragma once

// Statements run through SQLite's own interface, row by row. A plain pass over a
// million rows costs a fraction of what the query layer's copies of every value cost,
// so the readers of every line (reports, the data check) use it on the embedded
// database. Only for reading; writes go through Database.
#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <functional>

struct sqlite3_stmt;

namespace tavrix {

class Database;

// Runs `sql` with `params` bound (whole numbers, decimals, dates as yyyy-MM-dd, the rest
// as text) on the SQLite connection of `db` and hands each row over as the statement,
// valid during the call. Throws DbError when SQLite refuses the statement or a step.
void eachSqliteRow(Database& db, const QString& sql, const QVariantList& params,
                   const std::function<void(sqlite3_stmt*)>& each);

// A column's text without a copy, valid while the row is; null for a NULL value.
QByteArray sqliteText(sqlite3_stmt* row, int column);

}  // namespace tavrix
