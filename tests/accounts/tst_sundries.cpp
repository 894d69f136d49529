// Sundry kinds and expenses on both engines: numbering, the defaults of a new row,
// saving twice, stale rows, rows without a kind, and a save failing half-way.
#include "AccountFixture.h"
#include "accounts/SundryStore.h"
#include "catalogue/Lookups.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "support/TestShop.h"
#include "trading/FailureTrigger.h"

using namespace tavrix;
using test::TestShop;

namespace {

const QDate kToday(2026, 5, 20);

SundryExpenseRow newRow(const Guid& kind, const QString& name, const QString& amount = {},
                        const QDate& date = {}, const QString& notes = {}) {
    SundryExpenseRow r;
    r.kind = kind;
    r.name = name;
    r.amount = amount;
    r.date = date;
    r.notes = notes;
    return r;
}

// A saved expense as the window shows it again after a reload.
SundryExpenseRow shown(const SundryExpense& e) {
    SundryExpenseRow r;
    r.guid = e.guid;
    r.kind = e.kind;
    r.name = e.kindName;
    r.amount = QString::number(e.amount);
    r.date = e.date;
    r.notes = e.notes;
    r.was = e;
    return r;
}

QList<Guid> twoKinds(SundryStore& store) {
    store.saveKinds({{Guid(), 0, QStringLiteral("كهرباء")}, {Guid(), 0, QStringLiteral("ماء")}},
                    test::cashier());
    QList<Guid> out;
    for (const SundryKind& k : store.kinds()) out << k.guid;
    return out;
}

QString refusal(const std::function<void()>& work) {
    try {
        work();
    } catch (const UserError& e) {
        return e.message();
    }
    return QString();
}

}  // namespace

class TestSundries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Kinds are numbered after the largest stored number, renamed in place, never
    // duplicated by a second save of what was listed.
    void kinds() {
        TestShop shop;
        Database& db = shop.db();
        db.exec(QStringLiteral("INSERT INTO Sundres00(snum, sname) VALUES(7, 'قديم')"));
        SundryStore store(db);
        QCOMPARE(store.saveKinds({{Guid(), 0, QStringLiteral(" إيجار ")},
                                  {Guid(), 0, QStringLiteral("  ")},
                                  {Guid(), 0, QStringLiteral("نظافة")}},
                                 test::cashier()),
                 2);
        QList<SundryKind> kinds = store.kinds();
        QCOMPARE(kinds.size(), 3);
        QCOMPARE(kinds[1].snum, 8);
        QCOMPARE(kinds[1].name, QStringLiteral("إيجار"));
        QCOMPARE(kinds[2].snum, 9);
        QCOMPARE(store.saveKinds(kinds, test::cashier()), 0);  // saving twice adds nothing
        kinds[0].name = QStringLiteral("كهرباء");
        QCOMPARE(store.saveKinds(kinds, test::cashier()), 1);
        QCOMPARE(store.kinds()[0].name, QStringLiteral("كهرباء"));
        QCOMPARE(store.kinds().size(), 3);
        // The lookup of the expenses grid finds kinds by the start of their name.
        const auto found = catalogue::lookups::sundryKindsByName(db)(QStringLiteral("إي"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].guid, kinds[1].guid);
        QVERIFY(catalogue::lookups::sundryKindsByName(db)(QStringLiteral("غاز")).isEmpty());
        QCOMPARE(refusal([&] { store.saveKinds(kinds, test::cashier(false)); }),
                 sundry_messages::kindsNotAllowed());
    }

    // A new row: an empty amount is 0, an empty date today; the saved row carries its
    // kind, number, notes and user; saving what was listed adds nothing.
    void newExpense() {
        TestShop shop;
        Database& db = shop.db();
        SundryStore store(db);
        const QList<Guid> kinds = twoKinds(store);
        QCOMPARE(store.saveExpenses({newRow(kinds[0], QStringLiteral("كهرباء")),
                                     newRow(Guid(), QString()),  // an empty row
                                     newRow(kinds[1], QStringLiteral("ماء"), QStringLiteral("12.5"),
                                            QDate(2026, 5, 1), QStringLiteral(" شهر ايار "))},
                                    test::cashier(), kToday),
                 2);
        const QList<SundryExpense> saved = store.expenses();
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0].snum, 1);
        QCOMPARE(saved[0].amount, 0.0);
        QCOMPARE(saved[0].date, kToday);
        QCOMPARE(saved[0].kindName, QStringLiteral("كهرباء"));
        QCOMPARE(saved[1].snum, 2);
        QCOMPARE(saved[1].kind, kinds[1]);
        QCOMPARE(saved[1].amount, 12.5);
        QCOMPARE(saved[1].date, QDate(2026, 5, 1));
        QCOMPARE(saved[1].notes, QStringLiteral("شهر ايار"));
        QCOMPARE(saved[1].user, test::cashier().guid);

        QList<SundryExpenseRow> again;
        for (const SundryExpense& e : saved) again << shown(e);
        QCOMPARE(store.saveExpenses(again, test::cashier(), kToday), 0);
        QVERIFY(store.expenses() == saved);
        // A changed row is written in place; an amount of 0 is allowed.
        again[1].amount = QStringLiteral("0");
        again[1].kind = kinds[0];
        QCOMPARE(store.saveExpenses(again, test::cashier(), kToday), 1);
        QCOMPARE(store.expenses().size(), 2);
        QCOMPARE(store.expenses()[1].amount, 0.0);
        QCOMPARE(store.expenses()[1].kind, kinds[0]);
    }

    // Refusals, each naming its row; nothing is written.
    void refused_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("a name without a kind") << 0 << sundry_messages::kindMissing(2);
        QTest::newRow("not a number") << 1 << sundry_messages::amountNotNumber(2);
        QTest::newRow("changed elsewhere") << 2 << sundry_messages::changedElsewhere(1);
        QTest::newRow("a kind that is gone") << 3 << sundry_messages::unknownKind(2);
        QTest::newRow("without the flag") << 4 << sundry_messages::expensesNotAllowed();
    }
    void refused() {
        QFETCH(int, which);
        QFETCH(QString, message);
        TestShop shop;
        Database& db = shop.db();
        SundryStore store(db);
        const QList<Guid> kinds = twoKinds(store);
        store.saveExpenses({newRow(kinds[0], QStringLiteral("كهرباء"), QStringLiteral("5"))},
                           test::cashier(), kToday);
        SundryExpenseRow first = shown(store.expenses()[0]);
        first.amount = QStringLiteral("6");
        SundryExpenseRow second = newRow(kinds[1], QStringLiteral("ماء"), QStringLiteral("3"));
        bool allowed = true;
        switch (which) {
            case 0: second.kind = Guid(); break;
            case 1: second.amount = QStringLiteral("3..1"); break;
            case 2:
                // Another workstation changed the row after it was shown.
                db.exec(QStringLiteral("UPDATE Sundres_Pay00 SET amount = 9"));
                break;
            case 3: second.kind = Guid::reserved(55); break;
            case 4: allowed = false; break;
        }
        const QList<SundryExpense> before = store.expenses();
        QCOMPARE(refusal([&] { store.saveExpenses({first, second}, test::cashier(allowed), kToday); }),
                 message);
        QVERIFY(store.expenses() == before);
    }

    // A save that fails half-way leaves nothing: the first row's update and the second
    // row's insert are rolled back with the failing third.
    void failureLeavesNothing() {
        TestShop shop;
        Database& db = shop.db();
        SundryStore store(db);
        const QList<Guid> kinds = twoKinds(store);
        store.saveExpenses({newRow(kinds[0], QStringLiteral("كهرباء"), QStringLiteral("5"))},
                           test::cashier(), kToday);
        SundryExpenseRow first = shown(store.expenses()[0]);
        first.amount = QStringLiteral("6");
        test::addFailureTrigger(db, QStringLiteral("Sundres_Pay00"), QStringLiteral("NEW.amount = 777"));
        const QStringList before =
            test::tableRows(db, {QStringLiteral("SELECT * FROM Sundres_Pay00")});
        try {
            store.saveExpenses({first, newRow(kinds[1], QStringLiteral("ماء"), QStringLiteral("1")),
                                newRow(kinds[1], QStringLiteral("ماء"), QStringLiteral("777"))},
                               test::cashier(), kToday);
            QFAIL("the save went through");
        } catch (const std::exception&) {
        }
        QCOMPARE(test::tableRows(db, {QStringLiteral("SELECT * FROM Sundres_Pay00")}), before);
    }
};

QTEST_GUILESS_MAIN(TestSundries)
#include "tst_sundries.moc"
