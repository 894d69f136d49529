/*
 * Drives the category, counterparty, depot, store address, currency and price search stores
 * against one TestShop database opened for the whole run. Each test builds its starting rows with
 * the Fixture helpers and checks what the store returns and writes. Refusals are caught by refusal
 * and compared with the message functions of each store, so a test fails when the message changes
 * and when a save goes through that should have been refused.
 */
#include "Fixture.h"
#include "catalogue/Categories.h"
#include "catalogue/Counterparties.h"
#include "catalogue/DepotsCurrencies.h"
#include "catalogue/PriceSearch.h"
#include "core/UserError.h"
#include "support/TestShop.h"

using namespace tavrix;
using namespace tavrix::catalogue;
using test::TestShop;

namespace {

// Runs the work and returns the message of the UserError it threw, or an empty string when it
// finished. Any other exception passes through to the test framework.
template <class Work>
QString refusal(Work work) {
    try {
        work();
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

}  // namespace

class TestCards : public QObject {
    Q_OBJECT
    std::unique_ptr<TestShop> m_shop;
    // Points into m_shop, so it is valid only from initTestCase until cleanupTestCase resets the
    // shop.
    Database* m_db = nullptr;

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shop = std::make_unique<TestShop>();
        m_db = &m_shop->db();
    }
    void cleanupTestCase() { m_shop.reset(); }
    // Emptied before every test function, so each test starts from empty tables. Numbering checks
    // such as the next free number rely on seeing only the rows the test added.
    void init() {
        test::emptyTables(*m_db, {"Customer00", "Connect_Table", "Depot00", "Currency00",
                                  "address00", "mat00", "Category00", "TreeView"});
    }

    void categoryCard() {
        CategoryStore store(*m_db);
        // On an empty table the first number offered is 1.
        QCOMPARE(store.newDraft().number, QStringLiteral("1"));
        test::addCategory(*m_db, 7, QStringLiteral("قديم"));
        CategoryDraft d = store.newDraft();
        QCOMPARE(d.number, QStringLiteral("8"));  // the largest plus one
        // The draft from newDraft carries only its number, so saving it is refused for the missing
        // name.
        QCOMPARE(refusal([&] { store.save(d); }), categoryMessages::nameMissing());
        d.name = QStringLiteral("معلبات");
        d.notes = QStringLiteral("لا تحفظ في الشمس");
        const Guid guid = store.save(d);
        QCOMPARE(refusal([&] { store.save(d); }),
                 categoryMessages::numberExists());  // a new one, same number
        CategoryDraft loaded = *store.loadByNumber(QStringLiteral("8"));
        QCOMPARE(loaded.guid, guid);
        QCOMPARE(loaded.notes, QStringLiteral("لا تحفظ في الشمس"));
        // Renumbering an existing entry to a number that another category (7) holds gets the same
        // refusal as a new entry would.
        loaded.number = QStringLiteral("7");
        QCOMPARE(refusal([&] { store.save(loaded); }), categoryMessages::numberExists());
        loaded.number = QStringLiteral("9");
        // Renumbering to a free number keeps the guid. The integer column nnum follows the text
        // number, which the next check reads as 9.
        store.save(loaded);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT nnum FROM Category00 WHERE guid = ?"), {guid})
                     .toInt(),
                 9);
        // A loaded entry with its number cleared is refused as well.
        loaded.number = QString();
        QCOMPARE(refusal([&] { store.save(loaded); }), categoryMessages::numberMissing());
        QVERIFY(!store.loadByNumber(QStringLiteral("99")));
        // A category of the card is not placed in the tree.
        QCOMPARE(test::countRows(*m_db, QStringLiteral("TreeView")), 0);
        const CategoryDraft seven = *store.loadByNumber(QStringLiteral("7"));
        // First, given no current entry, lands on number 7, the lowest. Next from 7 reaches the
        // saved category, now numbered 9.
        QCOMPARE(store.step(Step::First, nullptr), std::optional<Guid>(seven.guid));
        QCOMPARE(store.step(Step::Next, &seven), std::optional<Guid>(guid));
    }

    // Each kind has its own numbers: the largest of the kind plus one.
    void counterpartyNumbers() {
        CounterpartyStore store(*m_db);
        test::addCustomer(*m_db, 1, 3, QStringLiteral("زبون"));
        test::addCustomer(*m_db, 1, 10, QStringLiteral("زبون آخر"));
        test::addCustomer(*m_db, 0, 4, QStringLiteral("مورد"));
        // Customers hold 3 and 10 and the supplier holds 4, so the next numbers are 10 + 1 = 11
        // and 4 + 1 = 5.
        QCOMPARE(store.newDraft(CounterpartyKind::Customer).number, QStringLiteral("11"));
        QCOMPARE(store.newDraft(CounterpartyKind::Supplier).number, QStringLiteral("5"));
        // A supplier may carry a customer's number when created.
        CounterpartyDraft d = store.newDraft(CounterpartyKind::Supplier);
        // Number 10 belongs only to a customer, so a new supplier may take it.
        d.number = QStringLiteral("10");
        d.name = QStringLiteral("شركة الشرق");
        d.mobile = QStringLiteral("0944123456");
        // The opening balance is text in the draft and is read back in the same text form.
        d.openingBalance = QStringLiteral("250.5");
        const Guid guid = store.save(d);
        CounterpartyDraft loaded =
            *store.loadByNumber(CounterpartyKind::Supplier, QStringLiteral("10"));
        QCOMPARE(loaded.guid, guid);
        QCOMPARE(loaded.kind, CounterpartyKind::Supplier);
        QCOMPARE(loaded.openingBalance, QStringLiteral("250.5"));
        QCOMPARE(loaded.mobile, QStringLiteral("0944123456"));
        // Both entries numbered 10 stay apart: loading by the customer kind finds the customer's
        // row, not the new supplier.
        QCOMPARE(store.loadByNumber(CounterpartyKind::Customer, QStringLiteral("10"))->name,
                 QStringLiteral("زبون آخر"));
    }

    void counterpartyRefusals() {
        namespace msg = counterpartyMessages;
        CounterpartyStore store(*m_db);
        test::addCustomer(*m_db, 1, 3, QStringLiteral("زبون"));
        test::addCustomer(*m_db, 0, 8, QStringLiteral("مورد"));
        CounterpartyDraft d = store.newDraft(CounterpartyKind::Customer);
        QCOMPARE(refusal([&] { store.save(d); }), msg::nameMissing());
        d.name = QStringLiteral("سامر");
        // A balance that does not parse is refused; only a non-empty message is checked, not its
        // wording.
        d.openingBalance = QStringLiteral("1.2.3");
        QVERIFY(!refusal([&] { store.save(d); }).isEmpty());
        d.openingBalance = QString();
        d.number = QStringLiteral("3");
        // Number 3 is held by a customer, the same kind as the draft.
        QCOMPARE(refusal([&] { store.save(d); }), msg::newNumberExists());
        d.number = QString();
        QCOMPARE(refusal([&] { store.save(d); }), msg::numberMissing());
        d.number = QStringLiteral("4");
        const Guid guid = store.save(d);
        // An empty opening balance is stored as 0 in AmountTadoer.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT AmountTadoer FROM Customer00 WHERE guid = ?"),
                              {guid})
                     .toDouble(),
                 0.0);
        // Renumbering checks the numbers of both kinds.
        CounterpartyDraft loaded = *store.load(guid);
        loaded.number = QStringLiteral("8");
        // Number 8 belongs to a supplier, yet this customer cannot take it. The refusal is
        // numberExists, not the newNumberExists that new entries get.
        QCOMPARE(refusal([&] { store.save(loaded); }), msg::numberExists());
        loaded.number = QStringLiteral("4");
        loaded.address = QStringLiteral("دمشق");
        // Saving with its own number is no clash and returns the same guid.
        QCOMPARE(store.save(loaded), guid);
        QCOMPARE(store.load(guid)->address, QStringLiteral("دمشق"));
    }

    void links() {
        CounterpartyStore store(*m_db);
        const Guid supplier = test::addCustomer(*m_db, 0, 1, QStringLiteral("مؤسسة النور"));
        const Guid first = test::addCustomer(*m_db, 1, 1, QStringLiteral("النور - فرع 1"));
        const Guid second = test::addCustomer(*m_db, 1, 2, QStringLiteral("النور - فرع 2"));
        // A default-constructed supplier guid and a zero customer guid are each refused with their
        // own message before anything is written.
        QCOMPARE(refusal([&] { store.link(Guid(), first); }),
                 counterpartyMessages::supplierMissing());
        QCOMPARE(refusal([&] { store.link(supplier, Guid::zero()); }),
                 counterpartyMessages::customerMissing());
        store.link(supplier, first);
        store.link(supplier, second);
        store.link(supplier, second);  // the same pair twice is kept twice
        QSqlQuery q = m_db->exec(
            QStringLiteral("SELECT SupGuid, CoustGuid, num FROM Connect_Table ORDER BY num"));
        QList<int> nums;
        while (q.next()) {
            QCOMPARE(Guid::fromText(q.value(0).toString()), supplier);
            nums << q.value(2).toInt();
        }
        // Link rows are numbered 1, 2, 3 in the order they were added, so the repeated pair takes
        // a number of its own.
        QCOMPARE(nums, (QList<int>{1, 2, 3}));
    }

    void storeAddress() {
        StoreAddressStore store(*m_db);
        // With no row yet, read gives an empty name.
        QCOMPARE(store.read().name, QString());
        store.save({QStringLiteral("مخازن الأمانة"), QStringLiteral("دمشق"), QStringLiteral("شكراً"),
                    QString()});
        store.save({QStringLiteral("مخازن الأمانة"), QStringLiteral("حلب"), QStringLiteral("شكراً"),
                    QStringLiteral("2")});
        // The second save replaces the single row instead of adding one; its fourth field reads
        // back as footer2.
        QCOMPARE(test::countRows(*m_db, QStringLiteral("address00")), 1);
        QCOMPARE(store.read().address, QStringLiteral("حلب"));
        QCOMPARE(store.read().footer2, QStringLiteral("2"));
    }

    void depotCard() {
        DepotStore store(*m_db);
        test::addDepot(*m_db, 1, QStringLiteral("رئيسي"));
        // Depot 5 is deleted before newDraft, so the next number comes from the depots still
        // there: 3 + 1 = 4, not 6.
        const Guid gone = test::addDepot(*m_db, 5, QStringLiteral("قديم"));
        m_db->exec(QStringLiteral("DELETE FROM Depot00 WHERE guid = ?"), {gone});
        test::addDepot(*m_db, 3, QStringLiteral("معرض"));
        DepotDraft d = store.newDraft();
        QCOMPARE(d.number, QStringLiteral("4"));
        QCOMPARE(refusal([&] { store.save(d); }), depotMessages::nameMissing());
        d.name = QStringLiteral("الميناء");
        const Guid guid = store.save(d);
        QCOMPARE(refusal([&] { store.save(d); }), depotMessages::numberExists());
        DepotDraft loaded = *store.loadByNumber(QStringLiteral("4"));
        QCOMPARE(loaded.guid, guid);
        loaded.number = QStringLiteral("3");
        QCOMPARE(refusal([&] { store.save(loaded); }), depotMessages::numberExists());
        loaded.number = QString();
        QCOMPARE(refusal([&] { store.save(loaded); }), depotMessages::numberMissing());
        // Last reaches the new depot 4, the highest number left.
        QCOMPARE(store.step(Step::Last, nullptr), std::optional<Guid>(guid));
    }

    void currencies() {
        CurrencyStore store(*m_db);
        // With no currencies saved there is no reference rate.
        QCOMPARE(store.referenceRate(), std::nullopt);
        QList<CurrencyRow> rows{{1, QStringLiteral("دولار"), QStringLiteral("13000"), {}},
                                {2, QString(), QStringLiteral("5"), {}},  // no name: not written
                                {3, QStringLiteral("يورو"), QString(), {}}};
        store.save(rows);
        // The reference rate follows the rate of row 1: 13000 here, 13500.5 after the update
        // below.
        QCOMPARE(store.referenceRate(), std::optional<double>(13000));
        QList<CurrencyRow> saved = store.list();
        QCOMPARE(saved.size(), 2);
        // Row 2 had no name, so the second saved entry is row 3.
        QCOMPARE(saved[1].row, 3);
        QCOMPARE(saved[1].rate, QStringLiteral("1"));  // an empty rate counts as 1
        // Saving again updates by key and adds nothing.
        saved[0].rate = QStringLiteral("13500.5");
        store.save(saved);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("Currency00")), 2);
        QCOMPARE(store.referenceRate(), std::optional<double>(13500.5));
        // A rate that is not a number writes nothing at all.
        saved[0].rate = QStringLiteral("14000");
        saved[1].rate = QStringLiteral("1..2");
        QVERIFY(!refusal([&] { store.save(saved); }).isEmpty());
        // The 14000 for row 1 was not kept either, even though only row 3 held the bad rate.
        QCOMPARE(store.referenceRate(), std::optional<double>(13500.5));
    }

    void priceSearchMatchesAnywhere() {
        const Guid oils = test::addCategory(*m_db, 2, QStringLiteral("زيوت نباتية"));
        const Guid soap = test::addCategory(*m_db, 3, QStringLiteral("منظفات"));
        test::addMaterial(*m_db, QStringLiteral("2"), QStringLiteral("زيت ذرة"), oils);
        test::addMaterial(*m_db, QStringLiteral("1"), QStringLiteral("صابون زيت الزيتون"), soap);
        test::addMaterial(*m_db, QStringLiteral("3"), QStringLiteral("زيت بلا صنف"));
        // The material added without a category is the one left out.
        QCOMPARE(searchMaterialPrices(*m_db, QString(), QString()).size(),
                 2);  // only materials with a category
        const auto rows = searchMaterialPrices(*m_db, QString(), QStringLiteral("زيت"));
        QCOMPARE(rows.size(), 2);
        // Material number 1 comes before number 2.
        QCOMPARE(rows[0].material, QStringLiteral("صابون زيت الزيتون"));  // by number
        QCOMPARE(rows[0].category, QStringLiteral("منظفات"));
        // These are the fixed prices addMaterial writes for every material.
        QCOMPARE(rows[1].purchase[0], 10.0);
        QCOMPARE(rows[1].retail[0], 15.0);
        // Both filters apply together: only the material whose category name contains the first
        // text is left.
        QCOMPARE(
            searchMaterialPrices(*m_db, QStringLiteral("نباتية"), QStringLiteral("زيت")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCards)
#include "tst_cards.moc"
