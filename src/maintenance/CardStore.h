#pragma once

#include "catalogue/Lookups.h"
#include "catalogue/Navigation.h"
#include "core/Guid.h"
#include "core/UserError.h"
#include "maintenance/CardBilling.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariantList>

#include <optional>

namespace tavrix {

class Database;

// A device accessory handed in with the card (Additional00).
struct CardAccessory {
    Guid guid;  // the saved row; null for a new one
    int num = 0;
    QString name;
};

// A spare part fitted (ConvPart00). Count and price are kept as typed: the save tells
// a figure that is not a number.
struct CardPartLine {
    Guid guid;
    int num = 0;  // the row it was first saved from
    Guid material;
    QString amount = QStringLiteral("1");
    QString price = QStringLiteral("0");
    QString name;  // shown, never saved
};

// A work done by a technician (Charges00).
struct CardWorkLine {
    Guid guid;
    int num = 0;
    Guid technician;
    Guid work;  // null or zero: none
    QString wage = QStringLiteral("0");
    QString notes;
    QString technicianName, workName;  // shown, never saved
};

// A repair card as the window or the command line leaves it.
struct CardDraft {
    Guid guid;  // null: a new card
    Guid customer, device, brand, model, problem, depot;
    Guid partsCategory;  // parts must lie in it or below (not stored on the card)
    Guid wagesAccount;   // the material that carries the wages on the invoice (not stored)
    QDate fromDate = QDate::currentDate();
    QTime time = QTime::currentTime();
    QDate toDate = QDate::currentDate();
    QDate deliveryDate = QDate::currentDate();  // fdate: the invoice's date
    int payment = 0;                            // 0 cash, 1 credit
    int workStat = 2;                           // CardState
    bool close = false;                         // close the card and bill it with this save
    QString discount = QStringLiteral("0");     // a whole amount of money
    QString profit = QStringLiteral("0");       // wings
    QString serials, notes;
    QList<CardAccessory> accessories;
    QList<CardPartLine> parts;
    QList<CardWorkLine> works;
};

// A stored card with the names the window shows beside the keys.
struct LoadedCard {
    CardDraft draft;  // guid and lines with their keys and names
    int num = 0;
    bool closed = false;
    Guid bill;               // guidBill: the invoice, or the not-billed marker
    double storedTotal = 0;  // TAmount
    QString customerName, mobile, deviceName, brandName, modelName, problemShort, problemLong,
        depotName;
};

struct SavedCard {
    Guid guid;
    int num = 0;
    Guid bill;  // the invoice this save made; null when it made none
};

// The cards a window walks through, in number order: all, one card, the card of an
// invoice (and later a search).
struct CardList {
    QString where;  // a condition over Conserving00, fixed text of this file
    QVariantList params;
    static CardList all();
    static CardList one(const Guid& card);
    static CardList ofInvoice(const Guid& bill);
};

// The figures of a draft, parsed: what the totals bar shows and the save stores.
struct CardFigures {
    QList<BillingPart> parts;
    QList<double> wages;
    double profit = 0;
    int discount = 0;
    CardTotals totals;
};

enum class CardLineKind { Part, Work };

// Repair cards: numbering, loading, walking, saving (with closing and billing) and the
// immediate deletion of a saved part or work.
class CardStore {
public:
    explicit CardStore(Database& db) : m_db(db) {}

    // The number a new card is proposed: one more than the largest. The save takes
    // the number again under the workshop's numbering lock.
    int nextNumber();
    std::optional<LoadedCard> load(const Guid& card);
    std::optional<Guid> findByNumber(int num);
    // The card billed by an invoice; nothing when the invoice came from no card.
    std::optional<Guid> cardOfInvoice(const Guid& bill);
    // The card a navigation step reaches in a list (see catalogue::stepThrough).
    std::optional<Guid> step(const CardList& list, catalogue::Step step,
                             const std::optional<Guid>& current);
    // The first card of a list.
    std::optional<Guid> first(const CardList& list);

    // Days from receipt to the promised delivery (Option_Table.EndTimeValue).
    int deliveryDays();
    // True when a material lies in the category or below it in the tree.
    bool isPart(const Guid& material, const Guid& partsCategory);

    // Saves a card, new or open, with its three lists whole (saved rows absent from the
    // draft are deleted), and when asked closes it and bills it into one sales invoice:
    // one unit of work. Throws UserError with the message the user reads; nothing is
    // written then.
    SavedCard save(const CardDraft& draft, const Guid& user);

    // Parses and checks the figures of a draft; throws UserError.
    static CardFigures figures(const CardDraft& draft);
    // The checks the save runs before it writes anything, in their order (the window
    // asks its closing question after them); returns the draft as the save takes it.
    // Throws UserError.
    CardDraft checked(const CardDraft& draft);

    // The default accessories of a device kind (ConstConsAdditional00), in order.
    QStringList accessoryDefaults(const Guid& device);

    // Deletes a saved part or work of an open card at once. Refused on a closed card.
    void deleteLine(CardLineKind kind, const Guid& line);
    // The kind of a saved line, or nothing when no part or work has that key.
    std::optional<CardLineKind> lineKind(const Guid& line);

private:
    SavedCard write(const CardDraft& draft, const CardFigures& f, const Guid& user);
    void checkHeader(const CardDraft& draft);

    Database& m_db;
};

// What the card's save and its checks tell the user.
namespace card_messages {
QString noCustomer();      // "يجب ادخال الزبون"
QString noDevice();        // "حدد الجهاز"
QString noBrand();         // "حدد الماركة"
QString noModel();         // "حدد الموديل"
QString noProblem();       // "يجب ادخال نوع العطل"
QString noDepot();         // "ادخل المستودع"
QString noPartsCategory(); // "ادخل صنف القطع"
QString noWagesAccount();  // "ادخل حساب الاجور"
QString workMissing();     // "يوجد اعمال غير مدخلة"
QString noTechnician();    // "يجب ادخال الفنيين"
QString saveFailed();      // "حدث خطأ اثناء الحفظ تأكد من المدخلات"
QString closedCard();      // "هذه البطاقة مغلقة ولا يمكن تعديلها"
QString cardGone();
QString staleLine(int row);
QString notAPart(int row);
QString closeQuestion();   // the question before a closing save
}  // namespace card_messages

// The lookups of the card window: customers with their mobile, devices under the
// devices category, brands under a device, models of a brand, faults of a device,
// technicians and works by number or name, parts by code within the parts category.
namespace card_lookups {
catalogue::Lookup customers(Database& db);
catalogue::Lookup devices(Database& db, std::function<Guid()> devicesCategory);
catalogue::Lookup brands(Database& db, std::function<Guid()> device);
catalogue::Lookup models(Database& db, std::function<Guid()> brand);
catalogue::Lookup problems(Database& db, std::function<Guid()> device);
catalogue::Lookup technicians(Database& db);
catalogue::Lookup works(Database& db);
catalogue::Lookup parts(Database& db, std::function<Guid()> partsCategory);
}  // namespace card_lookups

}  // namespace tavrix
