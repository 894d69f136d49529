/*
 * Reads and writes customers and suppliers, which share Customer00 and are told apart by its
 * Customer column. It also keeps the supplier-customer links and the shop's address row.
 * CounterpartyStore turns rows into drafts (load, loadByNumber, newDraft) and walks between them
 * (step). Its save checks the draft, then, in one write transaction holding the counterparties
 * lock, checks the number and updates or inserts. link records pairs in Connect_Table, and
 * StoreAddressStore keeps address00.
 */
#include "catalogue/Counterparties.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/UserError.h"

namespace tavrix::catalogue {

namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("CounterpartyStore", text);
}
}  // namespace

namespace counterpartyMessages {
QString numberMissing() {
    return tr("ادخل رقم العميل");
}
QString nameMissing() {
    return tr("ادخل اسم العميل");
}
QString numberExists() {
    return tr("هذا الرقم موجود");
}
QString newNumberExists() {
    return tr("This Number Is Existing");
}
QString supplierMissing() {
    return tr("حدد اسم المورد");
}
QString customerMissing() {
    return tr("حدد اسم الزبون");
}
}  // namespace counterpartyMessages

int CounterpartyStore::nextNumber(CounterpartyKind kind) {
    // nnum is the whole-number copy of num that save writes, and the count runs within the kind
    // only.
    return m_db.nextNumber(QStringLiteral("Customer00"), QStringLiteral("nnum"),
                           QStringLiteral("Customer = ?"), {int(kind)});
}

CounterpartyDraft CounterpartyStore::newDraft(CounterpartyKind kind) {
    CounterpartyDraft d;
    d.kind = kind;
    d.number = QString::number(nextNumber(kind));
    return d;
}

std::optional<CounterpartyDraft> CounterpartyStore::load(const Guid& guid) {
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT guid, Customer, num, cname, address, mob, phone, email, "
                                 "notes, AmountTadoer FROM Customer00 WHERE guid = ?"),
                  {guid});
    if (!q.next()) return std::nullopt;
    CounterpartyDraft d;
    d.guid = Guid::fromText(q.value(0).toString());
    // Only 1 reads as a customer; any other value loads as a supplier.
    d.kind = q.value(1).toInt() == 1 ? CounterpartyKind::Customer : CounterpartyKind::Supplier;
    d.number = q.value(2).toString().trimmed();
    // Kept so save can tell a renumbered entry from one that kept its number.
    d.loadedNumber = d.number;
    d.name = q.value(3).toString().trimmed();
    d.address = q.value(4).toString().trimmed();
    d.mobile = q.value(5).toString().trimmed();
    d.phone = q.value(6).toString().trimmed();
    d.email = q.value(7).toString().trimmed();
    d.notes = q.value(8).toString().trimmed();
    // The balance goes back to text for the card, and save parses it again.
    d.openingBalance = formatNumber(q.value(9).toDouble());
    return d;
}

std::optional<CounterpartyDraft> CounterpartyStore::loadByNumber(CounterpartyKind kind,
                                                                 const QString& number) {
    // When several rows of the kind share the trimmed number, the one with the lowest nnum, then
    // key, is loaded.
    const QVariant guid =
        m_db.scalar(QStringLiteral("SELECT guid FROM Customer00 WHERE num = ? AND "
                                   "Customer = ? ORDER BY nnum, guid LIMIT 1"),
                    {number.trimmed(), int(kind)});
    if (guid.isNull()) return std::nullopt;
    return load(Guid::fromText(guid.toString()));
}

std::optional<Guid> CounterpartyStore::step(CounterpartyKind kind, Step step,
                                            const CounterpartyDraft* current) {
    std::optional<CardPosition> position;
    // Without a current entry, or when its row is gone, no position is passed and stepThrough
    // chooses where to start.
    if (current && !current->guid.isNull()) {
        const QVariant nnum = m_db.scalar(
            QStringLiteral("SELECT nnum FROM Customer00 WHERE guid = ?"), {current->guid});
        if (!nnum.isNull()) position = CardPosition{nnum.toInt(), current->guid};
    }
    return stepThrough(m_db, QStringLiteral("Customer00"), QStringLiteral("nnum"),
                       QStringLiteral("Customer = ?"), {int(kind)}, step, position);
}

Guid CounterpartyStore::save(const CounterpartyDraft& d) {
    namespace msg = counterpartyMessages;
    const QString number = d.number.trimmed();
    if (number.isEmpty()) throw UserError(msg::numberMissing());
    if (d.name.trimmed().isEmpty()) throw UserError(msg::nameMissing());
    // Checked before the transaction opens, so a bad number or balance writes nothing. The parsed
    // number is stored as nnum and the trimmed text as num.
    const auto nnum = parseWholeNumber(number);
    if (!nnum) throw UserError(tr("رقم العميل يجب أن يكون عدداً صحيحاً"));
    const auto balance = parseNumber(d.openingBalance);
    if (!balance)
        throw UserError(
            tr("القيمة في حقل \"رصيد افتتاحي\" ليست رقماً: ادخل أرقاماً ونقطة عشرية واحدة فقط"));
    // The order matches the placeholders of both the UPDATE and the INSERT; the update appends the
    // key for its WHERE.
    const QVariantList values{number,
                              d.name.trimmed(),
                              d.address.trimmed(),
                              d.mobile.trimmed(),
                              d.phone.trimmed(),
                              d.email.trimmed(),
                              d.notes.trimmed(),
                              int(d.kind),
                              *balance,
                              *nnum};
    return writeTransaction(m_db, [&] {
        // Taken first, so the number checks and the write below all run while the lock is held.
        holdTransactionLock(m_db, CatalogueTable::Counterparties);
        // An entry loaded as 5 and saved as 5 passes, since no row can have num = 5 and num <> 5.
        // Saved as 7, it is refused if any supplier or customer already has 7.
        if (!d.guid.isNull()) {
            // A renumbered entry may not take a number of either kind.
            if (!m_db.scalar(QStringLiteral(
                                 "SELECT 1 FROM Customer00 WHERE num = ? AND num <> ? LIMIT 1"),
                             {number, d.loadedNumber.trimmed()})
                     .isNull())
                throw UserError(msg::numberExists());
            QVariantList params = values;
            params << d.guid;
            QSqlQuery q =
                m_db.exec(QStringLiteral("UPDATE Customer00 SET num = ?, cname = ?, address = ?, "
                                         "mob = ?, phone = ?, email = ?, notes = ?, Customer = ?, "
                                         "AmountTadoer = ?, nnum = ? WHERE guid = ?"),
                          params);
            // No row changed means the key no longer exists.
            if (q.numRowsAffected() == 0)
                throw UserError(tr("لم يعد هذا العميل موجوداً: ربما حذفه مستخدم آخر"));
            return d.guid;
        }
        // New entries are checked within their own kind only, so a new customer may take a number
        // a supplier already uses.
        if (!m_db.scalar(QStringLiteral(
                             "SELECT 1 FROM Customer00 WHERE num = ? AND Customer = ? LIMIT 1"),
                         {number, int(d.kind)})
                 .isNull())
            throw UserError(msg::newNumberExists());
        QSqlQuery q = m_db.exec(
            QStringLiteral("INSERT INTO Customer00(num, cname, address, mob, phone, email, "
                           "notes, Customer, AmountTadoer, nnum) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING guid"),
            values);
        q.next();
        return Guid::fromText(q.value(0).toString());
    });
}

void CounterpartyStore::link(const Guid& supplier, const Guid& customer) {
    namespace msg = counterpartyMessages;
    if (supplier.isNone()) throw UserError(msg::supplierMissing());
    if (customer.isNone()) throw UserError(msg::customerMissing());
    writeTransaction(m_db, [&] {
        // Numbered inside the transaction, and linkedCustomer later reads the link with the lowest
        // num. Linking the same supplier again adds another row rather than replacing the first.
        const int num = m_db.nextNumber(QStringLiteral("Connect_Table"), QStringLiteral("num"));
        m_db.exec(
            QStringLiteral("INSERT INTO Connect_Table(SupGuid, CoustGuid, num) VALUES(?, ?, ?)"),
            {supplier, customer, num});
    });
}

// With no row every field stays empty; with several, the row with the lowest key is read.
StoreAddress StoreAddressStore::read() {
    QSqlQuery q = m_db.exec(QStringLiteral(
        "SELECT Address, Address2, botm, botm1 FROM address00 ORDER BY guid LIMIT 1"));
    StoreAddress a;
    if (q.next()) {
        a.name = q.value(0).toString().trimmed();
        a.address = q.value(1).toString().trimmed();
        a.footer1 = q.value(2).toString().trimmed();
        a.footer2 = q.value(3).toString().trimmed();
    }
    return a;
}

void StoreAddressStore::save(const StoreAddress& a) {
    const QVariantList values{a.name.trimmed(), a.address.trimmed(), a.footer1.trimmed(),
                              a.footer2.trimmed()};
    writeTransaction(m_db, [&] {
        // The UPDATE has no WHERE, so it rewrites every row present.
        if (!m_db.scalar(QStringLiteral("SELECT 1 FROM address00 LIMIT 1")).isNull())
            m_db.exec(QStringLiteral(
                          "UPDATE address00 SET Address = ?, Address2 = ?, botm = ?, botm1 = ?"),
                      values);
        else
            m_db.exec(
                QStringLiteral(
                    "INSERT INTO address00(Address, Address2, botm, botm1) VALUES(?, ?, ?, ?)"),
                values);
    });
}

}  // namespace tavrix::catalogue
