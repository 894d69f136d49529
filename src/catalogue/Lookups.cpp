/*
 * Builds the search functions behind the program's lookup boxes. Each Lookup is a closure that
 * turns typed text into a parameterised query and reads the result through readLookupRows. That
 * reader expects name, key and number as the first three columns and keeps later columns as
 * extras. numberOrName and nameOnly are the shared builders: a whole number searches exactly,
 * other text by name prefix. The closures hold the Database by reference, so it must outlive every
 * Lookup made from it.
 */
#include "catalogue/Lookups.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/Database.h"
#include "core/Numbers.h"

namespace tavrix::catalogue {

namespace {

// Appended to the lookup queries so the database stops early; readLookupRows applies the same cap.
const QString kLimit = QStringLiteral(" LIMIT %1").arg(kLookupLimit);

// The searched value always goes last, after the fixed values, so each query must place its fixed
// placeholders before the searched one.
QVariantList withFixed(const std::function<QVariantList()>& fixed, const QVariant& last) {
    QVariantList params = fixed ? fixed() : QVariantList();
    params << last;
    return params;
}

}  // namespace

QString displayRow(const LookupRow& row, RowDisplay display) {
    // Names and numbers are trimmed first. Number "12 " and name " Tea" give "12-Tea", "12 - Tea"
    // or "12_Tea". The return after the switch covers a value outside the enum.
    const QString name = row.name.trimmed();
    const QString number = row.number.trimmed();
    switch (display) {
        case RowDisplay::Name:
            return name;
        case RowDisplay::NumberDashName:
            return number + u'-' + name;
        case RowDisplay::NumberSpacedDashName:
            return number + QStringLiteral(" - ") + name;
        case RowDisplay::NumberUnderscoreName:
            return number + u'_' + name;
    }
    return name;
}

QString prefixPattern(const QString& text) {
    // Only the end is open: "ab " becomes "ab%", and empty text becomes "%", which matches every
    // row.
    return text.trimmed() + u'%';
}

std::optional<int> wholeNumberOf(const QString& text) {
    const QString t = text.trimmed();
    // Blank text is not a number, so it falls to the name search.
    if (t.isEmpty()) return std::nullopt;
    return parseWholeNumber(t);
}

QList<LookupRow> readLookupRows(Database& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q = db.exec(sql, params);
    QList<LookupRow> rows;
    const int columns = q.record().count();
    // Stops at kLookupLimit rows even when the query has no LIMIT.
    while (q.next() && rows.size() < kLookupLimit) {
        LookupRow row;
        row.name = q.value(0).toString().trimmed();
        row.guid = Guid::fromText(q.value(1).toString());
        row.number = q.value(2).toString().trimmed();
        for (int c = 3; c < columns; ++c) {
            const QVariant v = q.value(c);
            // Extra string columns are trimmed like the first three; other types pass through
            // unchanged.
            row.extra << (v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
        }
        rows << row;
    }
    return rows;
}

std::optional<Guid> resolveMaterialCode(Database& db, const QString& code) {
    const QString c = code.trimmed();
    // An empty code would match an emptied barcode row and hide every other material.
    if (c.isEmpty()) return std::nullopt;
    // The material number is tried first. Only when no material has that number is the code looked
    // up as a barcode, giving the material that owns it.
    QVariant found =
        db.scalar(QStringLiteral("SELECT guid FROM mat00 WHERE matnum = ? LIMIT 1"), {c});
    if (found.isNull())
        found = db.scalar(
            QStringLiteral("SELECT parentGuid FROM Barcode00 WHERE Barcode = ? LIMIT 1"), {c});
    if (found.isNull()) return std::nullopt;
    return Guid::fromText(found.toString());
}

namespace lookups {

Lookup counterpartiesBySide(Database& db, CounterpartyKind kind) {
    const int k = int(kind);
    return [&db, k](const QString& text) {
        const QString pattern = prefixPattern(text);
        QList<LookupRow> rows = readLookupRows(
            db,
            QStringLiteral("SELECT cname, guid, num FROM Customer00 WHERE cname LIKE ? AND "
                           "Customer = ? ORDER BY nnum, num") +
                kLimit,
            {pattern, k});
        // Names are searched first; numbers are searched by the same prefix only when no name
        // starts with the text.
        if (rows.isEmpty())
            rows = readLookupRows(
                db,
                QStringLiteral("SELECT cname, guid, num FROM Customer00 WHERE num LIKE ? AND "
                               "Customer = ? ORDER BY nnum, num") +
                    kLimit,
                {pattern, k});
        return rows;
    };
}

Lookup numberOrName(Database& db, QString exactSql, QString nameSql,
                    std::function<QVariantList()> fixedParams) {
    return [&db, exactSql = std::move(exactSql), nameSql = std::move(nameSql),
            fixed = std::move(fixedParams)](const QString& text) {
        // "12" searches nnum = 12 exactly, so a name made only of digits cannot be found through
        // the name query. "ab" searches cname LIKE "ab%".
        if (const auto number = wholeNumberOf(text))
            return readLookupRows(db, exactSql, withFixed(fixed, *number));
        return readLookupRows(db, nameSql, withFixed(fixed, prefixPattern(text)));
    };
}

Lookup nameOnly(Database& db, QString nameSql, std::function<QVariantList()> fixedParams) {
    return
        [&db, nameSql = std::move(nameSql), fixed = std::move(fixedParams)](const QString& text) {
            return readLookupRows(db, nameSql, withFixed(fixed, prefixPattern(text)));
        };
}

Lookup counterpartiesByNumberOrName(Database& db, CounterpartyKind kind) {
    const int k = int(kind);
    // The fixed kind comes first, matching Customer = ? placed before nnum = ? and cname LIKE ?.
    return numberOrName(
        db,
        QStringLiteral("SELECT cname, guid, num FROM Customer00 WHERE Customer = ? AND nnum = ? "
                       "ORDER BY nnum") +
            kLimit,
        QStringLiteral(
            "SELECT cname, guid, num FROM Customer00 WHERE Customer = ? AND cname LIKE ? "
            "ORDER BY nnum, num") +
            kLimit,
        [k] { return QVariantList{k}; });
}

Lookup linkedSuppliersByNumberOrName(Database& db) {
    // Only suppliers with at least one Connect_Table link are offered.
    return numberOrName(
        db,
        QStringLiteral("SELECT cname, guid, num FROM Customer00 c WHERE Customer = 0 AND nnum = ? "
                       "AND EXISTS (SELECT 1 FROM Connect_Table t WHERE t.SupGuid = c.guid) "
                       "ORDER BY nnum") +
            kLimit,
        QStringLiteral("SELECT cname, guid, num FROM Customer00 c WHERE Customer = 0 AND cname "
                       "LIKE ? AND EXISTS (SELECT 1 FROM Connect_Table t WHERE t.SupGuid = c.guid) "
                       "ORDER BY nnum, num") +
            kLimit);
}

Lookup sundryKindsByName(Database& db) {
    return nameOnly(db, QStringLiteral("SELECT sname, guid, snum FROM Sundres00 WHERE sname LIKE ? "
                                       "ORDER BY snum, guid") +
                            kLimit);
}

Lookup allCounterpartiesByNumberOrName(Database& db) {
    return numberOrName(
        db,
        QStringLiteral("SELECT cname, guid, num FROM Customer00 WHERE nnum = ? ORDER BY nnum") +
            kLimit,
        QStringLiteral("SELECT cname, guid, num FROM Customer00 WHERE cname LIKE ? "
                       "ORDER BY nnum, num") +
            kLimit);
}

Lookup categoriesByNumberOrName(Database& db) {
    return numberOrName(
        db, QStringLiteral("SELECT cname, guid, nnum FROM Category00 WHERE nnum = ?") + kLimit,
        QStringLiteral(
            "SELECT cname, guid, nnum FROM Category00 WHERE cname LIKE ? ORDER BY nnum") +
            kLimit);
}

Lookup categoriesUnderParent(Database& db, std::function<Guid()> parent) {
    auto fixed = [parent = std::move(parent)] {
        // Called on each search, so the current parent is used; without a callback the zero key is
        // used.
        return QVariantList{parent ? QVariant(parent()) : QVariant(Guid::zero())};
    };
    return numberOrName(
        db,
        QStringLiteral("SELECT c.cname, c.guid, c.nnum FROM Category00 c JOIN TreeView t ON "
                       "t.CatGuidGuid = c.guid WHERE t.parentGuid = ? AND c.nnum = ?") +
            kLimit,
        QStringLiteral("SELECT c.cname, c.guid, c.nnum FROM Category00 c JOIN TreeView t ON "
                       "t.CatGuidGuid = c.guid WHERE t.parentGuid = ? AND c.cname LIKE ? "
                       "ORDER BY c.nnum") +
            kLimit,
        std::move(fixed));
}

Lookup materialsByNumberOrName(Database& db) {
    return [&db](const QString& text) {
        // matnum is compared with the parsed number as text, so " 12" searches "12".
        if (const auto number = wholeNumberOf(text))
            return readLookupRows(
                db,
                QStringLiteral("SELECT matname, guid, matnum FROM mat00 WHERE matnum = ?") + kLimit,
                {QString::number(*number)});
        return readLookupRows(
            db,
            QStringLiteral("SELECT matname, guid, matnum FROM mat00 WHERE matname "
                           "LIKE ? ORDER BY matnum") +
                kLimit,
            {prefixPattern(text)});
    };
}

Lookup depotsByName(Database& db) {
    return nameOnly(db, QStringLiteral("SELECT dname, guid, num FROM Depot00 WHERE dname LIKE ? "
                                       "ORDER BY nnum, num") +
                            kLimit);
}

Lookup categoriesByName(Database& db) {
    return nameOnly(db,
                    QStringLiteral("SELECT cname, guid, cnum FROM Category00 WHERE cname LIKE ? "
                                   "ORDER BY nnum") +
                        kLimit);
}

Lookup materialsByName(Database& db) {
    return nameOnly(db,
                    QStringLiteral("SELECT matname, guid, matnum FROM mat00 WHERE matname LIKE ? "
                                   "ORDER BY matnum") +
                        kLimit);
}

Lookup materialsByCode(Database& db) {
    return [&db](const QString& text) {
        // A code that resolves gives that one material. If it resolves to nothing, or its row is
        // gone, the text is searched as a name prefix.
        if (const auto material = resolveMaterialCode(db, text)) {
            QList<LookupRow> rows = readLookupRows(
                db, QStringLiteral("SELECT matname, guid, matnum FROM mat00 WHERE guid = ?"),
                {*material});
            if (!rows.isEmpty()) return rows;
        }
        return readLookupRows(
            db,
            QStringLiteral("SELECT matname, guid, matnum FROM mat00 WHERE matname "
                           "LIKE ? ORDER BY matnum") +
                kLimit,
            {prefixPattern(text)});
    };
}

Lookup materialsByCodeInCategory(Database& db, std::function<Guid()> category) {
    return [&db, category = std::move(category)](const QString& text) {
        // Read on each search, with the zero key when there is no callback. Both the code match
        // and the name search stay inside that category.
        const Guid cat = category ? category() : Guid::zero();
        if (const auto material = resolveMaterialCode(db, text)) {
            QList<LookupRow> rows = readLookupRows(
                db,
                QStringLiteral("SELECT matname, guid, matnum FROM mat00 WHERE guid = ? AND "
                               "catguid = ?"),
                {*material, cat});
            if (!rows.isEmpty()) return rows;
        }
        return readLookupRows(
            db,
            QStringLiteral("SELECT matname, guid, matnum FROM mat00 WHERE matname "
                           "LIKE ? AND catguid = ? ORDER BY matnum") +
                kLimit,
            {prefixPattern(text), cat});
    };
}

}  // namespace lookups

}  // namespace tavrix::catalogue
