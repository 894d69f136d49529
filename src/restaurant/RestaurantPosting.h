#pragma once

#include "core/Guid.h"
#include "core/UserError.h"

#include <QList>
#include <QString>

namespace tavrix {
class Database;
}

namespace tavrix::restaurant {

// The words of the posting.
namespace posting_text {
QString question();               // "هل تريد ترحيل إلى المحاسبة؟"
QString noProfitMaterial();       // "يجب تحديد حساب ارباح التصنيع من الاعدادات"
QString nothingToPost();          // "لايوجد فواتير للترحيل"
QString noDepotOne();             // "لا يوجد مستودع رقمه 1"
QString missingMaterial(int bill);  // "مادة غير موجودة في الفاتورة رقم %1"
QString failed();                 // "حدث خطأ اثناء عملية الترحيل"
}  // namespace posting_text

// The database failed during the posting; nothing of it was written. The message is
// the fixed text the user reads, the detail the database's own words.
class PostingError : public UserError {
public:
    explicit PostingError(QString detail) : UserError(posting_text::failed()), m_detail(std::move(detail)) {}
    const QString& detail() const { return m_detail; }

private:
    QString m_detail;
};

// One dish over the bills taken: A, the sum of its quantities, and V, the sum of
// quantity x price; `firstBill` is the lowest bill number it appears on.
struct DishTotal {
    Guid dish;
    QString name;
    double amount = 0;
    double value = 0;
    int firstBill = 0;
};

// One component line of a manufactured dish: its quantity for all the plates sold and
// its purchase price (price1).
struct ComponentLine {
    Guid material;
    double amount = 0;
    double price = 0;
};

// A manufactured dish and the component lines its plates take, in definition order.
struct ManufacturedDish {
    DishTotal dish;
    QList<ComponentLine> components;
};

// One line of the posted invoice (unit 1 of its material).
struct PostingLine {
    Guid material;
    double amount = 0;
    double price = 0;
};

// The lines of the posted invoice: a line per plain dish (A at V / A, 0 when A is 0),
// the component lines of the manufactured dishes, then, when a manufactured dish was
// sold, the profit line (amount 1 at the manufactured dishes' V less their components'
// cost, each component line valued as the invoice values it: lineNet). `plain` and
// `manufactured` come in the order they are written (dish name). The lines' values add
// up to the sum of V over every dish.
QList<PostingLine> postingLines(const QList<DishTotal>& plain, const QList<ManufacturedDish>& manufactured,
                                const Guid& profitMaterial);

struct PostingResult {
    Guid invoice;
    QString number;
    int bills = 0;  // the food bills marked posted
    int lines = 0;  // the invoice's lines
};

// Posts the closed table bills and the take-away bills not yet posted into one sales
// invoice of the kind "restaurant", and marks them posted, in one unit of work.
class RestaurantPosting {
public:
    explicit RestaurantPosting(Database& db) : m_db(db) {}

    // Throws UserError for a refusal (no profit material, nothing to post, no depot
    // numbered 1, a dish or component whose material is gone) and PostingError when the
    // database fails; nothing is written then. A posting running meanwhile on another
    // workstation is waited for; the bills it took are not taken again.
    PostingResult post(const Guid& user);

private:
    PostingResult write(const Guid& user);
    Database& m_db;
};

}  // namespace tavrix::restaurant
