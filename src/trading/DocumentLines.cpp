#include "trading/DocumentLines.h"

#include "core/Database.h"
#include "core/Numbers.h"

namespace tavrix {

namespace {

// Text bound as text: an empty value is stored as '' rather than NULL.
QVariant text(const QString& s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }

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

void DocumentLineWriter::insert(const Guid& document, const DocumentLineRow& line) {
    if (!m_insert)
        m_insert = m_db.prepare(QStringLiteral(
            "INSERT INTO pu00(matguid, amount, price, nunit, bdisc, depGuid, guidcurr, num, currval, "
            "vald, geft, unitguid, pguid) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QVariantList params = values(line);
    params << document;
    m_db.run(*m_insert, params);
}

void DocumentLineWriter::update(const Guid& line, const DocumentLineRow& row) {
    if (!m_update)
        m_update = m_db.prepare(QStringLiteral(
            "UPDATE pu00 SET matguid = ?, amount = ?, price = ?, nunit = ?, bdisc = ?, depGuid = ?, "
            "guidcurr = ?, num = ?, currval = ?, vald = ?, geft = ?, unitguid = ? WHERE guid = ?"));
    QVariantList params = values(row);
    params << line;
    m_db.run(*m_update, params);
}

void DocumentLineWriter::remove(const Guid& line) {
    if (!m_delete) m_delete = m_db.prepare(QStringLiteral("DELETE FROM pu00 WHERE guid = ?"));
    m_db.run(*m_delete, {line});
}

}  // namespace tavrix
