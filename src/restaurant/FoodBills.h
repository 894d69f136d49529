#pragma once

#include "core/Guid.h"
#include "core/UserError.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrix {
class Database;
}

namespace tavrix::restaurant {

// The words of the food bill's refusals and notices.
namespace food_text {
QString noCustomer();      // "ادخل اسم الزبون"
QString noLines();         // "لايمكن حفظ الفاتورة بدون اقلام"
QString closedOrPosted();  // "هذه الفاتورة مغلقة او مرحلة ولا يمكن تعديلها"
QString noEmptyRow();      // "لا يوجد سطر فارغ في الفاتورة"
QString mustSave();        // "يجب حفظ الفاتورة"
QString tableClosed();     // "تم اغلاق حساب الطاولة"
QString tableCaption(int table);      // "الطاولة رقم  " k (the map's buttons, the printed bill)
QString tablePanelCaption(int table); // "الطاولة رقم   " k (the bill window's panel)
QString takeAway();        // "مبيع مباشر"
QString unknownMaterial(int row);
QString badTable(int table);
}  // namespace food_text

// A refusal of the food bill, with the way the window shows it: the message box, or
// the short message of a few words.
class FoodBillRefusal : public UserError {
public:
    enum class Shown { Information, Short };
    FoodBillRefusal(QString message, Shown shown = Shown::Information)
        : UserError(std::move(message)), m_shown(shown) {}
    Shown shown() const { return m_shown; }

private:
    Shown m_shown;
};

// A line of a bill: a dish (a material counted in its unit 1), its quantity, price and
// the kitchen's notes. `num` is the line's row on the bill (1 to 99).
struct FoodBillLine {
    Guid guid;  // the stored line; null for a new one
    int num = 0;  // 0: its position among the lines
    Guid material;
    double amount = 0;
    double price = 0;
    QString notes;
};

// A bill as it is saved.
struct FoodBillDraft {
    Guid guid;       // null: a new bill
    int table = -1;  // a new bill's table 1..n, or -1 for take-away
    Guid customer;
    QDate date = QDate::currentDate();
    double discount = 0;  // an amount taken off the bill
    QList<FoodBillLine> lines;
    QList<Guid> removed;  // stored lines to delete
};

struct LoadedFoodBillLine : FoodBillLine {
    QString materialName;
};

struct LoadedFoodBill {
    Guid guid;
    int num = 0;
    Guid customer;
    QString customerName;
    QDate date;
    int table = -1;
    int isOpen = 0;    // 1 an open table bill, 0 a closed one, -1 take-away
    int isTravel = 0;  // 1 once posted to the accounts
    double discount = 0;
    QList<LoadedFoodBillLine> lines;  // by num

    // Sum of quantity x price over the lines, and that less the discount; unrounded.
    double sum() const;
    double net() const { return sum() - discount; }
};

struct SavedFoodBill {
    Guid guid;
    int num = 0;
    // The new bill of a table joined the table's open bill that another workstation
    // had saved meanwhile: its lines were appended there.
    bool joined = false;
};

// A table with an open bill.
struct OpenTable {
    int table = 0;
    Guid bill;  // the first open bill of the table (by number)
    int num = 0;
};

// A dish as the bill takes it from the catalogue.
struct Dish {
    Guid guid;
    QString name;
    QString number;
    double salePrice = 0;  // salp, the price of unit 1
};

// Every writer of food bills and quick-menu buttons holds this lock first (the numbers,
// the open bill of a table).
void lockFoodBills(Database& db);

// The restaurant's bills (FoodAu00, FoodBu00): the open bill of a table, saving a bill
// whole or not at all, closing a table and the tables with an open bill.
class FoodBills {
public:
    explicit FoodBills(Database& db) : m_db(db) {}

    std::optional<LoadedFoodBill> load(const Guid& bill);
    // The open bill of table k (the first by number when there are several).
    std::optional<LoadedFoodBill> openBillOf(int table);

    // Saves a bill, new or changed, in one unit of work; throws FoodBillRefusal (and
    // writes nothing) for a missing customer, no line, a vanished dish, a bad figure or
    // a bill that was closed or posted meanwhile. Every save writes IsTravel 0; a new
    // table bill is open (1), a take-away bill -1 on table -1. A new bill for a table
    // that has an open bill joins it.
    SavedFoodBill save(const FoodBillDraft& draft);

    // Closes every open bill of the table in one statement; the number closed.
    int closeTable(int table);
    // The tables with an open bill, by table, in one query.
    QList<OpenTable> openTables();

    // The number of dining tables (Option_Table.NumTables).
    int tableCount();
    // A dish by its key; nothing when the material is gone.
    std::optional<Dish> dish(const Guid& material);

private:
    Database& m_db;
};

}  // namespace tavrix::restaurant
