#include "catalogue/Categories.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/UserError.h"

namespace tavrix::catalogue {

namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("CategoryStore", text);
}
}  // namespace

namespace categoryMessages {
QString numberMissing() {
    return tr("ادخل رقم الصنف");
}
QString nameMissing() {
    return tr("ادخل اسم الصنف");
}
QString numberExists() {
    return tr("This Number Is Existing");
}
QString numberNotWhole() {
    return tr("رقم الصنف يجب أن يكون عدداً صحيحاً");
}
}  // namespace categoryMessages

int CategoryStore::nextNumber() {
    return m_db.nextNumber(QStringLiteral("Category00"), QStringLiteral("nnum"));
}

CategoryDraft CategoryStore::newDraft() {
    CategoryDraft d;
    d.number = QString::number(nextNumber());
    return d;
}

std::optional<CategoryDraft> CategoryStore::load(const Guid& guid) {
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT guid, cnum, cname, notes FROM Category00 WHERE guid = ?"), {guid});
    if (!q.next()) return std::nullopt;
    CategoryDraft d;
    d.guid = Guid::fromText(q.value(0).toString());
    d.number = q.value(1).toString().trimmed();
    d.loadedNumber = d.number;
    d.name = q.value(2).toString().trimmed();
    d.notes = q.value(3).toString().trimmed();
    return d;
}

std::optional<CategoryDraft> CategoryStore::loadByNumber(const QString& number) {
    const QVariant guid = m_db.scalar(
        QStringLiteral("SELECT guid FROM Category00 WHERE cnum = ? ORDER BY nnum, guid LIMIT 1"),
        {number.trimmed()});
    if (guid.isNull()) return std::nullopt;
    return load(Guid::fromText(guid.toString()));
}

std::optional<Guid> CategoryStore::step(Step step, const CategoryDraft* current) {
    std::optional<CardPosition> position;
    if (current && !current->guid.isNull()) {
        const QVariant nnum = m_db.scalar(
            QStringLiteral("SELECT nnum FROM Category00 WHERE guid = ?"), {current->guid});
        if (!nnum.isNull()) position = CardPosition{nnum.toInt(), current->guid};
    }
    return stepThrough(m_db, QStringLiteral("Category00"), QStringLiteral("nnum"), {}, {}, step,
                       position);
}

QList<LookupRow> CategoryStore::list() {
    return readLookupRows(
        m_db, QStringLiteral("SELECT cname, guid, cnum FROM Category00 ORDER BY nnum, cnum"), {});
}

Guid CategoryStore::save(const CategoryDraft& d) {
    namespace msg = categoryMessages;
    const QString number = d.number.trimmed();
    if (number.isEmpty()) throw UserError(msg::numberMissing());
    if (d.name.trimmed().isEmpty()) throw UserError(msg::nameMissing());
    const auto nnum = parseWholeNumber(number);
    if (!nnum) throw UserError(msg::numberNotWhole());
    return writeTransaction(m_db, [&] {
        holdTransactionLock(m_db, CatalogueTable::Categories);
        if (!d.guid.isNull()) {
            if (!m_db.scalar(QStringLiteral(
                                 "SELECT 1 FROM Category00 WHERE cnum = ? AND cnum <> ? LIMIT 1"),
                             {number, d.loadedNumber.trimmed()})
                     .isNull())
                throw UserError(msg::numberExists());
            QSqlQuery q = m_db.exec(QStringLiteral("UPDATE Category00 SET cname = ?, cnum = ?, "
                                                   "notes = ?, nnum = ? WHERE guid = ?"),
                                    {d.name.trimmed(), number, d.notes.trimmed(), *nnum, d.guid});
            if (q.numRowsAffected() == 0)
                throw UserError(tr("لم يعد هذا الصنف موجوداً: ربما حذفه مستخدم آخر"));
            return d.guid;
        }
        if (!m_db.scalar(QStringLiteral("SELECT 1 FROM Category00 WHERE cnum = ? LIMIT 1"),
                         {number})
                 .isNull())
            throw UserError(msg::numberExists());
        QSqlQuery q = m_db.exec(QStringLiteral("INSERT INTO Category00(cname, cnum, notes, nnum) "
                                               "VALUES(?, ?, ?, ?) RETURNING guid"),
                                {d.name.trimmed(), number, d.notes.trimmed(), *nnum});
        q.next();
        return Guid::fromText(q.value(0).toString());
    });
}

}  // namespace tavrix::catalogue
