#pragma once

// Statements run through PostgreSQL's own client library, rows fetched in large batches.
// The query layer hands a streamed result over one row at a time, each value turned
// into a QVariant and its text into UTF-16: over a million rows that costs more than
// the server's work. The readers of every line (reports) use this on PostgreSQL, as
// they use eachSqliteRow on the embedded database. Only for reading; writes go through
// Database.
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariantList>

#include <functional>

struct pg_result;

namespace tavrix {

class Database;

// One row of a result, valid during the call that hands it over. Values are the
// server's text: numbers are read from it without a copy.
class PgRow {
public:
    PgRow(const pg_result* result, int row) : m_result(result), m_row(row) {}
    bool isNull(int column) const;
    // The column's text without a copy; empty for NULL.
    QByteArrayView text(int column) const;
    // The same, with null data for NULL.
    QByteArrayView textOrNull(int column) const { return isNull(column) ? QByteArrayView() : text(column); }
    // 0 for NULL or text that is not a number.
    qint64 toLongLong(int column) const;
    int toInt(int column) const { return int(toLongLong(column)); }
    double toDouble(int column) const;
    // A date or time stamp's day; invalid for NULL.
    QDate toDate(int column) const;

private:
    const pg_result* m_result;
    int m_row;
};

// Runs `sql` with `params` bound (as text; dates as yyyy-MM-dd) on the PostgreSQL
// connection of `db` and hands each row over. The rows come through a cursor in the
// current transaction, or in a read-only snapshot held for the call when there is none.
// The next batch is on its way while `each` works, so `each` runs no statement on the
// connection, and no streamed query (Database::stream) may be open on it. Throws
// DbError when the server refuses the statement.
void eachPgRow(Database& db, const QString& sql, const QVariantList& params,
               const std::function<void(const PgRow&)>& each);

}  // namespace tavrix
