/*
 * Keeps one kind of numbered catalogue card; its table and column names come from the
 * NumberedCardKind and are put into statement templates by sql(). A draft keeps the number as
 * typed. save checks it, turns it into nnum, and writes inside a transaction that holds the kind's
 * lock. nnum is the numeric order that nextNumber, loadByNumber's tie-break and step all use, so
 * the typed text only matters for display and for the duplicate checks.
 */
#include "catalogue/NumberedCards.h"

#include <QSqlQuery>

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/UserError.h"

namespace tavrix::catalogue {

// The statement with the card's table and columns in place of %T, %N and %M.
QString NumberedCardStore::sql(const char* text) const {
    // This is plain text replacement. The names are fixed text of the kind, so they are put into
    // the statement, while every value is bound.
    return QString::fromLatin1(text)
        .replace(QLatin1String("%T"), QLatin1String(m_kind.table))
        .replace(QLatin1String("%N"), QLatin1String(m_kind.numberColumn))
        .replace(QLatin1String("%M"), QLatin1String(m_kind.nameColumn));
}

int NumberedCardStore::nextNumber() {
    return m_db.nextNumber(QLatin1String(m_kind.table), QStringLiteral("nnum"));
}

NumberedCardDraft NumberedCardStore::newDraft() {
    NumberedCardDraft d;
    // The number goes in as text because the draft keeps what the card shows.
    d.number = QString::number(nextNumber());
    return d;
}

std::optional<NumberedCardDraft> NumberedCardStore::load(const Guid& guid) {
    QSqlQuery q = m_db.exec(sql("SELECT guid, %N, %M, notes FROM %T WHERE guid = ?"), {guid});
    if (!q.next()) return std::nullopt;
    NumberedCardDraft d;
    d.guid = Guid::fromText(q.value(0).toString());
    d.number = q.value(1).toString().trimmed();
    // loadedNumber keeps the trimmed number the entry had when loaded, so save can leave the
    // entry's own number out of its duplicate check.
    d.loadedNumber = d.number;
    d.name = q.value(2).toString().trimmed();
    d.notes = q.value(3).toString().trimmed();
    return d;
}

std::optional<NumberedCardDraft> NumberedCardStore::loadByNumber(const QString& number) {
    const QVariant guid =
        m_db.scalar(sql("SELECT guid FROM %T WHERE %N = ? ORDER BY nnum, guid LIMIT 1"),
                    {number.trimmed()});
    if (guid.isNull()) return std::nullopt;
    return load(Guid::fromText(guid.toString()));
}

std::optional<Guid> NumberedCardStore::step(Step step, const NumberedCardDraft* current) {
    std::optional<CardPosition> position;
    if (current && !current->guid.isNull()) {
        // The position comes from the stored nnum, not from the draft's number, which may have
        // been edited without saving. A row deleted meanwhile gives no position, so the step
        // starts as if from a new card.
        const QVariant nnum = m_db.scalar(sql("SELECT nnum FROM %T WHERE guid = ?"), {current->guid});
        if (!nnum.isNull()) position = CardPosition{nnum.toInt(), current->guid};
    }
    // There is no filter, so every row of the table is walked.
    return stepThrough(m_db, QLatin1String(m_kind.table), QStringLiteral("nnum"), {}, {}, step,
                       position);
}

Guid NumberedCardStore::save(const NumberedCardDraft& d) {
    const QString number = d.number.trimmed();
    // The checks run in the card's order (number, then name, then whole number), so the first one
    // that fails gives its message and nothing is written.
    if (number.isEmpty()) throw UserError(m_kind.numberMissing());
    if (d.name.trimmed().isEmpty()) throw UserError(m_kind.nameMissing());
    // A number that does not parse as a whole number is refused here, before the transaction
    // starts.
    const auto nnum = parseWholeNumber(number);
    if (!nnum) throw UserError(m_kind.numberNotWhole());
    return writeTransaction(m_db, [&] {
        holdTransactionLock(m_db, m_kind.lock);
        // A draft with a key is updated in place. Its duplicate check leaves out rows holding the
        // loaded number, so saving with the number unchanged passes.
        if (!d.guid.isNull()) {
            // A renumbered entry may not take another entry's number.
            if (!m_db.scalar(sql("SELECT 1 FROM %T WHERE %N = ? AND %N <> ? LIMIT 1"),
                             {number, d.loadedNumber.trimmed()})
                     .isNull())
                throw UserError(m_kind.numberExists());
            QSqlQuery q = m_db.exec(sql("UPDATE %T SET %M = ?, %N = ?, notes = ?, nnum = ? "
                                        "WHERE guid = ?"),
                                    {d.name.trimmed(), number, d.notes.trimmed(), *nnum, d.guid});
            // When no row is updated, the key is gone: the entry was deleted after it was loaded.
            if (q.numRowsAffected() == 0) throw UserError(m_kind.deletedMeanwhile());
            return d.guid;
        }
        if (!m_db.scalar(sql("SELECT 1 FROM %T WHERE %N = ? LIMIT 1"), {number}).isNull())
            throw UserError(m_kind.numberExists());
        QSqlQuery q = m_db.exec(sql("INSERT INTO %T(%M, %N, notes, nnum) VALUES(?, ?, ?, ?) "
                                    "RETURNING guid"),
                                {d.name.trimmed(), number, d.notes.trimmed(), *nnum});
        // RETURNING gives the new row's key as the only result row.
        q.next();
        return Guid::fromText(q.value(0).toString());
    });
}

}  // namespace tavrix::catalogue
