/*
 * Tests MaterialStore, which checks, saves and loads material drafts, keeps numbers unique against
 * numbers and barcodes, and handles barcode lines, units, navigation and deletion. It also tests
 * numberKey and MaterialPictures. Every slot starts with emptied material, barcode, pu00, Au00 and
 * category tables and a fresh category in m_category, so validDraft always has a real category to
 * point at. A refused save raises UserError; refusal() turns that into its message and the tests
 * compare it with the materialMessages helpers. Drafts hold numbers and prices as typed text,
 * which the store parses on save.
 */
#include <QDir>
#include <QFile>

#include "Fixture.h"
#include "catalogue/MaterialPictures.h"
#include "catalogue/Materials.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/UserError.h"
#include "support/TestShop.h"

using namespace tavrix;
using namespace tavrix::catalogue;
using test::TestShop;

namespace {

// A material that passes every check: unit 1 only, default unit 1.
MaterialDraft validDraft(const Guid& category, const QString& number = QStringLiteral("500")) {
    // Every field not set here keeps the draft's default, so limits, days and consumption start
    // empty and other units unnamed.
    MaterialDraft d;
    d.number = number;
    d.name = QStringLiteral("زيت زيتون");
    d.category = category;
    d.validity = QDate(2027, 5, 1);
    d.unitNames[0] = QStringLiteral("علبة");
    d.purchasePrices[0] = QStringLiteral("12.5");
    d.retailPrices[0] = QStringLiteral("15");
    return d;
}

// Returns the refusal message, or an empty string when the save went through and wrote a row; any
// other exception escapes and fails the test.
QString refusal(MaterialStore& store, const MaterialDraft& d) {
    try {
        store.save(d);
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

}  // namespace

class TestMaterials : public QObject {
    Q_OBJECT
    std::unique_ptr<TestShop> m_shop;
    Database* m_db = nullptr;
    // Replaced in every init, since the category table is emptied and refilled before each slot.
    Guid m_category;

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shop = std::make_unique<TestShop>();
        m_db = &m_shop->db();
    }
    void cleanupTestCase() { m_shop.reset(); }
    void init() {
        test::emptyTables(*m_db, {"mat00", "Barcode00", "pu00", "Au00", "Category00"});
        m_category = test::addCategory(*m_db, 2, QStringLiteral("زيوت"));
    }

    void numberKey_data() {
        // numberKey keeps only the digits, in order, and reads them as an int: "A-120" gives 120
        // and "1x2y3" gives 123. No digits, or a value above the int maximum, gives 0 and does not
        // wrap.
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("key");
        QTest::newRow("leading zeros") << "00120" << 120;
        QTest::newRow("letters only") << "ABC" << 0;
        QTest::newRow("letters skipped") << "A-120" << 120;
        QTest::newRow("digits apart") << "1x2y3" << 123;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("largest int") << "2147483647" << 2147483647;
        QTest::newRow("too large") << "2147483648" << 0;
        QTest::newRow("far too large") << "99999999999999999999" << 0;
    }
    void numberKey() {
        QFETCH(QString, number);
        QFETCH(int, key);
        QCOMPARE(catalogue::numberKey(number), key);
    }

    // The checks in their order; the first that fails is the message.
    void saveChecks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("defaultUnit");
        QTest::addColumn<QString>("message");
        using namespace materialMessages;
        QTest::newRow("number") << "number"
                                << " " << 1 << numberMissing();
        QTest::newRow("name") << "name"
                              << "" << 1 << nameMissing();
        QTest::newRow("category") << "category"
                                  << "" << 1 << categoryMissing();
        QTest::newRow("unit 1") << "unit1"
                                << "" << 1 << unit1Missing();
        QTest::newRow("unit 2 when default") << "unit2"
                                             << "" << 2 << unit2Missing();
        QTest::newRow("factor 2 when default") << "factor2"
                                               << "" << 2 << factor2Missing();
        QTest::newRow("unit 3 when default") << "unit3"
                                             << "" << 3 << unit3Missing();
        QTest::newRow("factor 3 when default") << "factor3"
                                               << "" << 3 << factor3Missing();
        // Limits, manufacturing days and consumption must be whole numbers that fit an int; each
        // message names its field by its label, so "10.5", an 11-digit value and "0.5" all fail
        // the same way.
        QTest::newRow("decimal limit")
            << "max"
            << "10.5" << 1 << notWholeNumber(QStringLiteral("الحد الاعلى"));
        QTest::newRow("too many digits")
            << "min"
            << "12345678901" << 1 << notWholeNumber(QStringLiteral("الحد الادنى"));
        QTest::newRow("int overflow")
            << "days"
            << "9999999999" << 1 << notWholeNumber(QStringLiteral("مدة التصنيع"));
        QTest::newRow("decimal consumption")
            << "consumption"
            << "0.5" << 1 << notWholeNumber(QStringLiteral("Consumption"));
        QTest::newRow("price not a number")
            << "price"
            << "1.2.3" << 1 << notNumber(QStringLiteral("سعر الشراء الوحدة الاساسية"));
    }
    void saveChecks() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, defaultUnit);
        QFETCH(QString, message);
        MaterialDraft d = validDraft(m_category);
        // All three units are named with factors 12 and 48, so only the one field changed below
        // can fail; defaultUnit decides whether unit 2 or unit 3 and their factors are required.
        d.unitNames[1] = QStringLiteral("كرتونة");
        d.unitNames[2] = QStringLiteral("طرد");
        d.factor2 = QStringLiteral("12");
        d.factor3 = QStringLiteral("48");
        d.defaultUnit = defaultUnit;
        if (field == u"number") d.number = value;
        if (field == u"name") d.name = value;
        // The value is ignored here; the zero key stands for no category.
        if (field == u"category") d.category = Guid::zero();
        if (field == u"unit1") d.unitNames[0] = value;
        if (field == u"unit2") d.unitNames[1] = value;
        if (field == u"factor2") d.factor2 = value;
        if (field == u"unit3") d.unitNames[2] = value;
        if (field == u"factor3") d.factor3 = value;
        if (field == u"max") d.maxLimit = value;
        if (field == u"min") d.minLimit = value;
        if (field == u"days") d.manufacturingDays = value;
        if (field == u"consumption") d.consumption = value;
        if (field == u"price") d.purchasePrices[0] = value;
        MaterialStore store(*m_db);
        QCOMPARE(refusal(store, d), message);
        // An empty table proves every refusal comes before any write.
        QCOMPARE(test::countRows(*m_db, QStringLiteral("mat00")), 0);
    }

    void onlyUnit1SavesWithFactorsOfOne() {
        MaterialStore store(*m_db);
        MaterialDraft d = validDraft(m_category, QStringLiteral("A-120"));
        // Unit 2 is named but has no factor; with default unit 1 the save stores factors of 1 for
        // both units 2 and 3.
        d.unitNames[1] = QStringLiteral("كرتونة");  // default unit 1: no factor needed
        d.maxLimit = QStringLiteral("40");
        d.customs = 2;
        const Guid guid = store.save(d);
        QSqlQuery q = m_db->exec(
            QStringLiteral("SELECT fact2, fact3, mn, u1guid, u2guid, u3guid, maxm, minm, "
                           "lbp, CBVirt, price1, salp, valdate FROM mat00 WHERE guid = ?"),
            {guid});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 1.0);
        QCOMPARE(q.value(1).toDouble(), 1.0);
        // mn holds numberKey of the number, so "A-120" is stored as 120.
        QCOMPARE(q.value(2).toInt(), 120);
        const QSet<QString> units{q.value(3).toString(), q.value(4).toString(),
                                  q.value(5).toString()};
        QCOMPARE(units.size(), 3);  // three distinct unit keys, also for unnamed units
        for (const QString& u : units) QVERIFY(!Guid::fromText(u).isNone());
        QCOMPARE(q.value(6).toInt(), 40);
        // The empty minimum limit is stored as 0.
        QCOMPARE(q.value(7).toInt(), 0);
        QCOMPARE(q.value(8).toInt(), 2);
        QCOMPARE(q.value(9).toInt(), 1);
        QCOMPARE(q.value(10).toDouble(), 12.5);
        QCOMPARE(q.value(11).toDouble(), 15.0);
        QCOMPARE(parseDate(q.value(12).toString()), QDate(2027, 5, 1));

        // load returns an optional; it holds a value here because the save just succeeded.
        const MaterialDraft loaded = *store.load(guid);
        QCOMPARE(loaded.number, QStringLiteral("A-120"));
        // loadedNumber keeps the number as it was loaded, separate from the editable number.
        QCOMPARE(loaded.loadedNumber, QStringLiteral("A-120"));
        QCOMPARE(loaded.categoryName, QStringLiteral("زيوت"));
        // A factor stored as 1.0 loads back as the text "1".
        QCOMPARE(loaded.factor2, QStringLiteral("1"));
        QCOMPARE(loaded.unitNames[1], QStringLiteral("كرتونة"));
        QCOMPARE(loaded.purchasePrices[0], QStringLiteral("12.5"));
        QCOMPARE(loaded.customs, 2);
    }

    void numbersMustStayUnique() {
        MaterialStore store(*m_db);
        const Guid first = store.save(validDraft(m_category, QStringLiteral("500")));
        const Guid second = store.save(validDraft(m_category, QStringLiteral("501")));
        // A new material whose number is taken, as a number or as a barcode.
        QCOMPARE(refusal(store, validDraft(m_category, QStringLiteral("500"))),
                 materialMessages::barcodeExists());
        // The barcode is attached straight to the first material, so the next check can collide
        // with a barcode rather than a number.
        test::addBarcode(*m_db, first, QStringLiteral("6290000000017"));
        QCOMPARE(refusal(store, validDraft(m_category, QStringLiteral("6290000000017"))),
                 materialMessages::barcodeExists());
        // An existing material renumbered to another's number; its own number passes.
        MaterialDraft renumbered = *store.load(second);
        renumbered.number = QStringLiteral("500");
        // Renumbering an existing material onto another's number gives the number message instead.
        QCOMPARE(refusal(store, renumbered), materialMessages::numberExists());
        renumbered.number = QStringLiteral("501");
        renumbered.name = QStringLiteral("زيت ذرة");
        // Saving a loaded draft under its own number updates it in place: the same key comes back
        // and the row count stays at two.
        QCOMPARE(store.save(renumbered), second);
        QCOMPARE(store.load(second)->name, QStringLiteral("زيت ذرة"));
        QCOMPARE(test::countRows(*m_db, QStringLiteral("mat00")), 2);
    }

    void newDraftProposesCountPlusOne() {
        MaterialStore store(*m_db);
        QCOMPARE(store.newDraft().number, QStringLiteral("1"));
        store.save(validDraft(m_category, QStringLiteral("77")));
        const MaterialDraft d = store.newDraft();
        // The proposal is the row count plus one, not the largest number plus one: with one
        // material numbered 77 it offers "2".
        QCOMPARE(d.number, QStringLiteral("2"));
        QCOMPARE(d.validity, QDate::currentDate());
        QCOMPARE(d.defaultUnit, 1);
        QCOMPARE(d.customs, 0);
    }

    void barcodesAreWrittenWithTheMaterial() {
        MaterialStore store(*m_db);
        MaterialDraft d = validDraft(m_category);
        d.unitNames[1] = QStringLiteral("كرتونة");
        // The second line has no code; the reload shows such lines are dropped on save.
        d.barcodes << BarcodeLine{1, QStringLiteral("111"), QStringLiteral("علبة صغيرة"), {}, {},
                                  {}}
                   << BarcodeLine{2, QString(), QStringLiteral("سطر بلا باركود"), {}, {}, {}};
        const Guid guid = store.save(d);
        MaterialDraft loaded = *store.load(guid);
        QCOMPARE(loaded.barcodes.size(), 1);
        QCOMPARE(loaded.barcodes[0].notes, QStringLiteral("علبة صغيرة"));
        // A line saved with no unit gets the zero key and an empty unit name.
        QVERIFY(loaded.barcodes[0].unit.isZero());  // no unit: the zero key
        QCOMPARE(loaded.barcodes[0].unitName, QString());

        // Give the saved barcode unit 2 and add one for unit 1.
        loaded.barcodes[0].unit = loaded.unitGuids[1];
        loaded.barcodes << BarcodeLine{2, QStringLiteral("222"), {}, {}, loaded.unitGuids[0], {}};
        store.save(loaded);
        const MaterialDraft again = *store.load(guid);
        QCOMPARE(again.barcodes.size(), 2);
        QCOMPARE(again.barcodes[0].code, QStringLiteral("111"));
        QCOMPARE(again.barcodes[0].unitName, QStringLiteral("كرتونة"));
        QCOMPARE(again.barcodes[1].unitName, QStringLiteral("علبة"));
        // The first field of a barcode line is what lands in the num column, 2 for this line.
        QCOMPARE(
            m_db->scalar(QStringLiteral("SELECT num FROM Barcode00 WHERE Barcode = '222'")).toInt(),
            2);
        // The number box finds the material by a barcode.
        QCOMPARE(store.loadByCode(QStringLiteral("222"))->guid, guid);
        // loadByCode finds a material by its own number as well as by a barcode; an unknown code
        // gives an empty optional.
        QCOMPARE(store.loadByCode(QStringLiteral("500"))->guid, guid);
        QVERIFY(!store.loadByCode(QStringLiteral("999")));

        // Barcodes are removed by the key of their own row, leaving the other barcode of the
        // material.
        store.deleteBarcode(again.barcodes[0].guid);
        QCOMPARE(store.load(guid)->barcodes.size(), 1);
    }

    // A save commits whole or not at all: a failing barcode write takes the new
    // material back with it.
    void failedSaveWritesNothing() {
        MaterialStore store(*m_db);
        MaterialDraft d = validDraft(m_category);
        d.barcodes << BarcodeLine{1, QStringLiteral("111"), {}, {}, {}, {}};
        // With the barcode table renamed, the barcode write fails after the material insert, and
        // the test accepts either error type.
        m_db->execDirect(QStringLiteral("ALTER TABLE Barcode00 RENAME TO Barcode00_away"));
        bool failed = false;
        try {
            store.save(d);
        } catch (const DbError&) {
            failed = true;
        } catch (const UserError&) {
            failed = true;
        }
        // The table is renamed back before any check, because a failing QVERIFY leaves the slot at
        // once and later slots would find it missing.
        m_db->execDirect(QStringLiteral("ALTER TABLE Barcode00_away RENAME TO Barcode00"));
        QVERIFY(failed);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("mat00")), 0);
    }

    void unitsOfAMaterial() {
        const auto m = test::addMaterial(*m_db, QStringLiteral("9"), QStringLiteral("بسكويت"));
        // test::addMaterial sets up three units; index 1 is the unit whose key the helper returns
        // as u2, and unit 1 carries the prices 10 and 15.
        const QList<MaterialUnit> units = MaterialStore(*m_db).units(m.guid);
        QCOMPARE(units.size(), 3);
        QCOMPARE(units[1].name, QStringLiteral("علبة"));
        QCOMPARE(units[1].guid, m.u2);
        QCOMPARE(units[0].purchasePrice, 10.0);
        QCOMPARE(units[0].retailPrice, 15.0);
        // The zero key gives an empty list rather than an error.
        QVERIFY(MaterialStore(*m_db).units(Guid::zero()).isEmpty());
    }

    void navigationFollowsTheNumbers() {
        MaterialStore store(*m_db);
        // Saved in the order B, A, C; every step below follows number order, not save order.
        const Guid b = store.save(validDraft(m_category, QStringLiteral("B")));
        const Guid a = store.save(validDraft(m_category, QStringLiteral("A")));
        const Guid c = store.save(validDraft(m_category, QStringLiteral("C")));
        QCOMPARE(store.step(Step::First, nullptr), std::optional<Guid>(a));
        QCOMPARE(store.step(Step::Last, nullptr), std::optional<Guid>(c));
        // A null current draft stands for a new card, and Next from it goes to the first material.
        QCOMPARE(store.step(Step::Next, nullptr),
                 std::optional<Guid>(a));  // a new card starts at the top
        const MaterialDraft atB = *store.load(b);
        QCOMPARE(store.step(Step::Next, &atB), std::optional<Guid>(c));
        QCOMPARE(store.step(Step::Previous, &atB), std::optional<Guid>(a));
        const MaterialDraft atC = *store.load(c);
        // Stepping past the last material gives no key.
        QCOMPARE(store.step(Step::Next, &atC), std::nullopt);
    }

    // Deleting a material that stands on a document line would leave the line
    // pointing at nothing: refused. Otherwise its barcodes go with it.
    void deletion() {
        MaterialStore store(*m_db);
        const auto sold = test::addMaterial(*m_db, QStringLiteral("1"), QStringLiteral("سكر"));
        const auto unsold = test::addMaterial(*m_db, QStringLiteral("2"), QStringLiteral("ملح"));
        test::addBarcode(*m_db, sold.guid, QStringLiteral("111"));
        test::addBarcode(*m_db, unsold.guid, QStringLiteral("222"));
        // addInvoiceLine puts the sold material on a document line, which makes isUsedOnDocuments
        // true for it alone.
        test::addInvoiceLine(*m_db, sold.guid);
        QVERIFY(store.isUsedOnDocuments(sold.guid));
        QVERIFY(!store.isUsedOnDocuments(unsold.guid));
        try {
            store.remove(sold.guid);
            QFAIL("a material on an invoice line was deleted");
        } catch (const UserError& e) {
            // The refusal message names the material by its name.
            QCOMPARE(e.message(), materialMessages::usedOnDocuments(QStringLiteral("سكر")));
        }
        store.remove(unsold.guid);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("mat00")), 1);
        // Only the sold material's barcode remains, so removing the unsold material also removed
        // its barcode.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT Barcode FROM Barcode00")).toString(),
                 QStringLiteral("111"));
    }

    void pictureKeepsItsMarkerOnDisk() {
        const QString dir = m_shop->home().imageDir();
        // MaterialPictures works under the shop's image directory, one folder per material key.
        MaterialPictures pictures(dir);
        const Guid guid = Guid::fromText(u"{12345678-1234-1234-1234-123456789ABC}");
        QVERIFY(!pictures.has(guid));
        QVERIFY(pictures.read(guid).isEmpty());  // no folder: no picture, no error
        const QByteArray jpeg = QByteArray::fromHex("FFD8FFE000104A464946") + QByteArray(50, 'x');
        // write refuses bytes it does not take for a picture and returns false.
        QVERIFY(!pictures.write(guid, QByteArray("not a picture")));
        QVERIFY(pictures.write(guid, jpeg));
        // The file is im0.jpeg inside a folder named by the braced key text.
        QCOMPARE(
            pictures.fileOf(guid),
            QDir(dir).filePath(QStringLiteral("{12345678-1234-1234-1234-123456789ABC}/im0.jpeg")));
        QFile file(pictures.fileOf(guid));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        QCOMPARE(stored.size(), jpeg.size());
        // On disk only the first byte differs, replaced by kMarker, which is never 0xFF; read puts
        // the original byte back, so callers get the bytes they wrote.
        QCOMPARE(stored[0], MaterialPictures::kMarker);
        QVERIFY(uchar(stored[0]) != 0xFF);
        QCOMPARE(stored.mid(1), jpeg.mid(1));
        QCOMPARE(pictures.read(guid), jpeg);
    }
};

// The class lives in this .cpp, so the moc include supplies its meta code; no GUI is needed.
QTEST_GUILESS_MAIN(TestMaterials)
#include "tst_materials.moc"
