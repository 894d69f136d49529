/*
 * Turns a quantity of a raw material into a quantity of a manufactured one, and keeps the
 * workstation's manufacturing depot in a text file in the program home. convert checks the
 * materials, the depot, the two quantities and the user, in that order. It then writes, in one
 * write transaction, the outgoing document for the raw material, the incoming one for the product,
 * and the Convert_Table row that links both documents. A DbError from any of these writes reaches
 * the caller as the saveFailed message. find reads one stored row back in the shape convert
 * returns.
 */
#include "manufacturing/Conversions.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/ProgramHome.h"
#include "core/TextFiles.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "core/Users.h"
#include "trading/InvoiceStore.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tavrix::manufacturing {

namespace conversion_messages {
namespace {
// Looks texts up under the "Conversions" translation context.
QString tr(const char* text) { return QCoreApplication::translate("Conversions", text); }
}  // namespace
QString noRaw() { return tr("ادخل المادة المراد تحويلها"); }
QString noProduct() { return tr("ادخل المادة التي تريد التحويل اليها"); }
QString noDepot() { return tr("يجب تحديد المستودع الافتراضي من الاعدادات"); }
QString badQuantity() { return tr("كمية المادة غير صحيحة"); }
QString saveFailed() { return tr("حدث خطأ اثناء الحفظ ولم يحفظ شيء"); }
}  // namespace conversion_messages

namespace {

Guid guidOf(const QVariant& v) { return Guid::fromText(v.toString()); }

bool exists(Database& db, const QString& table, const Guid& key) {
    // A key that isNone is refused without a query. Otherwise any row with that guid in the named
    // table counts.
    return !key.isNone() &&
           db.exec(QStringLiteral("SELECT 1 FROM %1 WHERE guid = ?").arg(table), {key}).next();
}

// Accepts zero but refuses blank text, text that does not parse, negative values and values
// numberProblem rejects for a quantity.
double quantity(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) throw UserError(conversion_messages::badQuantity());
    const std::optional<double> value = parseNumber(text);
    if (!value || *value < 0 || numberProblem(NumberKind::Quantity, *value, QString()))
        throw UserError(conversion_messages::badQuantity());
    // Adding 0.0 turns a negative zero, for example the text "-0", which passes the check above,
    // into plain 0.
    return *value + 0.0;
}

// One leg: a document of one line carrying the quantity as a gift, in unit 1.
InvoiceDraft leg(DocumentKind kind, const Guid& material, double amount, const QDate& date, const Guid& depot) {
    InvoiceDraft d;
    d.kind = kind;
    d.depot = depot;
    // Only the document's date is the conversion date; its order and valid dates are the day it
    // was written.
    d.orderDate = QDate::currentDate();
    d.validDate = QDate::currentDate();
    d.date = date;
    InvoiceLine l;
    l.row = 1;
    l.material = material;
    l.depot = depot;
    l.gift = amount;  // unit left null: the line writer takes the material's unit 1
    d.lines << l;
    return d;
}

}  // namespace

QString manufacturingDepotPath(const ProgramHome& home) { return home.filePath(QStringLiteral("Default3.txt")); }

std::optional<ManufacturingDepot> readManufacturingDepot(const ProgramHome& home) {
    const QStringList lines = readTextLines(manufacturingDepotPath(home));
    // A missing or empty file, or a blank first line, reads as no depot.
    if (lines.isEmpty() || lines.first().trimmed().isEmpty()) return std::nullopt;
    // The name is optional: a file of one line gives the key with an empty name.
    return ManufacturingDepot{Guid::fromText(lines.first().trimmed()),
                              lines.size() > 1 ? lines.at(1).trimmed() : QString()};
}

bool writeManufacturingDepot(const ProgramHome& home, const std::optional<ManufacturingDepot>& depot) {
    QStringList lines;
    // With no depot the list stays empty, so the file is rewritten empty rather than removed.
    if (depot) lines << depot->guid.text() << depot->name.trimmed();
    return writeTextLines(manufacturingDepotPath(home), lines);
}

Conversion Conversions::convert(const Guid& raw, const QString& rawQuantity, const Guid& product,
                                const QString& productQuantity, const QDate& date, const Guid& depot,
                                const Guid& user) {
    // The checks run in order, so only the first failing one is reported: with both materials
    // missing the user sees noRaw.
    if (!exists(m_db, QStringLiteral("mat00"), raw)) throw UserError(conversion_messages::noRaw());
    if (!exists(m_db, QStringLiteral("mat00"), product)) throw UserError(conversion_messages::noProduct());
    if (!exists(m_db, QStringLiteral("Depot00"), depot)) throw UserError(conversion_messages::noDepot());
    Conversion c;
    c.raw = raw;
    c.product = product;
    c.rawAmount = quantity(rawQuantity);
    c.productAmount = quantity(productQuantity);
    // An invalid date, such as a default QDate, falls back to today.
    c.date = date.isValid() ? date : QDate::currentDate();
    // A user that isNone is never looked up and is refused like a user without the manufacturing
    // permission. Because this check comes after the quantities, a bad quantity is reported first.
    const std::optional<User> who = user.isNone() ? std::nullopt : UserStore(m_db).find(user);
    if (!who || !who->permissions.has(Permission::Manufacturing)) throw UserError(invoice_messages::noPermission());

    try {
        return writeTransaction(m_db, [&] {
            // The transaction works on its own copy, so nothing reaches the caller unless every
            // write inside succeeds.
            Conversion saved = c;
            // Both sides are numbered here: side 0 before side 1, as every writer does.
            lockDocumentNumbers(m_db, 0);
            lockDocumentNumbers(m_db, 1);
            InvoiceStore store(m_db);
            // The raw material goes out before the product comes in; each leg holds one line in
            // the same depot and on the same date.
            saved.outgoing = store.writeGenerated(leg(DocumentKind::ConversionOut, raw, c.rawAmount, c.date, depot), user).guid;
            saved.incoming =
                store.writeGenerated(leg(DocumentKind::ConversionIn, product, c.productAmount, c.date, depot), user).guid;
            // The conversion's number is taken only after both documents are written, still inside
            // the same transaction.
            saved.num = m_db.nextNumber(QStringLiteral("Convert_Table"), QStringLiteral("num"));
            QSqlQuery q = m_db.exec(
                QStringLiteral("INSERT INTO Convert_Table(matguid1, matguid2, condate, amount1, amount2, num, "
                               "billguid1, billguid2) VALUES(?, ?, ?, ?, ?, ?, ?, ?) RETURNING guid"),
                {raw, product, saved.date, saved.rawAmount, saved.productAmount, saved.num, saved.outgoing,
                 saved.incoming});
            // Turning a missing key into a DbError sends it through the same saveFailed path as
            // any other failed write.
            if (!q.next()) throw DbError(QStringLiteral("the new conversion's key was not returned"));
            saved.guid = guidOf(q.value(0));
            return saved;
        });
    } catch (const DbError&) {
        throw UserError(conversion_messages::saveFailed());
    }
}

std::optional<Conversion> Conversions::find(const Guid& conversion) {
    // A key that isNone gives no result without a query; an unknown key also gives no result.
    if (conversion.isNone()) return std::nullopt;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT num, matguid1, matguid2, condate, amount1, amount2, billguid1, "
                                           "billguid2 FROM Convert_Table WHERE guid = ?"),
                            {conversion});
    if (!q.next()) return std::nullopt;
    // The values follow the field order of Conversion: guid, num, raw, product, date, the two
    // amounts, then the outgoing and incoming documents.
    return Conversion{conversion,           q.value(0).toInt(),     guidOf(q.value(1)), guidOf(q.value(2)),
                      dateOfColumn(q.value(3)), q.value(4).toDouble(),  q.value(5).toDouble(),
                      guidOf(q.value(6)),   guidOf(q.value(7))};
}

}  // namespace tavrix::manufacturing
