/*
 * Supplies the category card's settings to the shared numbered-card store, and lists all
 * categories. categoryCards builds a NumberedCardKind naming Category00, its number and name
 * columns, the lock and the message functions, and CategoryStore passes it to NumberedCardStore.
 * Each message is translated in the CategoryStore context on every call.
 */
#include "catalogue/Categories.h"

#include <QCoreApplication>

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
QString deletedMeanwhile() {
    return tr("لم يعد هذا الصنف موجوداً: ربما حذفه مستخدم آخر");
}
}  // namespace categoryMessages

const NumberedCardKind& categoryCards() {
    namespace msg = categoryMessages;
    // Built once on first call and shared by every CategoryStore.
    static const NumberedCardKind kind{.table = "Category00",
                                       .numberColumn = "cnum",
                                       .nameColumn = "cname",
                                       .lock = CatalogueTable::Categories,
                                       .numberMissing = msg::numberMissing,
                                       .nameMissing = msg::nameMissing,
                                       .numberExists = msg::numberExists,
                                       .numberNotWhole = msg::numberNotWhole,
                                       .deletedMeanwhile = msg::deletedMeanwhile};
    return kind;
}

QList<LookupRow> CategoryStore::list() {
    // Sorted by nnum, then cnum. readLookupRows stops at kLookupLimit rows even though this query
    // has no LIMIT.
    return readLookupRows(
        m_db, QStringLiteral("SELECT cname, guid, cnum FROM Category00 ORDER BY nnum, cnum"), {});
}

}  // namespace tavrix::catalogue
