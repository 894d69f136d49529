#include "core/PgRows.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/Transaction.h"

#include <QDate>
#include <QScopeGuard>
#include <QSqlDriver>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <memory>
#include <optional>
#include <vector>

#include <libpq-fe.h>

namespace tavrix {

namespace {

// Rows a FETCH brings at a time: large enough that the round trips do not count, small
// enough that a batch stays a few megabytes.
constexpr int kBatch = 10000;

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

Result execute(PGconn* conn, const QByteArray& sql, const std::vector<const char*>& values = {}) {
    return Result(PQexecParams(conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0),
                  PQclear);
}

DbError failure(PGconn* conn, const QString& sql) {
    return DbError(QString::fromUtf8(PQerrorMessage(conn)).trimmed() + u'\n' + sql);
}

// The statement with its `?` marks numbered as the server wants them ($1, $2, ...); a
// mark inside a quoted text or name is left alone.
QByteArray numberedMarks(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    QByteArray out;
    out.reserve(text.size() + 16);
    char quote = 0;
    int mark = 0;
    for (const char c : text) {
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++mark);
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

bool PgRow::isNull(int column) const { return PQgetisnull(m_result, m_row, column) != 0; }

QByteArrayView PgRow::text(int column) const {
    return QByteArrayView(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}

qint64 PgRow::toLongLong(int column) const {
    const QByteArrayView t = text(column);
    qint64 value = 0;
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

double PgRow::toDouble(int column) const {
    const QByteArrayView t = text(column);
    double value = 0;
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

QDate PgRow::toDate(int column) const {
    if (isNull(column)) return {};
    const QByteArrayView t = text(column);
    return parseDate(QString::fromLatin1(t.first(std::min<qsizetype>(10, t.size()))));
}

void eachPgRow(Database& db, const QString& sql, const QVariantList& params,
               const std::function<void(const PgRow&)>& each) {
    // A cursor lives in a transaction: without the caller's, one is held for the call.
    std::optional<ReadSnapshot> snapshot;
    if (db.transactionDepth() == 0) snapshot.emplace(db);
    PGconn* conn = *static_cast<PGconn* const*>(db.handle().driver()->handle().data());

    std::vector<QByteArray> texts;
    texts.reserve(std::size_t(params.size()));
    std::vector<const char*> values;
    for (const QVariant& v : params) {
        if (v.isNull()) {
            values.push_back(nullptr);
            continue;
        }
        texts.push_back((v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString()).toUtf8());
        values.push_back(texts.back().constData());
    }
    // Each call its own name: `each` may read through another cursor meanwhile.
    static std::atomic<int> serial{0};
    const QByteArray cursor = "tavrix_rows_" + QByteArray::number(++serial);
    if (Result declared = execute(conn, "DECLARE " + cursor + " NO SCROLL CURSOR FOR " + numberedMarks(sql), values);
        PQresultStatus(declared.get()) != PGRES_COMMAND_OK)
        throw failure(conn, sql);
    // The next batch is asked for before this one is handed over, so that the server
    // reads it while the caller works.
    const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(kBatch) + " FROM " + cursor;
    bool asked = false;
    auto ask = [&] {
        if (PQsendQuery(conn, fetch.constData()) != 1) throw failure(conn, sql);
        asked = true;
    };
    // The answer to the batch asked for; the connection is free again after it.
    auto answer = [&] {
        Result batch(PQgetResult(conn), PQclear);
        while (PGresult* more = PQgetResult(conn)) PQclear(more);
        asked = false;
        return batch;
    };
    // On leaving early, a batch still on its way is taken and dropped. After a failure
    // the transaction refuses every statement until it ends: the cursor goes with it,
    // and closing it would only say so.
    const auto close = qScopeGuard([&] {
        if (asked) answer();
        if (PQtransactionStatus(conn) == PQTRANS_INTRANS) execute(conn, "CLOSE " + cursor);
    });
    ask();
    for (;;) {
        const Result batch = answer();
        if (PQresultStatus(batch.get()) != PGRES_TUPLES_OK) throw failure(conn, sql);
        const int rows = PQntuples(batch.get());
        if (rows == kBatch) ask();
        for (int row = 0; row < rows; ++row) each(PgRow(batch.get(), row));
        if (rows < kBatch) break;
    }
}

}  // namespace tavrix
