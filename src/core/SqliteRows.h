#pragma once

// Statements run through SQLite's own interface, row by row. A plain pass over a
// million rows costs a fraction of what the query layer's copies of every value cost,
// so the readers of every line (reports, the data check) use it on the embedded
// database. Only for reading; writes go through Database.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariantList>

#include <functional>

#include <sqlite3.h>

namespace tavrix {

class Database;

// Runs `sql` with `params` bound (whole numbers, decimals, dates as yyyy-MM-dd, the rest
// as text) on the SQLite connection of `db` and hands each row over as the statement,
// valid during the call. Throws DbError when SQLite refuses the statement or a step.
void eachSqliteRow(Database& db, const QString& sql, const QVariantList& params,
                   const std::function<void(sqlite3_stmt*)>& each);

// A column's text without a copy, valid while the row is; null for a NULL value.
QByteArray sqliteText(sqlite3_stmt* row, int column);

// A row of the statement read with the same calls as PgRow reads PostgreSQL's, so that a
// reader serves both engines (eachEngineRow).
struct SqliteRow {
    sqlite3_stmt* st;
    bool isNull(int c) const { return sqlite3_column_type(st, c) == SQLITE_NULL; }
    // The column's text as SQLite holds it (null data for NULL), valid while the row is.
    QByteArrayView text(int c) const {
        const char* data = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return QByteArrayView(data, data ? sqlite3_column_bytes(st, c) : 0);
    }
    // The same in one call less (SQLite hands no text for NULL): for readers of a million
    // rows, where each call of SQLite's costs about as much as reading the value.
    QByteArrayView textOrNull(int c) const { return text(c); }
    int toInt(int c) const { return sqlite3_column_int(st, c); }
    qint64 toLongLong(int c) const { return sqlite3_column_int64(st, c); }
    double toDouble(int c) const { return sqlite3_column_double(st, c); }
    // A date or time stamp's day; invalid for NULL.
    QDate toDate(int c) const;
};

}  // namespace tavrix
