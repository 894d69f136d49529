// Bulk price changes, their record and undoing, and repricing by the exchange rate.
#include "PricingFixture.h"
#include "../trading/InvoiceFixture.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/TextFiles.h"
#include "core/UserError.h"
#include "pricing/PriceChanges.h"
#include "support/TestShop.h"
#include "trading/InvoiceStore.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace tavrix;
using namespace tavrix::pricing;
using namespace tavrix::test;

// Lets Prices be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(tavrix::test::Prices)

namespace {

// Prices compared as formatted text match at the formatter's precision rather than bit for bit.
QStringList texts(const Prices& p) {
    QStringList t;
    for (double v : p) t << formatNumber(v);
    return t;
}

// Returns the UserError message f throws, or an empty string if it returns normally; any other
// exception is not caught and fails the test.
QString messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

}  // namespace

// One TestShop serves every test; init clears the tables the tests write, but not Category00, so
// categories persist and each test uses its own category numbers.
class TestPriceChanges : public QObject {
    Q_OBJECT

    std::unique_ptr<TestShop> m_shop;
    Database* m_db = nullptr;
    User m_user;
    QTemporaryDir m_files;

    // The workstation's rate file: reprice writes the new rate into it, and currentRate falls back
    // to it when the database holds no rate.
    QString default5() const { return m_files.filePath(QStringLiteral("Default5.txt")); }

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shop = std::make_unique<TestShop>();
        m_db = &m_shop->db();
        // The user every change and undo is recorded against.
        m_user = firstUser(*m_db);
    }

    // Runs before each test function and each data row, so every case starts with no materials,
    // invoices or price records and with no rate file.
    void init() {
        emptyTables(*m_db, {"PriceChangeLine00", "PriceChange00", "pu00", "Au00", "MaterialAmounts00", "mat00"});
        QFile::remove(default5());
    }

    // The change's arithmetic, the untouched columns, and the preview equal to the run.
    void changeCases_data() {
        QTest::addColumn<bool>("lower");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<double>("figure");
        QTest::addColumn<int>("levels");
        QTest::addColumn<Prices>("before");
        QTest::addColumn<Prices>("after");
        // Retail covers salp..salp3: 1000 → 1100 and 250 → 275, while 0 stays 0, so two cells
        // change.
        QTest::newRow("10% retail") << false << true << 10.0 << int(Retail)
                                    << Prices{5, 6, 7, 1000, 250, 0, 8, 9, 10}
                                    << Prices{5, 6, 7, 1100, 275, 0, 8, 9, 10};
        // Wholesale covers price1..3: 10.01 × 1.07 = 10.7107, kept as 10.711, three decimals.
        QTest::newRow("7% on 10.01") << false << true << 7.0 << int(Wholesale)
                                     << Prices{10.01, 0, 0, 1, 1, 1, 1, 1, 1}
                                     << Prices{10.711, 0, 0, 1, 1, 1, 1, 1, 1};
        // HalfWholesale covers priceH1..3: 0.2525 → 0.252 and 0.3535 → 0.354, a tie going to the
        // even third decimal.
        QTest::newRow("1% halves to even") << false << true << 1.0 << int(HalfWholesale)
                                           << Prices{0, 0, 0, 0, 0, 0, 0.25, 0.35, 0}
                                           << Prices{0, 0, 0, 0, 0, 0, 0.252, 0.354, 0};
        // An amount is subtracted without rounding and from zeros too: 10 → 9.9996, 0 → -0.0004,
        // three cells.
        QTest::newRow("lower by 0.0004, not rounded") << true << false << 0.0004 << int(Retail)
                                                      << Prices{10, 0, 0, 10, 0, 0, 0, 0, 0}
                                                      << Prices{10, 0, 0, 9.9996, -0.0004, -0.0004, 0, 0, 0};
        // Prices may go below zero: 3 − 5 = −2.
        QTest::newRow("lower 3 by 5") << true << false << 5.0 << int(Wholesale)
                                      << Prices{3, 3, 3, 3, 3, 3, 3, 3, 3}
                                      << Prices{-2, -2, -2, 3, 3, 3, 3, 3, 3};
        // Each of the nine columns changes once, 100 → 150, not 225.
        QTest::newRow("50% on all levels, once each") << false << true << 50.0
                                                      << int(Wholesale | Retail | HalfWholesale) << samePrice(100)
                                                      << samePrice(150);
        // Lowering by 10% gives 900; the wholesale columns, not chosen, keep 1000.
        QTest::newRow("lower 10%") << true << true << 10.0 << int(Retail | HalfWholesale)
                                   << samePrice(1000) << Prices{1000, 1000, 1000, 900, 900, 900, 900, 900, 900};
    }
    void changeCases() {
        QFETCH(bool, lower);
        QFETCH(bool, percent);
        QFETCH(double, figure);
        QFETCH(int, levels);
        QFETCH(Prices, before);
        QFETCH(Prices, after);
        // A second material shows the change is limited to c.material.
        const Guid m = addPricedMaterial(*m_db, QStringLiteral("1"), before);
        const Guid other = addPricedMaterial(*m_db, QStringLiteral("2"), samePrice(100));
        PriceChange c;
        c.lower = lower;
        c.percent = percent;
        c.figure = figure;
        c.levels = levels;
        c.material = m;

        PriceChanges changes(*m_db);
        const PriceRun preview = changes.preview(c);
        QCOMPARE(pricesOf(*m_db, m), before);  // a preview writes nothing
        const PriceRun run = changes.apply(c, m_user);
        QCOMPARE(texts(pricesOf(*m_db, m)), texts(after));
        QCOMPARE(pricesOf(*m_db, other), samePrice(100));

        // The preview must list the same cells, in the same order and with the same new values, as
        // the run, and each new value must be the expected price of its column.
        QCOMPARE(run.cells.size(), preview.cells.size());
        for (qsizetype i = 0; i < run.cells.size(); ++i) {
            QCOMPARE(run.cells[i].column, preview.cells[i].column);
            QCOMPARE(run.cells[i].newValue, preview.cells[i].newValue);
            QCOMPARE(run.cells[i].newValue, after[int(run.cells[i].column)]);
        }
        int changed = 0;
        for (int i = 0; i < kPriceColumnCount; ++i) changed += before[i] != after[i];
        // Only cells whose value really changes are counted and recorded, one PriceChangeLine00
        // row each, under a single PriceChange00 row; a 0 raised by 10% is not a cell.
        QCOMPARE(int(run.cells.size()), changed);
        QCOMPARE(rowCount(*m_db, QStringLiteral("PriceChangeLine00")), changed);
        QCOMPARE(rowCount(*m_db, QStringLiteral("PriceChange00")), 1);
    }

    void checks_data() {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("percentText");
        QTest::addColumn<QString>("amountText");
        QTest::addColumn<int>("levels");
        QTest::addColumn<QString>("message");
        // Percent mode checks only the percent text: empty or with two points it gives
        // percentMissing, whatever the amount text.
        QTest::newRow("percent empty") << true << "" << "5" << int(Retail) << pricing_messages::percentMissing();
        QTest::newRow("percent with two points") << true << "1.2.3" << "" << int(Retail)
                                                 << pricing_messages::percentMissing();
        // In amount mode the percent text is ignored and a blank amount counts as missing.
        QTest::newRow("amount empty") << false << "5" << " " << int(Retail) << pricing_messages::amountMissing();
        // The missing amount is reported even though no level is chosen, so the amount is checked
        // before the levels.
        QTest::newRow("amount a point alone") << false << "" << "." << 0 << pricing_messages::amountMissing();
        QTest::newRow("no level") << true << "5" << "" << 0 << pricing_messages::noLevel();
        // A valid case throws nothing, so messageOf gives the empty string.
        QTest::newRow("fine") << false << "" << "2.5" << int(Wholesale) << QString();
    }
    void checks() {
        QFETCH(bool, percent);
        QFETCH(QString, percentText);
        QFETCH(QString, amountText);
        QFETCH(int, levels);
        QFETCH(QString, message);
        QCOMPARE(messageOf([&] { checkedPriceChange(false, percent, percentText, amountText, levels, {}, {}); }),
                 message);
    }

    // Category scope: its own materials only; a material wins over a category; an empty
    // category changes nothing and records nothing.
    void scope() {
        const Guid a = addPricingCategory(*m_db, 901, QStringLiteral("أ"));
        const Guid b = addPricingCategory(*m_db, 902, QStringLiteral("ب"));
        const Guid empty = addPricingCategory(*m_db, 903, QStringLiteral("فارغ"));
        const Guid a1 = addPricedMaterial(*m_db, QStringLiteral("1"), samePrice(100), a);
        const Guid a2 = addPricedMaterial(*m_db, QStringLiteral("2"), samePrice(100), a);
        const Guid b1 = addPricedMaterial(*m_db, QStringLiteral("3"), samePrice(100), b);
        const Guid none = addPricedMaterial(*m_db, QStringLiteral("4"), samePrice(100));
        PriceChanges changes(*m_db);
        // 10% on retail, limited to category a.
        PriceChange c = checkedPriceChange(false, true, u"10", u"", Retail, a, {});

        PriceRun run = changes.apply(c, m_user);
        // Only a1 and a2, the materials of category a, change; a1's salp and a2's salp3 are
        // spot-checked at 110.
        QCOMPARE(run.changedMaterials(), 2);
        QCOMPARE(pricesOf(*m_db, a1)[3], 110.0);
        QCOMPARE(pricesOf(*m_db, a2)[5], 110.0);
        QCOMPARE(pricesOf(*m_db, b1), samePrice(100));
        QCOMPARE(pricesOf(*m_db, none), samePrice(100));

        c.material = b1;  // the material wins over the category still set
        // With b1 set only b1 changes; a1 stays at 110 rather than reaching 121.
        run = changes.apply(c, m_user);
        QCOMPARE(run.changedMaterials(), 1);
        QCOMPARE(pricesOf(*m_db, b1)[3], 110.0);
        QCOMPARE(pricesOf(*m_db, a1)[3], 110.0);

        c.material = {};
        c.category = empty;
        // A category with no materials gives no cells and no batch, and PriceChange00 stays at two
        // rows.
        run = changes.apply(c, m_user);
        QVERIFY(run.cells.isEmpty());
        QVERIFY(run.batch.isNull());
        QCOMPARE(rowCount(*m_db, QStringLiteral("PriceChange00")), 2);

        c.category = {};  // every material
        // With neither set all four materials change, the uncategorized one included.
        run = changes.apply(c, m_user);
        QCOMPARE(run.changedMaterials(), 4);
        QCOMPARE(pricesOf(*m_db, none)[4], 110.0);
    }

    // Random prices come back bit for bit; a cell changed since is kept and reported;
    // an undo is undone once only, and is itself undoable.
    void undoRestoresExactly() {
        // A fixed seed gives the 25 materials the same prices on every run, each in [−100, 9900).
        QRandomGenerator random(7);
        QList<Guid> materials;
        QList<Prices> original;
        for (int i = 0; i < 25; ++i) {
            Prices p;
            for (double& v : p) v = random.generateDouble() * 10000 - 100;
            original << p;
            materials << addPricedMaterial(*m_db, QString::number(i), p);
        }
        PriceChanges changes(*m_db);
        // 7.3% on all three levels of every material.
        const PriceChange c = checkedPriceChange(false, true, u"7.3", u"", Wholesale | Retail | HalfWholesale, {}, {});
        const PriceRun run = changes.apply(c, m_user);
        QCOMPARE(run.changedMaterials(), 25);
        const Prices changed5 = pricesOf(*m_db, materials[5]);
        const Prices changed6 = pricesOf(*m_db, materials[6]);
        // An invoice changes one purchase price afterwards.
        m_db->exec(QStringLiteral("UPDATE mat00 SET price2 = 4.25 WHERE guid = ?"), {QVariant(materials[5])});

        // The undo preview marks as Kept the one cell whose value is no longer what the change
        // wrote, reporting its current value 4.25 as newValue.
        const PriceRun preview = changes.previewUndo(run.batch);
        QCOMPARE(preview.keptCells(), 1);
        const auto kept = std::find_if(preview.cells.begin(), preview.cells.end(),
                                       [](const PriceCell& cell) { return cell.status == PriceCell::Status::Kept; });
        QCOMPARE(kept->material, materials[5]);
        QCOMPARE(kept->column, PriceColumn::Price2);
        QCOMPARE(kept->newValue, 4.25);

        const PriceRun undone = changes.undo(run.batch, m_user);
        // The undo restores every changed cell but the kept one.
        QCOMPARE(undone.changedCells(), run.changedCells() - 1);
        for (int i = 0; i < materials.size(); ++i) {
            Prices expected = original[i];
            if (i == 5) expected[1] = 4.25;
            // Exact comparison: the originals come back bit for bit, except material 5's price2,
            // which stays 4.25.
            QVERIFY2(pricesOf(*m_db, materials[i]) == expected, qPrintable(QString::number(i)));
        }
        // A batch can be undone once; a second try ends with undoneAlready.
        QCOMPARE(messageOf([&] { changes.undo(run.batch, m_user); }), pricing_messages::undoneAlready());
        // After the undo no batch is offered as latest undoable, though the undo batch itself can
        // still be undone by guid below.
        QCOMPARE(changes.latestUndoable(), std::nullopt);

        // The redo skips the kept cell too, so material 5 gets its changed prices back with price2
        // still 4.25, while material 6 matches its changed prices exactly.
        changes.undo(undone.batch, m_user);  // undoing the undo brings the change back
        Prices redone = changed5;
        redone[1] = 4.25;
        QCOMPARE(pricesOf(*m_db, materials[5]), redone);
        QCOMPARE(pricesOf(*m_db, materials[6]), changed6);
        const QList<PriceBatch> batches = changes.batches();
        // Three batches, oldest first: the change and the undo, both marked undone, then the redo,
        // whose undoes points at the undo.
        QCOMPARE(batches.size(), 3);
        QVERIFY(batches[0].undone && batches[1].undone && !batches[2].undone);
        QCOMPARE(batches[2].undoes, batches[1].guid);
    }

    // A failure in the middle of the run leaves every price and the record as they were.
    void failureLeavesNothing() {
        // Material i has every price 10 + i.
        for (int i = 0; i < 10; ++i) addPricedMaterial(*m_db, QString::number(i), samePrice(10 + i));
        // The trigger aborts any update of material 6, so the run fails partway; SQLite uses RAISE
        // in the trigger, PostgreSQL a plpgsql function.
        if (m_db->engine() == Engine::Sqlite) {
            m_db->execDirect(QStringLiteral("CREATE TRIGGER fail_price BEFORE UPDATE ON mat00 WHEN NEW.matnum = '6' "
                                            "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
        } else {
            m_db->execDirect(QStringLiteral(
                "CREATE FUNCTION fail_price() RETURNS trigger AS $$ BEGIN IF NEW.matnum = '6' THEN "
                "RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
            m_db->execDirect(QStringLiteral("CREATE TRIGGER fail_price BEFORE UPDATE ON mat00 FOR EACH ROW "
                                            "EXECUTE FUNCTION fail_price()"));
        }
        PriceChanges changes(*m_db);
        // Raise every level by the amount 5.
        const PriceChange c = checkedPriceChange(false, false, u"", u"5", Wholesale | Retail | HalfWholesale, {}, {});
        bool failed = false;
        try {
            changes.apply(c, m_user);
        } catch (const DbError&) {
            failed = true;
        }
        // The trigger is dropped before any check, so a failing QVERIFY cannot leave it in the
        // shared database for later tests.
        if (m_db->engine() == Engine::Sqlite) {
            m_db->execDirect(QStringLiteral("DROP TRIGGER fail_price"));
        } else {
            m_db->execDirect(QStringLiteral("DROP TRIGGER fail_price ON mat00"));
            m_db->execDirect(QStringLiteral("DROP FUNCTION fail_price()"));
        }
        QVERIFY(failed);
        QSqlQuery q = m_db->exec(QStringLiteral("SELECT matnum, price1, salp3, priceH2 FROM mat00"));
        while (q.next()) {
            // Every material, including any updated before the failure, still holds 10 + its
            // number in the sampled columns.
            const double expected = 10 + q.value(0).toInt();
            QCOMPARE(q.value(1).toDouble(), expected);
            QCOMPARE(q.value(2).toDouble(), expected);
            QCOMPARE(q.value(3).toDouble(), expected);
        }
        // Neither the batch nor its lines were recorded.
        QCOMPARE(rowCount(*m_db, QStringLiteral("PriceChange00")), 0);
        QCOMPARE(rowCount(*m_db, QStringLiteral("PriceChangeLine00")), 0);
    }

    // Purchase invoices saving price1 while bulk changes run on the same materials: no
    // write of either is lost. Invoice k writes the price k; every change adds 1000. A
    // change that started after invoice k was saved must find k under its thousands,
    // and the last invoice's price must survive the changes after it.
    void raceWithInvoiceSaves() {
        const Guid depot = addDepot(*m_db, 77);
        const Guid supplier = addCounterparty(*m_db, 0, 77, QStringLiteral("مورد"));
        QList<TestMaterial> materials;
        for (int i = 0; i < 5; ++i) materials << addMaterial(*m_db, QStringLiteral("R%1").arg(i));

        constexpr int kInvoices = 40;
        std::atomic<int> saved{0};
        std::atomic<bool> workerFailed{false};
        // The worker opens its own Database from the shop, since a Qt SQL connection is used only
        // in the thread that created it.
        std::thread worker([&] {
            try {
                std::unique_ptr<Database> db = m_shop->open();
                InvoiceStore store(*db);
                for (int k = 1; k <= kInvoices; ++k) {
                    QList<InvoiceLine> lines;
                    for (const TestMaterial& m : materials) lines << line(m, 1, 1, k);
                    store.save(draft(DocumentKind::PurchaseInvoice, supplier, depot, lines), m_user.guid);
                    // saved tells the main thread how many invoices are committed.
                    saved = k;
                }
            } catch (...) {
                workerFailed = true;
                // On failure saved jumps to the end so the main loop stops instead of waiting for
                // invoices that will not come.
                saved = kInvoices;
            }
        });

        PriceChanges changes(*m_db);
        const PriceChange c = checkedPriceChange(false, false, u"", u"1000", Wholesale, {}, {});
        int runs = 0;
        bool ordered = true;
        // At least three changes run, and they keep running until the worker has saved all
        // invoices.
        while (saved < kInvoices || runs < 3) {
            // Read before the change starts: with 12 saved, an old price1 of 3012 is fine, but
            // 2011 would mean the change missed invoice 12's write.
            const int seenBefore = saved;
            const PriceRun run = changes.apply(c, m_user);
            ++runs;
            for (const PriceCell& cell : run.cells)
                if (cell.column == PriceColumn::Price1 && std::fmod(cell.oldValue, 1000) < seenBefore) ordered = false;
        }
        worker.join();
        QVERIFY(!workerFailed);
        QVERIFY(ordered);
        for (const TestMaterial& m : materials) {
            const double price1 = pricesOf(*m_db, m.guid)[0];
            // Every material ends at 40 plus some thousands, so the last invoice's write survived
            // the changes after it.
            QCOMPARE(std::fmod(price1, 1000), double(kInvoices));
        }
        QVERIFY(runs >= 3);
    }

    // Repricing 1500 -> 1650, a category left out, then again from the stored rate, also
    // from a workstation whose own file still holds the first rate.
    void repricing() {
        const Guid excluded = addPricingCategory(*m_db, 911, QStringLiteral("مستثنى"));
        const Guid other = addPricingCategory(*m_db, 912, QStringLiteral("آخر"));
        // Wholesale 7, retail 1000, half-wholesale 1.005 in every material.
        const Prices start{7, 7, 7, 1000, 1000, 1000, 1.005, 1.005, 1.005};
        const Guid inOther = addPricedMaterial(*m_db, QStringLiteral("1"), start, other);
        const Guid noCategory = addPricedMaterial(*m_db, QStringLiteral("2"), start);
        const Guid inExcluded = addPricedMaterial(*m_db, QStringLiteral("3"), start, excluded);
        PriceChanges changes(*m_db);

        QCOMPARE(changes.currentRate(default5()), std::nullopt);
        // With no known rate, an empty typed old rate is refused at reprice, and nothing is
        // recorded.
        QCOMPARE(messageOf([&] { changes.reprice(checkedRepricing({}, u"", u"1650", {}), m_user, default5()); }),
                 pricing_messages::oldRateMissing());
        // Zero counts as missing for both rates, and so does a new rate that does not parse.
        QCOMPARE(messageOf([&] { checkedRepricing({}, u"0", u"1650", {}); }), pricing_messages::oldRateMissing());
        QCOMPARE(messageOf([&] { checkedRepricing({}, u"1500", u"0", {}); }), pricing_messages::newRateMissing());
        QCOMPARE(messageOf([&] { checkedRepricing(1500.0, u"", u"1.2.3", {}); }), pricing_messages::newRateMissing());
        // A Repricing built by hand with no new rate is refused by reprice itself, not only by
        // checkedRepricing.
        Repricing zero;
        zero.typedOldRate = 1500;
        QCOMPARE(messageOf([&] { changes.reprice(zero, m_user, default5()); }), pricing_messages::newRateMissing());
        QCOMPARE(rowCount(*m_db, QStringLiteral("PriceChange00")), 0);

        // 1500 → 1650 is a factor of 1.1 for every material outside the excluded category.
        const Repricing first = checkedRepricing(changes.currentRate(default5()), u"1500", u"1650", excluded);
        const PriceRun preview = changes.previewRepricing(first, default5());
        changes.reprice(first, m_user, default5());
        // Retail 1000 → 1100, half-wholesale 1.005 × 1.1 = 1.1055, shown as 1.106, wholesale
        // untouched at 7.
        const Prices after{7, 7, 7, 1100, 1100, 1100, 1.106, 1.106, 1.106};
        QCOMPARE(texts(pricesOf(*m_db, inOther)), texts(after));
        QCOMPARE(texts(pricesOf(*m_db, noCategory)), texts(after));
        QCOMPARE(pricesOf(*m_db, inExcluded), start);
        // 12 cells: the six retail and half-wholesale columns in each of the two materials
        // repriced.
        QCOMPARE(preview.changedCells(), 12);
        QCOMPARE(changes.storedRate(), 1650.0);
        // The new rate is stored in the database and written to the rate file as its one line.
        QCOMPARE(readTextLines(default5()), QStringList{QStringLiteral("1650")});

        // A second workstation: its own file still says 1500, the database 1650.
        QTemporaryDir second;
        const QString staleFile = second.filePath(QStringLiteral("Default5.txt"));
        writeTextLines(staleFile, {QStringLiteral("1500")});
        // The stored 1650 wins over both the file and the typed 1500, and the typed old rate is
        // dropped.
        const Repricing again = checkedRepricing(changes.currentRate(staleFile), u"1500", u"1800", {});
        QVERIFY(!again.typedOldRate);
        changes.reprice(again, m_user, staleFile);
        // 1100 × 1800 / 1650 = 1200; with no excluded category this time, the material left out
        // before now changes as well.
        QCOMPARE(pricesOf(*m_db, inOther)[3], 1200.0);
        QCOMPARE(formatNumber(pricesOf(*m_db, inExcluded)[3]), QStringLiteral("1090.909"));  // 1000 * 1800 / 1650
        // The second workstation's file is brought up to the new rate.
        QCOMPARE(readTextLines(staleFile), QStringList{QStringLiteral("1800")});

        // Undoing the last repricing puts its rate back too.
        changes.undo(changes.latestUndoable()->guid, m_user);
        // latestUndoable is the second repricing; its undo returns inOther's salp from 1200 to
        // 1100.
        QCOMPARE(changes.storedRate(), 1650.0);
        QCOMPARE(pricesOf(*m_db, inOther)[3], 1100.0);
    }

    // Without a record in the database, the workstation's file gives the old rate.
    void rateFromFileUntilStored() {
        const Guid m = addPricedMaterial(*m_db, QStringLiteral("1"), samePrice(300));
        // No rate is stored in the database yet, so the file's 1500 is the current rate.
        writeTextLines(default5(), {QStringLiteral("1500")});
        PriceChanges changes(*m_db);
        QCOMPARE(changes.currentRate(default5()), 1500.0);
        // The typed old rate is empty, so 1500 comes from the file; 3000 / 1500 doubles the retail
        // and half-wholesale columns from 300 to 600, and wholesale stays 300.
        changes.reprice(checkedRepricing(changes.currentRate(default5()), u"", u"3000", {}), m_user, default5());
        QCOMPARE(pricesOf(*m_db, m), (Prices{300, 300, 300, 600, 600, 600, 600, 600, 600}));
    }
};

QTEST_GUILESS_MAIN(TestPriceChanges)
#include "tst_pricechanges.moc"
