/*
 * Tests saving cards through CardStore in a CardWorld. It covers the numbering and unbilled marker
 * of new cards, and billing on close into a maintenance invoice with its header and lines. It
 * checks that a closed card refuses further saves and line deletions. Each validation refusal and
 * each forced database failure must leave every touched table unchanged, compared through full
 * snapshots taken before and after. Further tests cover list replacement on resave, immediate line
 * deletion, stock that moves only through the invoice, walking and finding cards, the defaults
 * files and the lookups.
 */
#include "CardWorld.h"

#include "core/Numbers.h"
#include "core/TextFiles.h"
#include "maintenance/CardDefaults.h"
#include "trading/FailureTrigger.h"
#include "trading/InvoiceStore.h"
#include "trading/StockQuantity.h"

#include <QSqlQuery>

#include <functional>

using namespace tavrix;
using test::CardWorld;

// Lets a data column hold a change, applied to the world and the draft before a refused save.
Q_DECLARE_METATYPE(std::function<void(CardWorld&, CardDraft&)>)
using Change = std::function<void(CardWorld&, CardDraft&)>;

namespace {

// Returns the UserError message of a refused save, or an empty string if the save succeeded.
QString refusal(CardWorld& w, const CardDraft& d) {
    try {
        w.save(d);
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

// Reads ten columns in order: 0 Num, 1 CHClose, 2 WorkStat, 3 guidBill, 4 TAmount, 5 Disc, 6
// wings, 7 Serials, 8 TypeP, 9 SubAmount. Returns an empty list when no card has the key.
QVariantList cardRow(Database& db, const Guid& card) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT Num, CHClose, WorkStat, guidBill, TAmount, Disc, wings, Serials, "
                                         "TypeP, SubAmount FROM Conserving00 WHERE guid = ?"),
                          {card});
    QVariantList row;
    if (q.next())
        for (int i = 0; i < 10; ++i) row << q.value(i);
    return row;
}

// Lists every table a card save or its billing writes, including the stock balances. A refused
// save must leave all these rows exactly as they were.
const QStringList kEverything{
    QStringLiteral("SELECT guid, Num, CHClose, WorkStat, guidBill, TAmount, notes, Serials FROM Conserving00"),
    QStringLiteral("SELECT guid, pguid, matguid, amount, price, num FROM ConvPart00"),
    QStringLiteral("SELECT guid, pguid, GuidFane, GuidWork, amount, notes, num FROM Charges00"),
    QStringLiteral("SELECT guid, parentGuid, addname, num FROM Additional00"),
    QStringLiteral("SELECT guid, ordernum, num, notes, pr FROM Au00"),
    QStringLiteral("SELECT guid, pguid, matguid, amount, price, num FROM pu00"),
    QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00"),
};

// Concatenates the rows of all the queries, so a whole snapshot is compared before and after a
// save.
QStringList everything(Database& db) {
    QStringList rows;
    for (const QString& sql : kEverything) rows += test::tableRows(db, {sql});
    return rows;
}

}  // namespace

class TestCardStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void newCardKeepsMarkerAndSerial() {
        CardWorld w;
        CardDraft d = w.draft();
        d.serials = QStringLiteral("SN-778");
        d.notes = QStringLiteral("لا يشحن");
        // nextNumber previews the number the next new card gets. It is 1 here, the saved card
        // takes 1, and it becomes 2 only after that save.
        QCOMPARE(w.store.nextNumber(), 1);
        const SavedCard saved = w.save(d);
        QCOMPARE(saved.num, 1);
        // SavedCard.bill is null for an open card, while the row's guidBill holds the reserved
        // unbilled marker.
        QVERIFY(saved.bill.isNull());
        const QVariantList row = cardRow(w.db, saved.guid);
        QCOMPARE(row.value(1).toInt(), 0);
        QCOMPARE(row.value(2).toInt(), 2);  // waiting
        QCOMPARE(Guid::fromText(row.value(3).toString()), reserved::unbilledCard());
        QCOMPARE(row.value(7).toString().trimmed(), QStringLiteral("SN-778"));

        // Saved again while open: still not billed, the serial kept.
        LoadedCard card = w.load(saved.guid);
        QCOMPARE(card.draft.serials, QStringLiteral("SN-778"));
        QCOMPARE(card.customerName, QStringLiteral("سامر"));
        QCOMPARE(card.problemLong, QStringLiteral("الشاشة لا تعمل"));
        // Before resaving, the parts category and wages account are set from the world, since a
        // save without them is refused.
        card.draft.partsCategory = w.partsCategory;
        card.draft.wagesAccount = w.wages.guid;
        card.draft.workStat = 1;
        // Resaving keeps number 1 and leaves the card unbilled. Only the state changes, to 1.
        QCOMPARE(w.save(card.draft).num, 1);
        QCOMPARE(Guid::fromText(cardRow(w.db, saved.guid).value(3).toString()), reserved::unbilledCard());
        QCOMPARE(cardRow(w.db, saved.guid).value(2).toInt(), 1);
        QCOMPARE(w.store.nextNumber(), 2);
        QCOMPARE(w.save(w.draft()).num, 2);
    }

    void createdAndClosedInOneSave() {
        CardWorld w;
        CardDraft d = w.example();
        // Creating and closing in one save gives the card row CHClose 1, state 3 and the new
        // invoice's key, with TAmount 99.
        d.close = true;
        d.workStat = 3;
        d.payment = 1;
        const SavedCard saved = w.save(d);
        QVERIFY(!saved.bill.isNone());
        const QVariantList row = cardRow(w.db, saved.guid);
        QCOMPARE(row.value(1).toInt(), 1);
        QCOMPARE(row.value(2).toInt(), 3);
        QCOMPARE(Guid::fromText(row.value(3).toString()), saved.bill);
        QCOMPARE(row.value(4).toDouble(), 99.0);

        // The invoice header has order number and num 1, typef 1, pr 5 (the amount subtracted from
        // the lines below), and notes made of the maintenance prefix plus card number 1. It also
        // has typepay 1 from the payment, and the card's customer and depot.
        QSqlQuery h = w.db.exec(QStringLiteral("SELECT ordernum, num, typef, ch, pr, notes, typepay, chdate, cguid, "
                                               "depGuid, bdisc FROM Au00 WHERE guid = ?"),
                                {saved.bill});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toString().trimmed(), QStringLiteral("1"));
        QCOMPARE(h.value(1).toInt(), 1);
        QCOMPARE(h.value(2).toInt(), 1);
        QCOMPARE(h.value(3).toInt(), 1);
        QCOMPARE(h.value(4).toDouble(), 5.0);
        QCOMPARE(h.value(5).toString().trimmed(), maintenanceNotePrefix() + QStringLiteral("1"));
        QCOMPARE(h.value(6).toInt(), 1);
        QCOMPARE(h.value(7).toDate(), QDate(2026, 12, 20));
        QCOMPARE(Guid::fromText(h.value(8).toString()), w.customer);
        QCOMPARE(Guid::fromText(h.value(9).toString()), w.depot);
        h.finish();

        // Lines are ordered by num, then by price, so the wages line numbered 20 comes last.
        QSqlQuery l = w.db.exec(QStringLiteral("SELECT matguid, amount, price, num, unitguid, nunit, vald, geft "
                                               "FROM pu00 WHERE pguid = ? ORDER BY num, price"),
                                {saved.bill});
        // Part prices carry the profit of 9 as 3 per row divided by the row's count: 10+3, 20+3/2,
        // 5+3. The wages line is the works' 40 at count 1.
        const QList<std::tuple<Guid, double, double, int>> expected{
            {w.part1.guid, 1, 13, 1}, {w.part2.guid, 2, 21.5, 2}, {w.part3.guid, 1, 8, 3}, {w.wages.guid, 1, 40, 20}};
        double value = 0;
        for (const auto& [material, amount, price, num] : expected) {
            QVERIFY(l.next());
            QCOMPARE(Guid::fromText(l.value(0).toString()), material);
            QCOMPARE(l.value(1).toDouble(), amount);
            QCOMPARE(l.value(2).toDouble(), price);
            QCOMPARE(l.value(3).toInt(), num);
            QCOMPARE(l.value(5).toString().trimmed(), QStringLiteral("قطعة"));
            QCOMPARE(l.value(6).toDate(), QDate(1800, 1, 1));
            value += amount * price;
        }
        QVERIFY(!l.next());
        // The lines sum to 13 + 43 + 8 + 40 = 104, and 104 less the 5 of pr is the card's 99.
        QCOMPARE(value - 5, 99.0);

        // The card reads back closed and billed; the invoice classifies as the card's.
        const LoadedCard card = w.load(saved.guid);
        QVERIFY(card.closed);
        QCOMPARE(card.bill, saved.bill);
        // cardOfInvoice maps the bill back to its card, and InvoiceStore loads the bill as a
        // maintenance invoice.
        QCOMPARE(w.store.cardOfInvoice(saved.bill), std::optional<Guid>(saved.guid));
        QCOMPARE(InvoiceStore(w.db).load(saved.bill)->draft.kind, DocumentKind::MaintenanceInvoice);
    }

    void closingIsOneWay() {
        CardWorld w;
        const SavedCard saved = w.save(w.example());
        // This draft is loaded before closing, so it stands for the stale copy another workstation
        // still holds.
        CardDraft open = w.load(saved.guid).draft;  // as a second workstation holds it
        open.partsCategory = w.partsCategory;
        open.wagesAccount = w.wages.guid;
        CardDraft closing = open;
        closing.close = true;
        const SavedCard billed = w.save(closing);
        QVERIFY(!billed.bill.isNone());
        // Saving the stale copy is refused both as closing and as open, and only one invoice
        // exists.
        for (bool close : {true, false}) {
            CardDraft again = open;
            again.close = close;
            QCOMPARE(refusal(w, again), card_messages::closedCard());
        }
        QCOMPARE(test::count(w.db, QStringLiteral("Au00")), 1);
        // Nor can a line of it be deleted.
        const Guid line = w.load(saved.guid).draft.parts.first().guid;
        // deleteLine must throw the closed-card UserError. QFAIL fails the test if it returns.
        try {
            w.store.deleteLine(CardLineKind::Part, line);
            QFAIL("a line of a closed card was deleted");
        } catch (const UserError& e) {
            QCOMPARE(e.message(), card_messages::closedCard());
        }
        QCOMPARE(test::count(w.db, QStringLiteral("ConvPart00")), 3);
    }

    void checks_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("message");
        // Builds a change that deletes the world row named by the member pointer, so the draft
        // refers to a row that is gone.
        auto gone = [](const char* table, Guid CardWorld::*key) {
            return Change([table, key](CardWorld& w, CardDraft&) {
                w.db.exec(QStringLiteral("DELETE FROM %1 WHERE guid = ?").arg(QLatin1String(table)), {w.*key});
            });
        };
        using namespace card_messages;
        // Everything missing: the customer is named first, and so on down the list.
        QTest::newRow("all empty") << Change([](CardWorld&, CardDraft& d) { d = CardDraft{}; }) << noCustomer();
        QTest::newRow("customer gone") << gone("Customer00", &CardWorld::customer) << noCustomer();
        // A supplier in the customer field is refused as if no customer were given.
        QTest::newRow("a supplier") << Change([](CardWorld& w, CardDraft& d) { d.customer = w.supplier; })
                                    << noCustomer();
        QTest::newRow("no device, no model") << Change([](CardWorld&, CardDraft& d) {
            d.device = {};
            d.model = {};
        }) << noDevice();
        QTest::newRow("brand gone") << gone("Category00", &CardWorld::brand) << noBrand();
        QTest::newRow("no model, no depot") << Change([](CardWorld&, CardDraft& d) {
            // A zero GUID counts as no model.
            d.model = Guid::zero();
            d.depot = {};
        }) << noModel();
        QTest::newRow("fault gone") << gone("Problem00", &CardWorld::problem) << noProblem();
        QTest::newRow("depot gone") << gone("Depot00", &CardWorld::depot) << noDepot();
        QTest::newRow("no parts category") << Change([](CardWorld&, CardDraft& d) {
            d.partsCategory = {};
            d.wagesAccount = {};
        }) << noPartsCategory();
        QTest::newRow("no wages account") << Change([](CardWorld&, CardDraft& d) { d.wagesAccount = {}; })
                                          << noWagesAccount();
        QTest::newRow("technician without work, then work without technician")
            << Change([](CardWorld& w, CardDraft& d) {
                   // When both kinds of incomplete work line are present, the message is
                   // workMissing. The single line of the next row gets noTechnician instead.
                   d.works << CardWorld::work({}, w.work1, "1") << CardWorld::work(w.tech1, {}, "1");
               })
            << workMissing();
        QTest::newRow("work without technician")
            << Change([](CardWorld& w, CardDraft& d) { d.works << CardWorld::work({}, w.work1, "1"); })
            << noTechnician();
        // Malformed numbers all end in the generic saveFailed: a fractional discount, stray
        // characters, a lone minus, letters and a comma decimal.
        QTest::newRow("discount not whole") << Change([](CardWorld&, CardDraft& d) { d.discount = "2.5"; })
                                            << saveFailed();
        QTest::newRow("count not a number")
            << Change([](CardWorld&, CardDraft& d) { d.parts[0].amount = "1x"; }) << saveFailed();
        QTest::newRow("price not a number")
            << Change([](CardWorld&, CardDraft& d) { d.parts[1].price = "-"; }) << saveFailed();
        QTest::newRow("wage not a number")
            << Change([](CardWorld&, CardDraft& d) { d.works[0].wage = "abc"; }) << saveFailed();
        QTest::newRow("profit not a number") << Change([](CardWorld&, CardDraft& d) { d.profit = "1,5"; })
                                             << saveFailed();
        // A technician or part whose row was deleted is not reported by name. The save just fails
        // with saveFailed.
        QTest::newRow("technician gone") << gone("Fanie_Table00", &CardWorld::tech2) << saveFailed();
        QTest::newRow("part gone") << Change([](CardWorld& w, CardDraft&) {
            w.db.exec(QStringLiteral("DELETE FROM mat00 WHERE guid = ?"), {w.part3.guid});
        }) << saveFailed();
        // An appended fourth part from outside the parts category is reported with 4 in notAPart.
        QTest::newRow("part outside the parts category")
            << Change([](CardWorld& w, CardDraft& d) { d.parts << CardWorld::part(w.outside, "1", "1"); })
            << notAPart(4);
    }

    void checks() {
        QFETCH(Change, change);
        QFETCH(QString, message);
        // Each refusal is checked for a plain save and for a closing save, each in a fresh world.
        // The snapshot must be identical afterwards.
        for (bool close : {false, true}) {
            CardWorld w;
            CardDraft d = w.example();
            d.close = close;
            change(w, d);
            const QStringList before = everything(w.db);
            QCOMPARE(refusal(w, d), message);
            QCOMPARE(everything(w.db), before);
        }
    }

    void faultLeavesNoTrace_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        // Each row places the failure at one write stage. The stages are the card insert, the
        // close (CHClose = 1), the second part, a work, an accessory, the invoice header and the
        // wages line numbered 20.
        QTest::newRow("card") << "Conserving00" << "1 = 1";
        QTest::newRow("card closed") << "Conserving00" << "NEW.CHClose = 1";
        QTest::newRow("second part") << "ConvPart00" << "NEW.num = 2";
        QTest::newRow("work") << "Charges00" << "1 = 1";
        QTest::newRow("accessory") << "Additional00" << "1 = 1";
        QTest::newRow("invoice") << "Au00" << "1 = 1";
        QTest::newRow("wages line") << "pu00" << "NEW.num = 20";
    }

    void faultLeavesNoTrace() {
        QFETCH(QString, table);
        QFETCH(QString, condition);
        // Both a new card and an edited existing one are closed in one save. The existing card has
        // a part swapped, a wage changed and an accessory added. A failure at any stage must leave
        // every table as it was before this save.
        for (bool existing : {false, true}) {
            CardWorld w;
            CardDraft d = w.example();
            if (existing) {
                d.guid = w.save(d).guid;
                d = w.load(d.guid).draft;
                d.partsCategory = w.partsCategory;
                d.wagesAccount = w.wages.guid;
                d.parts.removeLast();
                d.parts << CardWorld::part(w.part3, "2", "7");
                d.works.first().wage = QStringLiteral("16");
                d.accessories << CardAccessory{{}, 2, QStringLiteral("غطاء")};
            }
            d.close = true;
            test::addFailureTrigger(w.db, table, condition);
            const QStringList before = everything(w.db);
            // The failing write surfaces as saveFailed rather than as a database error.
            QCOMPARE(refusal(w, d), card_messages::saveFailed());
            QCOMPARE(everything(w.db), before);
        }
    }

    void listsAreWhole() {
        CardWorld w;
        CardDraft d = w.example();
        // Together with the example's own accessory this gives three, which the load confirms.
        d.accessories << CardAccessory{{}, 2, QStringLiteral("غطاء")} << CardAccessory{{}, 3, QStringLiteral("علبة")};
        const Guid card = w.save(d).guid;
        CardDraft e = w.load(card).draft;
        e.partsCategory = w.partsCategory;
        e.wagesAccount = w.wages.guid;
        QCOMPARE(e.parts.size(), 3);
        QCOMPARE(e.works.size(), 2);
        QCOMPARE(e.accessories.size(), 3);
        // Kept to check that the changed part keeps the row number it had.
        const int partNum = e.parts[2].num;
        e.parts.removeAt(1);                          // a deleted part
        e.parts[1].amount = QStringLiteral("4");       // a changed one keeps its row number
        e.parts << CardWorld::part(w.part2, "1", "30");  // and a new one
        e.parts.last().num = 7;
        e.works.removeFirst();
        e.accessories[0].name = QString();  // a cleared accessory goes
        e.accessories[2].name = QStringLiteral("علبة كرتون");
        // Saving replaces each list as a whole. Lines missing from the draft are deleted, and the
        // rest are updated or added.
        w.save(e);

        const CardDraft r = w.load(card).draft;
        QCOMPARE(r.parts.size(), 3);
        QCOMPARE(r.parts[1].material, w.part3.guid);
        QCOMPARE(r.parts[1].amount, QStringLiteral("4"));
        QCOMPARE(r.parts[1].num, partNum);
        QCOMPARE(r.parts[2].num, 7);
        QCOMPARE(r.works.size(), 1);
        QCOMPARE(r.works[0].technician, w.tech2);
        QCOMPARE(r.accessories.size(), 2);
        QCOMPARE(r.accessories[1].name, QStringLiteral("علبة كرتون"));
        QCOMPARE(test::count(w.db, QStringLiteral("ConvPart00")), 3);
        QCOMPARE(test::count(w.db, QStringLiteral("Charges00")), 1);
        QCOMPARE(test::count(w.db, QStringLiteral("Additional00")), 2);
        // TAmount follows: 9 + (10 + 4 x 5 + 30) + 25 - 5.
        QCOMPARE(cardRow(w.db, card).value(4).toDouble(), 89.0);

        // A line key of another card is stale.
        const Guid other = w.save(w.example()).guid;
        CardDraft stale = w.load(card).draft;
        stale.partsCategory = w.partsCategory;
        stale.wagesAccount = w.wages.guid;
        stale.parts[0].guid = w.load(other).draft.parts[0].guid;
        const QStringList before = everything(w.db);
        // The stale key is refused with staleLine naming the row's number, and nothing is written.
        QCOMPARE(refusal(w, stale), card_messages::staleLine(stale.parts[0].num));
        QCOMPARE(everything(w.db), before);
    }

    void deleteLineAtOnce() {
        CardWorld w;
        const Guid card = w.save(w.example()).guid;
        const CardDraft d = w.load(card).draft;
        // lineKind tells which list a line key belongs to.
        QCOMPARE(w.store.lineKind(d.works[1].guid), std::optional<CardLineKind>(CardLineKind::Work));
        // deleteLine writes at once, without saving the card.
        w.store.deleteLine(CardLineKind::Work, d.works[1].guid);
        w.store.deleteLine(CardLineKind::Part, d.parts[0].guid);
        w.store.deleteLine(CardLineKind::Part, d.parts[0].guid);  // gone already: nothing
        const CardDraft r = w.load(card).draft;
        QCOMPARE(r.works.size(), 1);
        QCOMPARE(r.parts.size(), 2);
        // With the first part gone, part2 now leads the list.
        QCOMPARE(r.parts[0].material, w.part2.guid);
    }

    // Billing moves the computed stock quantity once, through the invoice's lines, and
    // the stock balance never, also when the invoice window saves the invoice again.
    void stockMovesOnceNeverTheBalance() {
        CardWorld w;
        CardDraft d = w.example();
        d.close = true;
        const Guid bill = w.save(d).bill;
        StockQuantities stock(w.db);
        // Closing moves the computed stock by the parts' counts, 2 for part2 and 1 for part1, read
        // from the invoice lines.
        QCOMPARE(stock.of(w.part2.guid, w.depot), -2.0);
        QCOMPARE(stock.of(w.part1.guid, w.depot), -1.0);
        // No stock balance row is written.
        QCOMPARE(test::count(w.db, QStringLiteral("MaterialAmounts00")), 0);

        InvoiceStore invoices(w.db);
        InvoiceDraft again = invoices.load(bill)->draft;
        again.kind = DocumentKind::SalesInvoice;  // as the invoice window edits it
        // lines[1] is the part2 line. Raising its count to 3 moves the computed stock to −3. Still
        // no balance row is written, and the stored kind stays maintenance although the draft says
        // sales.
        again.lines[1].amount = 3;
        invoices.save(again, w.user);
        QCOMPARE(stock.of(w.part2.guid, w.depot), -3.0);
        QCOMPARE(test::count(w.db, QStringLiteral("MaterialAmounts00")), 0);
        QCOMPARE(invoices.load(bill)->draft.kind, DocumentKind::MaintenanceInvoice);
    }

    void walkAndFind() {
        CardWorld w;
        // Three cards, numbered 1, 2 and 3.
        const Guid a = w.save(w.draft()).guid, b = w.save(w.draft()).guid, c = w.save(w.draft()).guid;
        using catalogue::Step;
        QCOMPARE(w.store.first(CardList::all()), std::optional<Guid>(a));
        QCOMPARE(w.store.step(CardList::all(), Step::Next, a), std::optional<Guid>(b));
        QCOMPARE(w.store.step(CardList::all(), Step::Last, a), std::optional<Guid>(c));
        // Stepping past either end returns the card step started from.
        QCOMPARE(w.store.step(CardList::all(), Step::Next, c), std::optional<Guid>(c));
        QCOMPARE(w.store.step(CardList::all(), Step::Previous, a), std::optional<Guid>(a));
        // A one-card list only ever yields that card.
        QCOMPARE(w.store.step(CardList::one(b), Step::Next, b), std::optional<Guid>(b));
        QCOMPARE(w.store.findByNumber(3), std::optional<Guid>(c));
        QVERIFY(!w.store.findByNumber(4));
        // The unbilled marker maps to no card.
        QVERIFY(!w.store.cardOfInvoice(reserved::unbilledCard()));
    }

    void defaultsFiles() {
        CardWorld w;
        const QString path = w.shop.home().filePath(billingDefaultsFileName());
        // A missing file reads as empty defaults.
        QVERIFY(readBillingDefaults(w.db, path).isEmpty());  // no file
        BillingDefaults d{w.depot, QStringLiteral("مستودع 1"), w.partsCategory, QStringLiteral("قطع"),
                          w.wages.guid, QStringLiteral("اجور صيانة")};
        QVERIFY(writeBillingDefaults(path, d));
        BillingDefaults r = readBillingDefaults(w.db, path);
        QCOMPARE(r.depot, w.depot);
        QCOMPARE(r.partsCategoryName, QStringLiteral("قطع"));
        QCOMPARE(r.wagesAccount, w.wages.guid);
        // A default whose row has gone is unset; the others stay.
        w.db.exec(QStringLiteral("DELETE FROM Depot00 WHERE guid = ?"), {w.depot});
        r = readBillingDefaults(w.db, path);
        QVERIFY(r.depot.isNull());
        QVERIFY(r.depotName.isEmpty());
        QCOMPARE(r.partsCategory, w.partsCategory);
        // Writing empty defaults leaves a file with no lines.
        QVERIFY(writeBillingDefaults(path, {}));
        QVERIFY(readTextLines(path).isEmpty());

        const QString devices = w.shop.home().filePath(devicesCategoryFileName());
        // The devices category file holds two lines, the GUID and then the name.
        QVERIFY(writeTextLines(devices, {w.devices.text(), QStringLiteral("اجهزة")}));
        QCOMPARE(readDevicesCategory(w.db, devices).guid, w.devices);
        QCOMPARE(readDevicesCategory(w.db, devices).name, QStringLiteral("اجهزة"));
    }

    void lookups() {
        CardWorld w;
        // "12" is the customer numbered 12; "12a" a name that starts so.
        const Guid named = test::addCounterparty(w.db, 1, 40, QStringLiteral("12a زبون"));
        auto customers = card_lookups::customers(w.db);
        QCOMPARE(customers(QStringLiteral("12")).size(), 1);
        QCOMPARE(customers(QStringLiteral("12")).first().guid, w.customer);
        QCOMPARE(customers(QStringLiteral("12a")).size(), 1);
        QCOMPARE(customers(QStringLiteral("12a")).first().guid, named);
        // Parts only from the parts category and below.
        auto parts = card_lookups::parts(w.db, [&] { return w.partsCategory; });
        QSet<Guid> found;
        for (const auto& row : parts(QString())) found << row.guid;
        // Only the three parts under the parts category are found, not the outside material.
        QCOMPARE(found, (QSet<Guid>{w.part1.guid, w.part2.guid, w.part3.guid}));
        QCOMPARE(parts(QStringLiteral("700")).size(), 0);
        QCOMPARE(parts(QStringLiteral("602")).first().extra.value(0).toDouble(), 12.0);
        QVERIFY(w.store.isPart(w.part2.guid, w.partsCategory));
        QVERIFY(!w.store.isPart(w.outside.guid, w.partsCategory));
        // Brands and problems are filtered by the device the callable returns. A fault's first
        // extra value is its long text, matching the problemLong a loaded card shows.
        auto brands = card_lookups::brands(w.db, [&] { return w.device; });
        QCOMPARE(brands(QString()).size(), 1);
        auto problems = card_lookups::problems(w.db, [&] { return w.device; });
        QCOMPARE(problems(QStringLiteral("1")).first().extra.value(0).toString().trimmed(),
                 QStringLiteral("الشاشة لا تعمل"));
    }
};

QTEST_GUILESS_MAIN(TestCardStore)
#include "tst_cardstore.moc"
