// The food bill's logic: totals of the grid, the quick menu's adding, saving table and
// take-away bills whole or not at all, closing tables, the quick-menu buttons and the
// workstation's files.
#include "../trading/FailureTrigger.h"
#include "RestaurantFixture.h"
#include "core/DbError.h"
#include "core/TextFiles.h"
#include "restaurant/FoodBillLines.h"
#include "restaurant/QuickMenuButtons.h"
#include "restaurant/RestaurantFiles.h"
#include "trading/InvoiceLines.h"

#include <QTest>

using namespace tavrix;
using namespace tavrix::restaurant;
using namespace tavrix::test;

namespace {

// Both queries list the header table FoodAu00 and the line table FoodBu00 column by column, so
// comparing their rows before and after a save shows any write at all.
const QString kBills = QStringLiteral("SELECT guid, Num, CGuid, BDate, NumTable, IsOpen, IsTravel, DisAmount FROM FoodAu00");
const QString kLines = QStringLiteral("SELECT guid, ParentGuid, matguid, amount, price, notes, num FROM FoodBu00");

// Snapshot of all bill headers and lines, compared across a refused or failed save to prove
// nothing was written.
QStringList everything(Database& db) { return tableRows(db, {kBills, kLines}); }

}  // namespace

class TestFoodBills : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Each row gives cell texts per line; the expected sum is quantity times price over the lines
    // and the net is sum minus discount, e.g. 2 x 3.5 + 1 x 4 = 11 and 11 - 1 = 10.
    void totals_data() {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<double>("sum");
        QTest::addColumn<double>("net");
        QTest::newRow("two lines, discount 1") << QStringList{"2", "1"} << QStringList{"3.5", "4"} << "1" << 11.0 << 10.0;
        // An empty cell counts as 0 on either side: 0 x 5 + 3 x 0 = 0, and an empty discount also
        // gives 0.
        QTest::newRow("empty cells count 0") << QStringList{"", "3"} << QStringList{"5", ""} << "" << 0.0 << 0.0;
        // 0.5 x 0.25 = 0.125 and 0.125 - 0.1 = 0.025; the net is checked within 1e-12 because 0.1
        // has no exact binary value.
        QTest::newRow("fractions unrounded") << QStringList{"0.5"} << QStringList{"0.25"} << "0.1" << 0.125 << 0.025;
    }
    void totals() {
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, prices);
        QFETCH(QString, discount);
        QFETCH(double, sum);
        QFETCH(double, net);
        FoodBillLines lines;
        for (int i = 0; i < amounts.size(); ++i) {
            // Grid rows are numbered from 1, the same index setCell and cell take.
            lines.putDish(i + 1, Dish{Guid::reserved(10 + i), QStringLiteral("طبق"), {}, 0});
            lines.setCell(i + 1, food_col::Amount, amounts[i]);
            lines.setCell(i + 1, food_col::Price, prices[i]);
        }
        const FoodTotals t = lines.totals(discount);
        QCOMPARE(t.sum, sum);
        // The discount comes back parsed, with an empty text read as 0.
        QCOMPARE(t.discount, discount.isEmpty() ? 0.0 : discount.toDouble());
        QVERIFY(qAbs(t.net - net) < 1e-12);
        for (int i = 0; i < amounts.size(); ++i) {
            QVERIFY(!lines.cell(i + 1, food_col::Amount).isEmpty());  // an empty cell becomes "0"
            QVERIFY(!lines.cell(i + 1, food_col::Price).isEmpty());
        }
        QVERIFY(lines.cell(amounts.size() + 1, food_col::Amount).isEmpty());  // rows without a dish stay empty
    }

    // Three quickAdd calls of one dish: with sameLine the quantity grows on one line, otherwise
    // each call takes a new line of quantity 1; the third row starts row 1 at 2.5, giving 2.5 + 3
    // = 5.5.
    void quickAdd_data() {
        QTest::addColumn<bool>("sameLine");
        QTest::addColumn<QString>("startAmount");
        QTest::addColumn<QStringList>("amounts");
        QTest::newRow("same line") << true << QString() << QStringList{"3"};
        QTest::newRow("new lines") << false << QString() << QStringList{"1", "1", "1"};
        QTest::newRow("not whole") << true << QStringLiteral("2.5") << QStringList{"5.5"};
    }
    void quickAdd() {
        QFETCH(bool, sameLine);
        QFETCH(QString, startAmount);
        QFETCH(QStringList, amounts);
        FoodBillLines lines;
        // The dish's price 3.5 is what quickAdd puts on each line, as checked on every saved line
        // below.
        const Dish kebab{Guid::reserved(20), QStringLiteral("كباب"), QStringLiteral("1"), 3.5};
        if (!startAmount.isEmpty()) {
            lines.putDish(1, kebab);
            lines.setCell(1, food_col::Amount, startAmount);
        }
        for (int i = 0; i < 3; ++i) lines.quickAdd(kebab, sameLine);
        const QList<FoodBillLine> saved = lines.toLines();
        QCOMPARE(saved.size(), amounts.size());
        for (int i = 0; i < saved.size(); ++i) {
            QCOMPARE(lines.cell(i + 1, food_col::Amount), amounts[i]);
            QCOMPARE(saved[i].price, 3.5);
            // Saved line numbers follow the grid rows, from 1 upward.
            QCOMPARE(saved[i].num, i + 1);
        }
    }

    // Every one of the kRows rows holds tea, so adding coffee, even with sameLine set, finds
    // neither a line of that dish nor an empty row and must throw the short refusal.
    void quickAddWithoutFreeRow() {
        FoodBillLines lines;
        for (int r = 1; r <= FoodBillLines::kRows; ++r)
            lines.putDish(r, Dish{Guid::reserved(30), QStringLiteral("شاي"), {}, 1});
        try {
            lines.quickAdd(Dish{Guid::reserved(31), QStringLiteral("قهوة"), {}, 2}, true);
            QFAIL("a full bill took another line");
        } catch (const FoodBillRefusal& e) {
            QCOMPARE(e.message(), QStringLiteral("لا يوجد سطر فارغ في الفاتورة"));
            QCOMPARE(e.shown(), FoodBillRefusal::Shown::Short);
        }
    }

    // An amount like 1.2.3 is not a number: totals read it as 0 and carry on, while toLines, which
    // builds the lines to save, throws CellError naming row 4 and the Amount column.
    void cellThatIsNoNumber() {
        FoodBillLines lines;
        lines.putDish(4, Dish{Guid::reserved(40), QStringLiteral("شاي"), {}, 1});
        lines.setCell(4, food_col::Amount, QStringLiteral("1.2.3"));
        QCOMPARE(lines.totals(QStringLiteral("0")).sum, 0.0);  // totals never stop on it
        try {
            lines.toLines();
            QFAIL("a bad quantity was read");
        } catch (const CellError& e) {
            QCOMPARE(e.row(), 4);
            QCOMPARE(e.column(), int(food_col::Amount));
        }
    }

    // Bill numbers run across both kinds, take-away 1 and table 2. A take-away bill is stored with
    // table -1 and isOpen -1; its sum is 2 x 3.5 + 4 = 11 and its net 10.
    void takeAwayAndTableBills() {
        Restaurant r;
        const SavedFoodBill away = r.bills.save(r.draft(-1, {foodLine(r.kebab, 2, 3.5), foodLine(r.hummus, 1, 4)}, 1));
        QCOMPARE(away.num, 1);
        const auto stored = r.bills.load(away.guid);
        QVERIFY(stored);
        QCOMPARE(stored->table, -1);
        QCOMPARE(stored->isOpen, -1);
        QCOMPARE(stored->isTravel, 0);
        QCOMPARE(stored->sum(), 11.0);
        QCOMPARE(stored->net(), 10.0);
        QCOMPARE(stored->customerName, QStringLiteral("زبون المطعم"));
        QCOMPARE(stored->lines[1].materialName, QStringLiteral("حمص بطحينة"));
        QVERIFY(r.bills.openTables().isEmpty());  // a take-away bill colours no table

        const SavedFoodBill t4 = r.bills.save(r.draft(4, {foodLine(r.tea, 3, 1.25, QStringLiteral("بدون سكر"))}));
        QCOMPARE(t4.num, 2);
        QCOMPARE(r.bills.openTables().size(), 1);
        QCOMPARE(r.bills.openTables()[0].table, 4);
        QCOMPARE(r.bills.openTables()[0].bill, t4.guid);
        QCOMPARE(r.bills.openBillOf(4)->lines[0].notes, QStringLiteral("بدون سكر"));
        // closeTable returns how many bills it closed: 1 for the open bill, 0 when called again on
        // the now free table; the closed bill stays stored with isOpen 0.
        QCOMPARE(r.bills.closeTable(4), 1);
        QVERIFY(r.bills.openTables().isEmpty());
        QVERIFY(!r.bills.openBillOf(4));
        QCOMPARE(r.bills.load(t4.guid)->isOpen, 0);
        QCOMPARE(r.bills.closeTable(4), 0);
    }

    // A save of a loaded bill updates it: header, changed lines (with their current
    // row as num), new lines, emptied lines removed; the discount kept as loaded.
    void changeLoadedBill() {
        // Bill on table 2: kebab 1 x 3.5, hummus 1 x 4, tea 2 x 1.25, discount 0.5.
        Restaurant r;
        const SavedFoodBill first = r.bills.save(r.draft(2, {foodLine(r.kebab, 1, 3.5), foodLine(r.hummus, 1, 4),
                                                              foodLine(r.tea, 2, 1.25)}, 0.5));
        FoodBillLines grid;
        const LoadedFoodBill loaded = *r.bills.openBillOf(2);
        QCOMPARE(loaded.discount, 0.5);
        grid.load(loaded);
        grid.clearDish(2);                                  // hummus emptied: removed on save
        // Row 3 is the tea line; its new quantity 4 gives 4 x 1.25 = 5 in the final sum.
        grid.setCell(3, food_col::Amount, QStringLiteral("4"));
        grid.quickAdd(*r.bills.dish(r.hummus), false);      // the emptied row 2 takes it, with its stored line
        FoodBillDraft d = r.draft(2, grid.toLines(), loaded.discount);
        // Setting guid makes the save an update of the loaded bill, so it keeps its number and
        // single header row; the customer switched to r.other shows the header is rewritten.
        d.guid = loaded.guid;
        d.removed = grid.removed();
        d.customer = r.other;
        const SavedFoodBill again = r.bills.save(d);
        QCOMPARE(again.guid, first.guid);
        QCOMPARE(again.num, first.num);
        QCOMPARE(r.scalarInt(QStringLiteral("SELECT COUNT(*) FROM FoodAu00")), 1);
        const LoadedFoodBill now = *r.bills.load(first.guid);
        QCOMPARE(now.customer, r.other);
        QCOMPARE(now.discount, 0.5);
        QCOMPARE(now.lines.size(), 3);
        QCOMPARE(now.lines[0].material, r.kebab);
        QCOMPARE(now.lines[1].material, r.hummus);  // the emptied row took the new dish
        QCOMPARE(now.lines[1].num, 2);
        QCOMPARE(now.lines[2].amount, 4.0);
        // 3.5 for kebab, 4 for the re-added hummus and 4 x 1.25 = 5 for tea.
        QCOMPARE(now.sum(), 3.5 + 4 + 5);
    }

    void emptiedLineIsDeleted() {
        Restaurant r;
        r.bills.save(r.draft(5, {foodLine(r.kebab, 1, 3.5), foodLine(r.hummus, 1, 4)}));
        const LoadedFoodBill loaded = *r.bills.openBillOf(5);
        FoodBillLines grid;
        grid.load(loaded);
        // Clearing row 1, the kebab, records its stored line in removed(), so the save deletes
        // that FoodBu00 row instead of leaving it behind.
        grid.clearDish(1);
        FoodBillDraft d = r.draft(5, grid.toLines());
        d.guid = loaded.guid;
        d.removed = grid.removed();
        QCOMPARE(d.removed.size(), 1);
        r.bills.save(d);
        const LoadedFoodBill now = *r.bills.load(loaded.guid);
        QCOMPARE(now.lines.size(), 1);
        QCOMPARE(now.lines[0].material, r.hummus);
        QCOMPARE(r.scalarInt(QStringLiteral("SELECT COUNT(*) FROM FoodBu00")), 1);
    }

    // A bill closed or posted meanwhile is not changed: nothing is written.
    void closedOrPostedBillRefused_data() {
        // Each row alters the stored header after the first save: closing sets IsOpen 0, posting
        // sets IsTravel 1; either must stop a later save of that guid.
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("table closed") << 3 << QStringLiteral("UPDATE FoodAu00 SET IsOpen = 0");
        QTest::newRow("table closed and posted") << 3 << QStringLiteral("UPDATE FoodAu00 SET IsOpen = 0, IsTravel = 1");
        QTest::newRow("take-away posted") << -1 << QStringLiteral("UPDATE FoodAu00 SET IsTravel = 1");
    }
    void closedOrPostedBillRefused() {
        QFETCH(int, table);
        QFETCH(QString, meanwhile);
        Restaurant r;
        const SavedFoodBill saved = r.bills.save(r.draft(table, {foodLine(r.kebab, 1, 3.5)}));
        r.db.exec(meanwhile);
        // The snapshot is taken after the outside change, so the final comparison covers only what
        // the refused save might write.
        const QStringList before = everything(r.db);
        FoodBillDraft d = r.draft(table, {foodLine(r.kebab, 9, 3.5)}, 2);
        d.guid = saved.guid;
        try {
            r.bills.save(d);
            QFAIL("a closed or posted bill was changed");
        } catch (const FoodBillRefusal& e) {
            QCOMPARE(e.message(), QStringLiteral("هذه الفاتورة مغلقة او مرحلة ولا يمكن تعديلها"));
        }
        QCOMPARE(everything(r.db), before);
    }

    // A new bill of a table that got an open bill meanwhile joins it.
    void newBillJoinsOpenBillOfTable() {
        Restaurant r;
        const SavedFoodBill a = r.bills.save(r.draft(7, {foodLine(r.kebab, 2, 3.5), foodLine(r.tea, 1, 1.25)}, 1));
        const SavedFoodBill b = r.bills.save(r.draft(7, {foodLine(r.hummus, 1, 4)}, 0.5));
        QVERIFY(!a.joined);
        QVERIFY(b.joined);
        QCOMPARE(b.guid, a.guid);
        QCOMPARE(r.scalarInt(QStringLiteral("SELECT COUNT(*) FROM FoodAu00")), 1);
        const LoadedFoodBill bill = *r.bills.load(a.guid);
        QCOMPARE(bill.lines.size(), 3);
        QCOMPARE(bill.lines[2].material, r.hummus);
        QCOMPARE(bill.lines[2].num, 3);
        QCOMPARE(bill.discount, 1.5);
        QCOMPARE(bill.net(), 7 + 1.25 + 4 - 1.5);
    }

    // what picks one flaw per row; cases 1 and 3 delete the customer or the hummus from the
    // database, the others spoil the draft itself.
    void refusalsWriteNothing_data() {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("no customer") << 0 << QStringLiteral("ادخل اسم الزبون");
        QTest::newRow("vanished customer") << 1 << QStringLiteral("ادخل اسم الزبون");
        QTest::newRow("no line") << 2 << QStringLiteral("لايمكن حفظ الفاتورة بدون اقلام");
        QTest::newRow("vanished dish") << 3 << QStringLiteral("مادة السطر 2 غير موجودة");
        QTest::newRow("negative quantity") << 4 << QStringLiteral("الكمية في السطر 2");
        QTest::newRow("negative price") << 5 << QStringLiteral("السعر في السطر 1");
        QTest::newRow("negative discount") << 6 << QStringLiteral("الحسم");
        // 13 lies past the 12 tables that tableCount reports for this fixture.
        QTest::newRow("table beyond the map") << 7 << QStringLiteral("13");
    }
    void refusalsWriteNothing() {
        QFETCH(int, what);
        QFETCH(QString, message);
        Restaurant r;
        r.bills.save(r.draft(1, {foodLine(r.kebab, 1, 3.5)}));
        const QStringList before = everything(r.db);
        FoodBillDraft d = r.draft(-1, {foodLine(r.kebab, 1, 3.5), foodLine(r.hummus, 2, 4)});
        switch (what) {
            case 0: d.customer = Guid(); break;
            case 1: r.db.exec(QStringLiteral("DELETE FROM Customer00 WHERE guid = ?"), {r.customer}); break;
            case 2: d.lines.clear(); break;
            case 3: r.db.exec(QStringLiteral("DELETE FROM mat00 WHERE guid = ?"), {r.hummus}); break;
            case 4: d.lines[1].amount = -1; break;
            case 5: d.lines[0].price = -0.5; break;
            case 6: d.discount = -1; break;
            case 7: d.table = 13; break;
        }
        // start is taken after the case's own deletions, so it is what the refused save must leave
        // untouched; before equals it only when the case wrote nothing itself.
        const QStringList start = everything(r.db);
        try {
            r.bills.save(d);
            QFAIL("the bill was saved");
        } catch (const FoodBillRefusal& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            // Only the empty-lines refusal is shown Short; every other refusal here uses
            // Information.
            QCOMPARE(e.shown(), what == 2 ? FoodBillRefusal::Shown::Short : FoodBillRefusal::Shown::Information);
        }
        QCOMPARE(everything(r.db), start);
        if (what != 1 && what != 3) QCOMPARE(start, before);
    }

    // A statement failing half-way through a save leaves no trace, new bill or changed.
    void failureHalfWay_data() {
        QTest::addColumn<bool>("change");
        QTest::newRow("new bill") << false;
        QTest::newRow("changed bill") << true;
    }
    void failureHalfWay() {
        QFETCH(bool, change);
        Restaurant r;
        const SavedFoodBill saved = r.bills.save(r.draft(6, {foodLine(r.kebab, 1, 3.5)}));
        // The trigger on FoodBu00 is set for the row whose num is 3, so the first two lines are
        // already written when the third one's statement fails; the comparison afterwards proves
        // they were rolled back.
        addFailureTrigger(r.db, QStringLiteral("FoodBu00"), QStringLiteral("NEW.num = 3"));
        const QStringList before = everything(r.db);
        FoodBillDraft d = r.draft(change ? 6 : -1, {foodLine(r.kebab, 2, 3.5), foodLine(r.tea, 1, 1.25),
                                                     foodLine(r.hummus, 1, 4)}, 1);
        if (change) {
            d.guid = saved.guid;
            // Reusing the stored guid of the first line makes that line an update, so the
            // changed-bill case mixes an update with inserts before the failure.
            d.lines[0].guid = r.bills.load(saved.guid)->lines[0].guid;
        }
        QVERIFY_THROWS_EXCEPTION(DbError, r.bills.save(d));
        QCOMPARE(everything(r.db), before);
    }

    // Buttons are numbered across all groups: tea in group 3 gets 1 (B1), kebab 2, tea in group 5
    // gets 3 (B3) and the group -1 button 4; the caption defaults to the dish name.
    void quickMenuButtons() {
        Restaurant r;
        QuickMenuButtons buttons(r.db);
        const QuickButton a = buttons.add(3, r.tea);
        const QuickButton b = buttons.add(3, r.kebab, QStringLiteral("كباب"));
        const QuickButton c = buttons.add(5, r.tea);
        const QuickButton quick = buttons.add(-1, r.tea);
        QCOMPARE(a.num, 1);
        QCOMPARE(a.name, QStringLiteral("B1"));
        QCOMPARE(a.caption, QStringLiteral("شاي"));
        QCOMPARE(c.name, QStringLiteral("B3"));
        // Group -1 is stored as the text -1 in SenderForm.
        QCOMPARE(r.db.scalar(QStringLiteral("SELECT SenderForm FROM Food_Buttun_Table WHERE guid = ?"), {quick.guid})
                     .toString(),
                 QStringLiteral("-1"));
        QList<QuickButton> three = buttons.group(3);
        QCOMPARE(three.size(), 2);
        QCOMPARE(three[1].caption, QStringLiteral("كباب"));
        QCOMPARE(three[1].material, r.kebab);
        // Deleting one button leaves the same dish's buttons of other groups.
        QVERIFY(buttons.remove(a.guid));
        QVERIFY(!buttons.remove(a.guid));
        QCOMPARE(buttons.group(3).size(), 1);
        QCOMPARE(buttons.group(5).size(), 1);
        QCOMPARE(buttons.group(-1).size(), 1);
        QCOMPARE(buttons.all().size(), 3);
        // After number 1 is deleted the next number is 5, the largest (4) plus one, not the freed
        // 1.
        QCOMPARE(buttons.add(3, r.hummus).num, 5);  // largest plus one
        // An empty dish guid and group 16 are both refused with UserError.
        QVERIFY_THROWS_EXCEPTION(UserError, buttons.add(3, Guid()));
        QVERIFY_THROWS_EXCEPTION(UserError, buttons.add(16, r.tea));
        Q_UNUSED(b);
    }

    void homeFiles() {
        Restaurant r;
        const ProgramHome& home = r.shop.home();
        // Without Printers.txt all three printers read as 0.
        RestaurantPrinters p = readRestaurantPrinters(home);  // no file: printer 0
        QCOMPARE(p.first, 0);
        QCOMPARE(p.second, 0);
        QVERIFY(!readDefaultCustomer(home));
        // The file pairs a name line with a number line per printer: 2, then " 1 " trimmed to 1,
        // then x, which reads as 0.
        QVERIFY(writeTextLines(home.filePath(QStringLiteral("Printers.txt")),
                               {QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("p2"), QStringLiteral(" 1 "),
                                QStringLiteral("p3"), QStringLiteral("x")}));
        p = readRestaurantPrinters(home);
        QCOMPARE(p.first, 2);
        QCOMPARE(p.second, 1);
        QCOMPARE(p.third, 0);
        QVERIFY(writeTextLines(home.filePath(QStringLiteral("Printers.txt")), {QStringLiteral("p1")}));
        QCOMPARE(readRestaurantPrinters(home).first, 0);  // a short file

        // The name is stored trimmed; writing nullopt removes the default, so reading gives none
        // again.
        QVERIFY(writeDefaultCustomer(home, DefaultCustomer{r.customer, QStringLiteral(" زبون المطعم ")}));
        const auto c = readDefaultCustomer(home);
        QVERIFY(c);
        QCOMPARE(c->guid, r.customer);
        QCOMPARE(c->name, QStringLiteral("زبون المطعم"));
        QVERIFY(writeDefaultCustomer(home, std::nullopt));
        QVERIFY(!readDefaultCustomer(home));
    }

    void tableCountIsItsOwnColumn() {
        Restaurant r;
        QCOMPARE(r.bills.tableCount(), 12);
        // Changing another column of Option_Table must leave the count at 12, so tableCount reads
        // only its own column.
        r.db.exec(QStringLiteral("UPDATE Option_Table SET EndTimeValue = 3"));  // the workshop's days
        QCOMPARE(r.bills.tableCount(), 12);
    }
};

QTEST_GUILESS_MAIN(TestFoodBills)
#include "tst_foodbills.moc"
