/*
 * Tests the catalogue lookups and displayRow, which formats one LookupRow. Each lookup is built
 * from the database and then called with typed text. It returns rows, capped at kLookupLimit,
 * whose order the tests pin down by comparing name lists. The shop and its database are made once
 * in initTestCase and dropped in cleanupTestCase. init runs before every slot and empties the
 * customer, depot, material, barcode, tree and category tables, so each slot sees only the rows it
 * adds itself. Some lookups take a callable for the parent or category, and they read it again on
 * each call rather than once when built.
 */
#include "Fixture.h"
#include "catalogue/Lookups.h"
#include "core/Transaction.h"
#include "support/TestShop.h"

using namespace tavrix;
using namespace tavrix::catalogue;
using test::TestShop;

namespace {

// Keeps the rows' names in the order the lookup returned them, so one QCOMPARE checks both which
// rows matched and how they were ordered.
QStringList names(const QList<LookupRow>& rows) {
    QStringList out;
    for (const LookupRow& r : rows) out << r.name;
    return out;
}

}  // namespace

class TestLookups : public QObject {
    Q_OBJECT
    std::unique_ptr<TestShop> m_shop;
    // Points into m_shop, so it is only valid between initTestCase and cleanupTestCase.
    Database* m_db = nullptr;

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shop = std::make_unique<TestShop>();
        m_db = &m_shop->db();
    }
    void cleanupTestCase() { m_shop.reset(); }
    // Runs before each slot, so rows added by one test never leak into the next.
    void init() {
        test::emptyTables(*m_db, {"Customer00", "Depot00", "mat00", "Barcode00", "TreeView",
                                  "Category00"});
    }

    // The display mode travels as int and is cast back to RowDisplay in displays().
    void displays_data() {
        QTest::addColumn<int>("display");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << int(RowDisplay::Name) << "محمد";
        QTest::newRow("number-name") << int(RowDisplay::NumberDashName) << "12-محمد";
        QTest::newRow("number - name") << int(RowDisplay::NumberSpacedDashName) << "12 - محمد";
        QTest::newRow("number_name") << int(RowDisplay::NumberUnderscoreName) << "12_محمد";
    }
    void displays() {
        QFETCH(int, display);
        QFETCH(QString, expected);
        // The name carries trailing blanks and the number a leading blank; the expected texts show
        // displayRow trims both before joining, so " 12" and the padded name become "12 - محمد" in
        // the spaced mode.
        const LookupRow row{QStringLiteral("محمد  "), Guid::zero(), QStringLiteral(" 12"), {}};
        QCOMPARE(displayRow(row, RowDisplay(display)), expected);
    }

    // Family 1: names first; numbers only when no name starts with the text; one side.
    void bySideNamesBeforeNumbers() {
        // Customer 5's name starts with the digits "12" while customer 12 has that number; the
        // first query shows the name match is returned alone, without the number match.
        test::addCustomer(*m_db, 1, 5, QStringLiteral("12 شارع بغداد"));
        test::addCustomer(*m_db, 1, 12, QStringLiteral("سامر"));
        test::addCustomer(*m_db, 1, 120, QStringLiteral("سمير"));
        test::addCustomer(*m_db, 0, 3, QStringLiteral("سامي المورد"));
        const Lookup customers = lookups::counterpartiesBySide(*m_db, CounterpartyKind::Customer);
        QCOMPARE(names(customers(QStringLiteral("12"))),
                 QStringList{QStringLiteral("12 شارع بغداد")});
        // With the name match gone, "12" falls back to numbers and finds both 12 and 120, so
        // number matching is by prefix too, in number order.
        m_db->exec(QStringLiteral("DELETE FROM Customer00 WHERE nnum = 5"));
        QCOMPARE(names(customers(QStringLiteral("12"))),
                 (QStringList{QStringLiteral("سامر"), QStringLiteral("سمير")}));
        // A prefix, never "contains"; the supplier is on the other side.
        QCOMPARE(names(customers(QStringLiteral("سا"))), QStringList{QStringLiteral("سامر")});
        QCOMPARE(names(customers(QStringLiteral("مر"))), QStringList());
        QCOMPARE(names(lookups::counterpartiesBySide(*m_db, CounterpartyKind::Supplier)(QString())),
                 QStringList{QStringLiteral("سامي المورد")});
        // An empty text offers every entry of the side, in number order.
        QCOMPARE(customers(QStringLiteral("  ")).size(), 2);
        QCOMPARE(customers(QString()).first().number, QStringLiteral("12"));
    }

    // Family 2: a whole number is an exact number; anything else a name prefix.
    void numberOrName_data() {
        // "12a" and "1.5" are not whole numbers, so they are tried only as name prefixes; "99" is
        // whole, finds no number, and does not fall back to names.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("exact number") << "12" << QStringList{QStringLiteral("سامر")};
        QTest::newRow("number with blanks") << " 12 " << QStringList{QStringLiteral("سامر")};
        QTest::newRow("no such number, no fallback") << "99" << QStringList();
        QTest::newRow("digits then letters") << "12a" << QStringList{QStringLiteral("12abc تجارة")};
        QTest::newRow("decimal is a name") << "1.5" << QStringList();
        QTest::newRow("name prefix") << "سا" << QStringList{QStringLiteral("سامر")};
        QTest::newRow("empty offers all")
            << "" << QStringList{QStringLiteral("12abc تجارة"), QStringLiteral("سامر")};
    }
    void numberOrName() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Number 12 exists on both sides; only the side-1 row is ever returned. With empty text
        // the names come in number order, 7 before 12.
        test::addCustomer(*m_db, 1, 7, QStringLiteral("12abc تجارة"));
        test::addCustomer(*m_db, 1, 12, QStringLiteral("سامر"));
        test::addCustomer(*m_db, 0, 12, QStringLiteral("سامر المورد"));
        QCOMPARE(
            names(lookups::counterpartiesByNumberOrName(*m_db, CounterpartyKind::Customer)(text)),
            expected);
    }

    // The tree is a chain, devices over phones over the last category. Under devices, "هاتف" finds
    // only phones and not the grandchild whose name shares that prefix, so only direct children of
    // the parent match, by name or by number.
    void categoriesUnderTheirParent() {
        const Guid devices = test::addCategory(*m_db, 2, QStringLiteral("أجهزة"));
        const Guid phones = test::addCategory(*m_db, 3, QStringLiteral("هاتف"));
        const Guid tv = test::addCategory(*m_db, 4, QStringLiteral("هاتف أرضي"));
        test::placeCategory(*m_db, devices, Guid::zero(), 0);
        test::placeCategory(*m_db, phones, devices, 1);
        test::placeCategory(*m_db, tv, phones, 2);
        Guid parent = devices;
        // The lambda captures parent by reference and is called on every lookup, so reassigning
        // parent below changes later results without rebuilding the lookup.
        const Lookup under = lookups::categoriesUnderParent(*m_db, [&] { return parent; });
        QCOMPARE(names(under(QStringLiteral("هاتف"))), QStringList{QStringLiteral("هاتف")});
        QCOMPARE(names(under(QStringLiteral("4"))), QStringList());
        parent = phones;  // the window names the parent when the lookup runs
        QCOMPARE(names(under(QStringLiteral("4"))), QStringList{QStringLiteral("هاتف أرضي")});
        // The unrestricted category lookup ignores the tree and returns both prefix matches.
        QCOMPARE(names(lookups::categoriesByNumberOrName(*m_db)(QStringLiteral("هاتف"))),
                 (QStringList{QStringLiteral("هاتف"), QStringLiteral("هاتف أرضي")}));
    }

    // Depot 1 comes before depot 2 in the prefix result, so the order is by number and not by
    // insertion. The third name does not start with the prefix.
    void depotsByNamePrefix() {
        test::addDepot(*m_db, 2, QStringLiteral("المستودع الرئيسي"));
        test::addDepot(*m_db, 1, QStringLiteral("المعرض"));
        test::addDepot(*m_db, 3, QStringLiteral("مستودع الميناء"));
        const Lookup depots = lookups::depotsByName(*m_db);
        QCOMPARE(names(depots(QStringLiteral("الم"))),
                 (QStringList{QStringLiteral("المعرض"), QStringLiteral("المستودع الرئيسي")}));
        QCOMPARE(depots(QStringLiteral("1")).size(), 0);  // never by number
        QCOMPARE(depots(QString()).size(), 3);
    }

    // Family 4: the exact number, then a barcode, then names starting with the text.
    void materialCodes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // "10" fails because numbers must match exactly here and no name or barcode starts with
        // it; "بسمتي" sits inside a name but not at its start.
        QTest::newRow("exact number") << "100" << QStringList{QStringLiteral("سكر")};
        QTest::newRow("number is not a prefix") << "10" << QStringList();
        QTest::newRow("barcode of unit 2")
            << "6291041500213" << QStringList{QStringLiteral("أرز بسمتي")};
        QTest::newRow("name prefix")
            << "أرز" << QStringList{QStringLiteral("أرز بسمتي"), QStringLiteral("أرز مصري")};
        QTest::newRow("name is not contains") << "بسمتي" << QStringList();
        QTest::newRow("empty offers all (an emptied barcode row does not win)")
            << ""
            << QStringList{QStringLiteral("سكر"), QStringLiteral("أرز بسمتي"),
                           QStringLiteral("أرز مصري")};
    }
    void materialCodes() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        test::addMaterial(*m_db, QStringLiteral("100"), QStringLiteral("سكر"));
        const auto rice =
            test::addMaterial(*m_db, QStringLiteral("200"), QStringLiteral("أرز بسمتي"));
        test::addMaterial(*m_db, QStringLiteral("300"), QStringLiteral("أرز مصري"));
        // rice.u2 is the key of the material's second unit, the one the "barcode of unit 2" row
        // finds.
        test::addBarcode(*m_db, rice.guid, QStringLiteral("6291041500213"), rice.u2);
        // A barcode row with an empty code; the empty-text data row proves it does not make empty
        // text resolve to rice alone.
        test::addBarcode(*m_db, rice.guid, QString(), Guid::zero(), 2);
        QCOMPARE(names(lookups::materialsByCode(*m_db)(text)), expected);
    }

    void materialCodeWithinACategory() {
        const Guid drinks = test::addCategory(*m_db, 5, QStringLiteral("مشروبات"));
        const auto tea =
            test::addMaterial(*m_db, QStringLiteral("1"), QStringLiteral("شاي"), drinks);
        test::addMaterial(*m_db, QStringLiteral("2"), QStringLiteral("شامبو"));
        const Lookup inCategory = lookups::materialsByCodeInCategory(*m_db, [&] { return drinks; });
        // Material 2 exists but lies outside drinks, so the category filter hides it even on an
        // exact number.
        QCOMPARE(names(inCategory(QStringLiteral("2"))), QStringList());
        QCOMPARE(names(inCategory(QStringLiteral("1"))), QStringList{QStringLiteral("شاي")});
        QCOMPARE(names(inCategory(QStringLiteral("شا"))), QStringList{QStringLiteral("شاي")});
        // resolveMaterialCode takes no category and trims the blanks around the number before
        // resolving it to the material's key.
        QCOMPARE(resolveMaterialCode(*m_db, QStringLiteral(" 1 ")), std::optional<Guid>(tea.guid));
    }

    void atMostAThousandRows() {
        // One write transaction wraps all kLookupLimit + 5 inserts, with the prepared statement
        // reused for each row.
        writeTransaction(*m_db, [&] {
            QSqlQuery insert = m_db->prepare(
                QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES(?, ?, ?)"));
            for (int i = 1; i <= kLookupLimit + 5; ++i)
                m_db->run(insert, {QString::number(i), i, QStringLiteral("مستودع %1").arg(i)});
        });
        const QList<LookupRow> rows = lookups::depotsByName(*m_db)(QString());
        QCOMPARE(rows.size(), kLookupLimit);
        // The cap keeps rows from the start of the number order, so number 1 comes first.
        QCOMPARE(rows.first().number, QStringLiteral("1"));
    }
};

// The test class is declared in this .cpp, so the included moc output supplies its Q_OBJECT code;
// the main needs no GUI.
QTEST_GUILESS_MAIN(TestLookups)
#include "tst_lookups.moc"
