/*
 * Writes document lines to pu00 using statements the connection keeps, inside the caller's unit of
 * work. values() lays a DocumentLineRow out as twelve column values. insertAll appends the
 * document key to each row and sends the rows in batches, and update appends the line key for its
 * WHERE clause, so both statements depend on that one order. insert is insertAll with a single
 * line.
 */
#include "trading/DocumentLines.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/ValueRows.h"

#include <algorithm>

namespace tavrix {

namespace {

// Text bound as text: an empty value is stored as '' rather than NULL.
QVariant text(const QString& s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }

// This order is the column order of both the INSERT list and the UPDATE SET list: moving one entry
// means moving the matching column in both statements.
QVariantList values(const DocumentLineRow& l) {
    return {l.material,
            l.amount,
            l.price,
            text(l.unitName),
            l.discount,
            l.depot,
            l.currency.isNull() ? Guid::zero() : l.currency,
            l.num,
            l.rate,
            l.validity.isValid() ? l.validity : noDate(),
            l.gift,
            l.unit};
}

}  // namespace

void DocumentLineWriter::insert(const Guid& document, const DocumentLineRow& line) { insertAll(document, {line}); }

void DocumentLineWriter::insertAll(const Guid& document, const QList<DocumentLineRow>& lines) {
    // 13 parameters a row: 64 rows stay far below every engine's parameter limit.
    for (qsizetype from = 0; from < lines.size(); from += kValueRowsPerStatement) {
        // The last batch takes what is left: at 64 rows a statement, 150 lines go as 64, 64 and
        // 22. An empty list runs no statement at all.
        const qsizetype count = std::min(kValueRowsPerStatement, lines.size() - from);
        QVariantList params;
        params.reserve(count * 13);
        // The document key goes last in each row, where pguid stands in the column list.
        for (qsizetype i = 0; i < count; ++i) params << values(lines[from + i]) << QVariant(document);
        m_db.run(m_db.kept(QStringLiteral("INSERT INTO pu00(matguid, amount, price, nunit, bdisc, depGuid, guidcurr, num, "
                                          "currval, vald, geft, unitguid, pguid) VALUES ") +
                           valueRows(count, 13)),
                 params);
    }
}

void DocumentLineWriter::update(const Guid& line, const DocumentLineRow& row) {
    QVariantList params = values(row);
    // The line key goes after the twelve values, matching the WHERE guid = ? at the end of the
    // statement.
    params << line;
    m_db.run(m_db.kept(QStringLiteral(
                 "UPDATE pu00 SET matguid = ?, amount = ?, price = ?, nunit = ?, bdisc = ?, depGuid = ?, "
                 "guidcurr = ?, num = ?, currval = ?, vald = ?, geft = ?, unitguid = ? WHERE guid = ?")),
             params);
}

void DocumentLineWriter::remove(const Guid& line) {
    m_db.run(m_db.kept(QStringLiteral("DELETE FROM pu00 WHERE guid = ?")), {line});
}

}  // namespace tavrix
