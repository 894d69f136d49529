/*
 * Runs read statements directly through SQLite: eachSqliteRow prepares, binds and steps the
 * statement and passes each row to a callback. sqliteText and SqliteRow read columns of that
 * current row, and toDate takes the day from a stored date or time stamp.
 */
#include "core/SqliteRows.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/Numbers.h"

#include <QDate>
#include <QSqlDriver>

#include <algorithm>
#include <memory>

namespace tavrix {

void eachSqliteRow(Database& db, const QString& sql, const QVariantList& params,
                   const std::function<void(sqlite3_stmt*)>& each) {
    // The Qt driver's handle is a QVariant holding the sqlite3 pointer; its data is read as that
    // pointer.
    sqlite3* handle = *static_cast<sqlite3* const*>(db.handle().driver()->handle().data());
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)) + u'\n' + sql);
    // The statement is finalized on every exit, including an exception thrown by the callback.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    QList<QByteArray> kept;  // bound texts live until the statement ends
    kept.reserve(params.size());
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        if (v.isNull())
            sqlite3_bind_null(st, i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i + 1, v.toDouble());
        else {
            // Anything other than a whole number or decimal, bools included, is bound as text
            // through toString; a date goes in its yyyy-MM-dd form.
            kept << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString()).toUtf8();
            sqlite3_bind_text(st, i + 1, kept.last().constData(), int(kept.last().size()), SQLITE_STATIC);
        }
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) each(st);
    if (rc != SQLITE_DONE) throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)) + u'\n' + sql);
}

QByteArray sqliteText(sqlite3_stmt* row, int column) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                                   sqlite3_column_bytes(row, column));
}

QDate SqliteRow::toDate(int c) const {
    if (isNull(c)) return {};
    const QByteArrayView t = text(c);
    // The first ten characters are the yyyy-MM-dd day, so a "yyyy-MM-dd hh:mm:ss" stamp yields
    // only its date; shorter text is passed whole.
    return parseDate(QString::fromLatin1(t.first(std::min<qsizetype>(10, t.size()))));
}

}  // namespace tavrix
