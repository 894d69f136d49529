#pragma once

#include "core/Guid.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrix {

class Database;
class ProgramHome;

namespace manufacturing {

// The manufacturing depot of the workstation: Default3.txt in the program home, empty
// or two lines (the depot's key, its name). A missing file reads as none.
struct ManufacturingDepot {
    Guid guid;
    QString name;
};
QString manufacturingDepotPath(const ProgramHome& home);
std::optional<ManufacturingDepot> readManufacturingDepot(const ProgramHome& home);
// Writes the depot, or empties the file for none; false when it cannot be written.
bool writeManufacturingDepot(const ProgramHome& home, const std::optional<ManufacturingDepot>& depot);

// A stored conversion: a row of Convert_Table.
struct Conversion {
    Guid guid;
    int num = 0;
    Guid raw;        // matguid1
    Guid product;    // matguid2
    QDate date;      // condate
    double rawAmount = 0;      // amount1
    double productAmount = 0;  // amount2
    Guid outgoing;  // billguid1: typef 1, the raw material goes out
    Guid incoming;  // billguid2: typef 0, the manufactured material comes in
    friend bool operator==(const Conversion&, const Conversion&) = default;
};

// Converting a quantity of a raw material into a quantity of a manufactured one: one
// row of Convert_Table and two one-line documents (an outgoing one for the raw
// material, an incoming one for the product) in the manufacturing depot, each
// carrying its quantity as a gift with no amount and no price. The stock balance does
// not move; the computed stock quantity with gifts does.
class Conversions {
public:
    explicit Conversions(Database& db) : m_db(db) {}

    // Checks, in order: the raw material, the product, the depot (set and still in
    // Depot00), the two quantities (empty, not a number or negative: refused; 0 is
    // allowed), the user's manufacturing flag. Then writes everything in one unit of
    // work. Throws UserError with the message the user reads; nothing written then.
    Conversion convert(const Guid& raw, const QString& rawQuantity, const Guid& product,
                       const QString& productQuantity, const QDate& date, const Guid& depot, const Guid& user);

    std::optional<Conversion> find(const Guid& conversion);

private:
    Database& m_db;
};

namespace conversion_messages {
QString noRaw();        // "ادخل المادة المراد تحويلها"
QString noProduct();    // "ادخل المادة التي تريد التحويل اليها"
QString noDepot();      // "يجب تحديد المستودع الافتراضي من الاعدادات"
QString badQuantity();  // "كمية المادة غير صحيحة"
QString saveFailed();   // "حدث خطأ اثناء الحفظ ولم يحفظ شيء"
}  // namespace conversion_messages

}  // namespace manufacturing
}  // namespace tavrix
