// Line entry against the catalogue: codes, barcodes and names, counting on the same
// line, default units and the prices of each side, the price levels, the panels, the
// lookups of depots and currencies, and the warnings.
#include "InvoiceFixture.h"
#include "manufacturing/BillsOfMaterials.h"
#include "support/TestShop.h"
#include "trading/InvoiceEntry.h"
#include "trading/InvoiceStore.h"

#include <QSqlQuery>

using namespace tavrix;
using namespace tavrix::test;
using namespace tavrix::line_col;

namespace {

struct World {
    TestShop shop;
    Database& db = shop.db();
    TestMaterial sugar, rice, boxed;
    Guid d1 = addDepot(db, 1), d2 = addDepot(db, 2, QStringLiteral("مخزن الميناء"));

    World() {
        MaterialSpec s;
        s.number = QStringLiteral("100");
        s.name = QStringLiteral("سكر ابيض");
        sugar = addMaterial(db, s);
        s.number = QStringLiteral("101");
        s.name = QStringLiteral("سكر بني");
        s.maxm = 20;
        s.minm = 5;
        rice = addMaterial(db, s);
        s = MaterialSpec();
        s.number = QStringLiteral("300");
        s.name = QStringLiteral("زيت");
        s.defaultUnit = 3;
        boxed = addMaterial(db, s);
        addBarcode(db, sugar, QStringLiteral("6291041500213"));
    }
};

EntryOptions options(bool barcode = true, bool sameLine = true) { return {barcode, sameLine}; }

}  // namespace

class TestInvoiceEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Scanning the same barcode three times counts 3 on one line.
    void scanningTheSameBarcodeCountsOnOneLine() {
        World w;
        InvoiceEntry entry(w.db, DocumentKind::SalesInvoice);
        InvoiceLines lines;
        for (int i = 0; i < 3; ++i) {
            const int row = i == 0 ? 1 : 2;  // after the first line the cursor is on row 2
            lines.setCell(row, Name, QStringLiteral("6291041500213"));
            const EntryOutcome out = entry.enterText(lines, row, options());
            QCOMPARE(out.kind, i == 0 ? EntryOutcome::Entered : EntryOutcome::Counted);
            QCOMPARE(out.row, 1);
        }
        QCOMPARE(lines.cell(1, Amount), QStringLiteral("3"));
        QCOMPARE(lines.cell(1, Total), QStringLiteral("36"));
        QCOMPARE(lines.cell(1, Price), QStringLiteral("12"));
        QVERIFY(!lines.hasMaterial(2));
        QCOMPARE(lines.cell(2, Name), QString());
        // Without counting on the same line every scan is a line of its own.
        lines.setCell(2, Name, QStringLiteral("100"));
        QCOMPARE(entry.enterText(lines, 2, options(true, false)).kind, EntryOutcome::Entered);
        QCOMPARE(lines.material(2), w.sugar.guid);
        // Typing the code over the line of that very material counts there.
        lines.setCell(1, Name, QStringLiteral("100"));
        QCOMPARE(entry.enterText(lines, 1, options()).row, 1);
        QCOMPARE(lines.cell(1, Amount), QStringLiteral("4"));
        QCOMPARE(lines.cell(1, Name), QStringLiteral("سكر ابيض"));
    }

    // With "BarCode" off the text is the start of a name: a barcode finds nothing.
    void withoutBarcodeTheTextIsAName() {
        World w;
        InvoiceEntry entry(w.db, DocumentKind::SalesInvoice);
        InvoiceLines lines;
        lines.setCell(1, Name, QStringLiteral("6291041500213"));
        QCOMPARE(entry.enterText(lines, 1, options(false)).kind, EntryOutcome::NotFound);
        QCOMPARE(lines.cell(1, Name), QString());
        lines.setCell(1, Name, QStringLiteral("سكر"));
        const EntryOutcome several = entry.enterText(lines, 1, options(false));
        QCOMPARE(several.kind, EntryOutcome::Several);
        QCOMPARE(several.choices.size(), 2);
        QCOMPARE(several.choices[0].number, QStringLiteral("100"));
        QCOMPARE(several.choices[1].guid, w.rice.guid);
        // The choice from the pick list goes on the row; chosen again, it counts.
        QCOMPARE(entry.enterChoice(lines, 1, several.choices[1], options()).kind, EntryOutcome::Entered);
        lines.setCell(2, Name, QStringLiteral("سكر"));
        const EntryOutcome again = entry.enterChoice(lines, 2, several.choices[1], options());
        QCOMPARE(again.kind, EntryOutcome::Counted);
        QCOMPARE(lines.cell(1, Amount), QStringLiteral("2"));
        QCOMPARE(lines.cell(2, Name), QString());
        // A name with the barcode option on is not a code.
        lines.setCell(3, Name, QStringLiteral("سكر"));
        QCOMPARE(entry.enterText(lines, 3, options(true)).kind, EntryOutcome::NotFound);
    }

    // A material whose default unit is 3 enters with unit 3 and its price of the side.
    void defaultUnitAndPriceOfTheSide_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("price");
        QTest::newRow("purchase") << int(DocumentKind::PurchaseInvoice) << "240";
        QTest::newRow("sales return") << int(DocumentKind::SalesReturn) << "240";
        QTest::newRow("opening stock") << int(DocumentKind::OpeningStock) << "240";
        QTest::newRow("sale") << int(DocumentKind::SalesInvoice) << "280";
        QTest::newRow("purchase return") << int(DocumentKind::PurchaseReturn) << "280";
    }
    void defaultUnitAndPriceOfTheSide() {
        QFETCH(int, kind);
        QFETCH(QString, price);
        World w;
        InvoiceEntry entry(w.db, DocumentKind(kind));
        InvoiceLines lines;
        lines.setCell(1, Name, QStringLiteral("300"));
        QCOMPARE(entry.enterText(lines, 1, options()).kind, EntryOutcome::Entered);
        QCOMPARE(lines.cell(1, UnitGuid), w.boxed.u3.text());
        QCOMPARE(lines.cell(1, Unit), QStringLiteral("كرتونة"));
        QCOMPARE(lines.cell(1, Price), price);
        QCOMPARE(lines.cell(1, Total), price);
        QCOMPARE(lines.cell(1, Amount), QStringLiteral("1"));
    }

    // The price levels set each line's price by its unit in one statement; the
    // per-line reading of the old window gives the same prices.
    void priceLevels_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("columns");
        QTest::newRow("wholesale") << int(PriceLevel::Wholesale) << "Price1,Price2,Price3";
        QTest::newRow("half wholesale") << int(PriceLevel::HalfWholesale) << "priceH1,priceH2,priceH3";
        QTest::newRow("retail") << int(PriceLevel::Retail) << "salp,salp2,salp3";
    }
    void priceLevels() {
        QFETCH(int, level);
        QFETCH(QString, columns);
        World w;
        InvoiceEntry entry(w.db, DocumentKind::SalesInvoice);
        InvoiceLines lines;
        for (int row = 1; row <= 3; ++row) {
            lines.setCell(row, Name, QStringLiteral("101"));
            entry.enterText(lines, row, options(true, false));
            lines.setCell(row, UnitGuid, w.rice.unit(row).text());
            lines.setCell(row, Amount, QStringLiteral("3"));
        }
        lines.setCell(4, Name, QStringLiteral("300"));
        entry.enterText(lines, 4, options());
        lines.setCell(4, UnitGuid, w.rice.u1.text());  // a unit of another material
        lines.setCell(4, Price, QStringLiteral("7.5"));
        entry.applyPriceLevel(lines, PriceLevel(level));
        for (int row = 1; row <= 4; ++row) {
            QSqlQuery q = w.db.exec(QStringLiteral("select u1guid,u2guid,u3guid,%1 from mat00 where guid= ?")
                                        .arg(columns),
                                    {lines.material(row)});
            q.next();
            QString expected = row == 4 ? QStringLiteral("7.5") : QString();
            for (int i = 0; i < 3; ++i)
                if (q.value(i).toString() == lines.cell(row, UnitGuid)) expected = q.value(3 + i).toString();
            QCOMPARE(lines.cell(row, Price).toDouble(), expected.toDouble());
            QCOMPARE(lines.cell(row, Total).toDouble(), lines.cell(row, Amount).toDouble() * expected.toDouble());
        }
    }

    // Only group -1 of the quick-menu buttons; a click adds on the first empty row or
    // counts on the material's line.
    void quickAccessAndManufacturedMaterials() {
        World w;
        auto button = [&](const TestMaterial& m, const QString& caption, const QString& group, int num) {
            w.db.exec(QStringLiteral("INSERT INTO Food_Buttun_Table(num, BName, BCaption, mattguid, SenderForm) "
                                     "VALUES(?, ?, ?, ?, ?)"),
                      {num, caption, caption, m.guid, group});
        };
        button(w.rice, QStringLiteral("رز"), QStringLiteral("-1"), 2);
        button(w.sugar, QStringLiteral("سكر"), QStringLiteral("-1"), 1);
        button(w.boxed, QStringLiteral("زيت"), QStringLiteral("3"), 3);
        InvoiceEntry entry(w.db, DocumentKind::SalesInvoice);
        const QList<PanelButton> buttons = entry.quickAccessButtons();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0].caption, QStringLiteral("سكر"));
        QCOMPARE(buttons[1].guid, w.rice.guid);

        InvoiceLines lines;
        lines.putMaterial(1, *entry.material(w.boxed.guid), 1, 1);
        QCOMPARE(entry.addMaterial(lines, w.sugar.guid, 1, true), 2);
        QCOMPARE(entry.addMaterial(lines, w.sugar.guid, 1, true), 2);
        QCOMPARE(lines.cell(2, Amount), QStringLiteral("2"));
        QCOMPARE(entry.addMaterial(lines, w.sugar.guid, 1, false), 3);

        manufacturing::BillsOfMaterials boms(w.db);
        boms.save({w.boxed.guid,
                   {{1, w.sugar.guid, QStringLiteral("2.5"), {}}, {2, w.rice.guid, QStringLiteral("4"), {}}},
                   {}});
        const QList<manufacturing::BomListEntry> built = boms.list();
        QCOMPARE(built.size(), 1);
        QCOMPARE(built[0].materialName, QStringLiteral("زيت"));
        for (const manufacturing::ComponentNeed& c : boms.componentsFor(built[0].material, 1))
            entry.addComponent(lines, c.material, c.amount, true);
        QCOMPARE(lines.cell(2, Amount), QStringLiteral("4.5"));
        QCOMPARE(lines.cell(4, Amount), QStringLiteral("4"));
        QCOMPARE(lines.cell(4, Total), QStringLiteral("48"));
        // A component's quantity is in its unit 1: it never counts on a line of another
        // unit (boxed stands on line 1 in its default unit 3) and enters at unit 1's price.
        QCOMPARE(entry.addComponent(lines, w.boxed.guid, 2, true), 5);
        QCOMPARE(lines.cell(5, UnitGuid), w.boxed.u1.text());
        QCOMPARE(lines.cell(5, Total), QStringLiteral("24"));
        QCOMPARE(lines.cell(1, Amount), QStringLiteral("1"));
        QCOMPARE(entry.addComponent(lines, w.boxed.guid, 1, true), 5);
        QCOMPARE(lines.cell(5, Amount), QStringLiteral("3"));
    }

    void depotsAndCurrencies() {
        World w;
        addCurrency(w.db, 2, QStringLiteral("يورو"), 1600);
        addCurrency(w.db, 1, QStringLiteral("دولار"), 1500);
        InvoiceEntry entry(w.db, DocumentKind::PurchaseInvoice);
        QCOMPARE(entry.depots(QStringLiteral("مخزن")).size(), 1);
        QCOMPARE(entry.depots(QStringLiteral("مخزن"))[0].guid, w.d2);
        QCOMPARE(entry.depots(QString()).size(), 2);
        QCOMPARE(entry.depots(QStringLiteral("x")).size(), 0);
        const QList<CellChoice> all = entry.currencies(QString());
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].name, QStringLiteral("دولار"));
        QCOMPARE(all[1].rate, 1600.0);
        QCOMPARE(*entry.referenceRate(), 1500.0);
        const QList<CellChoice> units = entry.units(w.rice.guid);
        QCOMPARE(units.size(), 3);
        QCOMPARE(units[1].guid, w.rice.u2);
        QCOMPARE(units[1].purchasePrice, 60.0);
        QCOMPARE(units[2].retailPrice, 280.0);
    }

    // The computed stock quantity (lines of invoices) against the material's limits,
    // the availability of a line, its price, and the stock balance of the depot.
    void warnings() {
        World w;
        InvoiceStore store(w.db);
        const Guid supplier = addCounterparty(w.db, 0, 1, QStringLiteral("مورد"));
        const Guid user = Guid::fromText(w.db.scalar(QStringLiteral("SELECT guid FROM users")).toString());
        InvoiceEntry entry(w.db, DocumentKind::SalesInvoice);
        // rice: limits 5 and 20; nothing in stock yet.
        QCOMPARE(entry.stockWarnings(w.rice.guid, w.d1),
                 (QStringList{QStringLiteral("كميةالمادة انخفضت عن الحد الادنى"), QStringLiteral("الكمية غير موجودة")}));
        QCOMPARE(entry.stockLimitMessage(w.rice.guid, w.d1), QStringLiteral("كمية المادة سالبة"));
        QVERIFY(entry.stockWarnings(w.sugar.guid, w.d1) == QStringList{QStringLiteral("الكمية غير موجودة")});
        // 4 boxes of 6 with a gift of 2: 24 counted, 26 in the balance.
        store.save(draft(DocumentKind::PurchaseInvoice, supplier, w.d1, {line(w.rice, 2, 4, 60, 2)}), user);
        QCOMPARE(entry.stockWarnings(w.rice.guid, w.d1), QStringList{QStringLiteral("كميةالمادة تجاوزت الحدالاعلى")});
        QCOMPARE(entry.stockLimitMessage(w.rice.guid, w.d1), QStringLiteral("كمية المادة تجاوزت الحد الاعلى"));
        QVERIFY(entry.stockWarnings(w.rice.guid, w.d2).contains(QStringLiteral("الكمية غير موجودة")));
        QVERIFY(!entry.notEnoughStock(w.rice.guid, w.rice.u2, 4, w.d1));
        QVERIFY(entry.notEnoughStock(w.rice.guid, w.rice.u2, 4.5, w.d1));
        QVERIFY(entry.notEnoughStock(w.rice.guid, w.rice.u1, 1, w.d2));
        store.save(draft(DocumentKind::PurchaseReturn, Guid(), w.d1, {line(w.rice, 1, 22, 10)}), user);
        QCOMPARE(entry.stockWarnings(w.rice.guid, w.d1), QStringList{QStringLiteral("كميةالمادة انخفضت عن الحد الادنى")});
        QCOMPARE(entry.stockLimitMessage(w.rice.guid, w.d1), QStringLiteral("كمية المادة انخفضت عن الحد الادنى"));
        // Purchase price of unit 2 is 60.
        QVERIFY(entry.belowPurchasePrice(w.rice.guid, w.rice.u2, 59.5));
        QVERIFY(!entry.belowPurchasePrice(w.rice.guid, w.rice.u2, 60));
        QVERIFY(!entry.belowPurchasePrice(w.rice.guid, w.sugar.u2, 1));
    }

    // A sales line entered before any depot is chosen (neither the line's nor the
    // header's): the warnings that need a depot say nothing until there is one.
    void warningsWaitForADepot_data() {
        QTest::addColumn<bool>("zeroKey");
        QTest::newRow("null key") << false;
        QTest::newRow("zero key") << true;
    }
    void warningsWaitForADepot() {
        QFETCH(bool, zeroKey);
        const Guid depot = zeroKey ? Guid::zero() : Guid();
        World w;
        InvoiceEntry entry(w.db, DocumentKind::SalesInvoice);
        // rice: limits 5 and 20, nothing in any depot: every warning would speak.
        QVERIFY(entry.stockWarnings(w.rice.guid, depot).isEmpty());
        QVERIFY(!entry.notEnoughStock(w.rice.guid, w.rice.u1, 1, depot));
        QVERIFY(entry.stockLimitMessage(w.rice.guid, depot).isEmpty());
        // Once the depot is there they do.
        QCOMPARE(entry.stockWarnings(w.rice.guid, w.d1).size(), 2);
        QVERIFY(entry.notEnoughStock(w.rice.guid, w.rice.u1, 1, w.d1));
        QVERIFY(!entry.stockLimitMessage(w.rice.guid, w.d1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestInvoiceEntry)
#include "tst_invoiceentry.moc"
