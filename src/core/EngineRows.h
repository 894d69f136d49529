#pragma once

// Rows of either engine through its own interface (eachSqliteRow, eachPgRow), for the
// readers of many rows that serve both with one piece of code.
#include "core/Database.h"
#include "core/PgRows.h"
#include "core/SqliteRows.h"

namespace tavrix {

// Hands each row of `sql` to `each`, called with a SqliteRow or a PgRow (the same
// calls), valid during the call. The rules of eachSqliteRow and eachPgRow hold.
template <typename Each>
void eachEngineRow(Database& db, const QString& sql, const QVariantList& params, Each&& each) {
    if (db.engine() == Engine::Sqlite)
        eachSqliteRow(db, sql, params, [&](sqlite3_stmt* st) { each(SqliteRow{st}); });
    else
        eachPgRow(db, sql, params, [&](const PgRow& row) { each(row); });
}

}  // namespace tavrix
