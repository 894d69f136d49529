// tavrix-cli payment ..., account balance and the account reports: the worked figures,
// the CSV, workbook and PDF outputs, and refusals that write nothing.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "../accounts/AccountFixture.h"
#include "../print/PdfText.h"
#include "support/TestShop.h"

using namespace tavrix;
using namespace tavrix::test;

namespace {

// Result of one CLI call; run trims both streams, so expected text never carries a trailing
// newline.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// A fresh database and temporary folder per test, so counts such as payments() start from zero.
// Members initialise in declaration order: db binds to the already-built shop, and customer is
// added to it before the constructor body runs.
struct Shop {
    TestShop shop;
    Database& db = shop.db();
    QTemporaryDir dir;
    // Customer number 12 with an opening balance of 100, the figure that starts every balance and
    // statement below; credit-bills later shows it as a customer row with num 12.
    Guid customer = addAccount(db, 1, 100, QStringLiteral("زبون الكشف"), 12);
    Guid sale;

    Shop() {
        // Added in the body because it needs customer. This is invoice 4, dated 2026-03-01, and
        // with its line its value comes to 102.6 in every expected figure.
        sale = addDocument(db, 1, customer, 1, 5, 0, 1, QDate(2026, 3, 1), 4);
        addLine(db, sale, 2, 60, 10);
    }

    // Runs the tavrix-cli beside the test executable against this shop's home. The wait is capped
    // at 120000 ms so a stuck CLI cannot hold the run open, then it returns the exit code and the
    // UTF-8 output.
    Run run(const QStringList& args) {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"),
                QStringList{QStringLiteral("--home"), shop.home().dir()} + args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(p.readAllStandardError()).trimmed()};
    }
    // Adds a payment for the shop's customer. On success stdout is the new payment's guid, which
    // the tests reuse as a key.
    Run pay(const QString& amount, const QString& date) {
        return run({QStringLiteral("payment"), QStringLiteral("add"), QStringLiteral("--account"),
                    customer.text(), QStringLiteral("--amount"), amount, QStringLiteral("--date"),
                    date});
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Row count of PayT00, where payments are stored; a refused command must leave it unchanged.
    int payments() { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM PayT00")).toInt(); }
};

}  // namespace

// Each slot drives tavrix-cli as a separate process and checks its exit code, its stdout and
// stderr, and the rows or files it leaves behind.
class TestCliAccounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Opening 100, the sale 102.6, payments 50 and 20: 100,102.6,202.6,70,132.6; as of
    // a day before the payments nothing is paid yet.
    void paymentsAndBalance() {
        Shop s;
        const Run first = s.pay(QStringLiteral("50"), QStringLiteral("2026-03-02"));
        QCOMPARE(first.exitCode, 0);
        // The output must be exactly one guid: parsing it and printing it back gives the same
        // text, so nothing else surrounds it.
        QVERIFY(Guid::fromText(first.out).text() == first.out);
        QCOMPARE(s.pay(QStringLiteral("20"), QStringLiteral("2026-03-05")).exitCode, 0);
        const QStringList balance = {QStringLiteral("account"), QStringLiteral("balance"),
                                     QStringLiteral("--account"), s.customer.text()};
        // Worked figures: total = opening + documents = 100 + 102.6 = 202.6, and balance = total −
        // paid = 202.6 − (50 + 20) = 132.6.
        QCOMPARE(s.run(balance).out,
                 QStringLiteral("opening,documents,total,paid,balance\n100,102.6,202.6,70,132.6"));
        // --as-of includes its own day: the sale of 2026-03-01 counts, but the payments of 03-02
        // and 03-05 do not, so the whole 202.6 is still owed.
        QCOMPARE(
            s.run(balance + QStringList{QStringLiteral("--as-of"), QStringLiteral("2026-03-01")})
                .out,
            QStringLiteral("opening,documents,total,paid,balance\n100,102.6,202.6,0,202.6"));
        // One day earlier even the sale drops out, leaving the opening 100 alone.
        QCOMPARE(
            s.run(balance + QStringList{QStringLiteral("--as-of"), QStringLiteral("2026-02-28")})
                .out,
            QStringLiteral("opening,documents,total,paid,balance\n100,0,100,0,100"));

        const QJsonArray list =
            QJsonDocument::fromJson(s.run({QStringLiteral("payment"), QStringLiteral("list"),
                                           QStringLiteral("--account"), s.customer.text()})
                                        .out.toUtf8())
                .array();
        // One object per payment of this account; the first is the 50 payment, whose fields are
        // checked next.
        QCOMPARE(list.size(), 2);
        const QJsonObject p = list[0].toObject();
        QCOMPARE(p.value(QStringLiteral("guid")).toString(), first.out);
        QCOMPARE(p.value(QStringLiteral("account")).toString(), s.customer.text());
        QCOMPARE(p.value(QStringLiteral("customer")).toInt(), 1);
        QCOMPARE(p.value(QStringLiteral("amount")).toDouble(), 50.0);
        QCOMPARE(p.value(QStringLiteral("date")).toString(), QStringLiteral("2026-03-02"));
        // notes and userguid must be present even though this add passed neither --notes nor
        // --user.
        QVERIFY(p.contains(QStringLiteral("notes")) && p.contains(QStringLiteral("userguid")));
    }

    // A refusal prints the message, exits non-zero and writes nothing.
    void refusals_data() {
        // Each row gives the options that follow payment add --account, and a piece of text that
        // stderr must contain.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty amount") << QStringList{QStringLiteral("--amount"), QStringLiteral("")}
                                      << QStringLiteral("ادخل قيمة الدفعة");
        // A comma as decimal mark, as in 5,5, must be refused rather than read as some other
        // number.
        QTest::newRow("not a number")
            << QStringList{QStringLiteral("--amount"), QStringLiteral("5,5")}
            << QStringLiteral("المبلغ المدفوع");
        // 2026-02-30 has a valid shape but names no real day; the message must quote the date
        // back.
        QTest::newRow("bad date") << QStringList{QStringLiteral("--amount"), QStringLiteral("5"),
                                                 QStringLiteral("--date"),
                                                 QStringLiteral("2026-02-30")}
                                  << QStringLiteral("2026-02-30");
        // A --user that matches no user must be refused, and the name must appear in the message.
        QTest::newRow("unknown user")
            << QStringList{QStringLiteral("--amount"), QStringLiteral("5"),
                           QStringLiteral("--user"), QStringLiteral("nobody")}
            << QStringLiteral("nobody");
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // A new Shop for each data row, so a payment count of exactly 0 proves the refused add
        // wrote nothing.
        Shop s;
        const Run r = s.run(QStringList{QStringLiteral("payment"), QStringLiteral("add"),
                                        QStringLiteral("--account"), s.customer.text()} +
                            args);
        QVERIFY(r.exitCode != 0);
        // QVERIFY2 prints the actual stderr on failure, so a reworded message is easy to see.
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(s.payments(), 0);
    }

    // payment correct: all or nothing; "" is 0; a stale "was" is refused. payment
    // delete: a key already gone is told.
    void correctAndDelete() {
        Shop s;
        const QString a = s.pay(QStringLiteral("50"), QStringLiteral("2026-03-02")).out;
        const QString b = s.pay(QStringLiteral("20"), QStringLiteral("2026-03-05")).out;
        // Writes the rows to c.json, truncating whatever the previous call left, and runs payment
        // correct on it. Each row names a payment by guid, gives a new amount and may give under
        // was the amount it expects to find now.
        auto correct = [&](const QJsonArray& rows) {
            QFile f(s.file(QStringLiteral("c.json")));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(QJsonDocument(rows).toJson());
            f.close();
            return s.run({QStringLiteral("payment"), QStringLiteral("correct"), f.fileName()});
        };
        // Reads the stored amount straight from PayT00, so the checks do not depend on what the
        // CLI prints.
        auto amount = [&](const QString& g) {
            return s.db
                .scalar(QStringLiteral("SELECT amount FROM PayT00 WHERE guid = ?"),
                        {Guid::fromText(g)})
                .toDouble();
        };
        // Row 1 is valid but row 2 has amount x, so the whole batch is refused. The error names
        // the second row and a keeps its 50.
        Run r = correct({QJsonObject{{QStringLiteral("guid"), a},
                                     {QStringLiteral("amount"), QStringLiteral("")},
                                     {QStringLiteral("was"), 50}},
                         QJsonObject{{QStringLiteral("guid"), b},
                                     {QStringLiteral("amount"), QStringLiteral("x")}}});
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(QStringLiteral("السطر 2")), qPrintable(r.err));
        QCOMPARE(amount(a), 50.0);
        // Both rows are valid. The output 2 is the number of rows changed, the empty amount stores
        // 0, and b has no was, so it takes 25 with no staleness check.
        r = correct({QJsonObject{{QStringLiteral("guid"), a},
                                 {QStringLiteral("amount"), QStringLiteral("")},
                                 {QStringLiteral("was"), 50}},
                     QJsonObject{{QStringLiteral("guid"), b}, {QStringLiteral("amount"), 25}}});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("2"));
        QCOMPARE(amount(a), 0.0);
        QCOMPARE(amount(b), 25.0);
        // was 20 no longer matches b's stored 25, so the change is refused and 25 stays.
        r = correct({QJsonObject{{QStringLiteral("guid"), b},
                                 {QStringLiteral("amount"), 30},
                                 {QStringLiteral("was"), 20}}});
        QVERIFY(r.exitCode != 0);
        QCOMPARE(amount(b), 25.0);

        // Deleting a works once. A second delete of the same guid fails with a message, and only b
        // remains.
        QCOMPARE(s.run({QStringLiteral("payment"), QStringLiteral("delete"), a}).exitCode, 0);
        r = s.run({QStringLiteral("payment"), QStringLiteral("delete"), a});
        QVERIFY(r.exitCode != 0);
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(s.payments(), 1);
    }

    // The statement as CSV: the opening, then invoices and payments in running order;
    // the workbook holds the same table; the PDF reads back.
    void statementReport() {
        Shop s;
        // This 50 payment shares the sale's date, 2026-03-01, so the order of entries within one
        // day is checked too.
        const QString a = s.pay(QStringLiteral("50"), QStringLiteral("2026-03-01")).out;
        const QString b = s.pay(QStringLiteral("20"), QStringLiteral("2026-03-05")).out;
        // A second invoice, number 5 on 2026-03-03, which the CSV shows with typepay 0; its two
        // lines of 0.1 and 0.2 make its 0.3 value.
        const Guid cash = addDocument(s.db, 1, s.customer, 0, 0, 0, 1, QDate(2026, 3, 3), 5);
        addLine(s.db, cash, 1, 0.1);
        addLine(s.db, cash, 1, 0.2);
        const QString pdf = s.file(QStringLiteral("s.pdf")),
                      xlsx = s.file(QStringLiteral("s.xlsx"));
        // --csv - sends the CSV to stdout, and the same call also writes the PDF and the workbook.
        const Run r =
            s.run({QStringLiteral("report"), QStringLiteral("account-statement"),
                   QStringLiteral("--account"), s.customer.text(), QStringLiteral("--from"),
                   QStringLiteral("2026-03-01"), QStringLiteral("--csv"), QStringLiteral("-"),
                   QStringLiteral("--pdf"), pdf, QStringLiteral("--xlsx"), xlsx});
        QCOMPARE(r.exitCode, 0);
        // Balance trace: opening 100, plus the 102.6 sale gives 202.6, less 50 gives 152.6, the
        // typepay 0 invoice leaves it at 152.6, and less 20 gives 132.6. On 2026-03-01 the invoice
        // comes before the payment.
        const QStringList expected{
            QStringLiteral("date,entry,num,side,typepay,value,balance,guid"),
            QStringLiteral(",opening,,,,100,100,"),
            QStringLiteral("2026-03-01,invoice,4,1,1,102.6,202.6,") + s.sale.text(),
            QStringLiteral("2026-03-01,payment,,,,50,152.6,") + a,
            QStringLiteral("2026-03-03,invoice,5,1,0,0.3,152.6,") + cash.text(),
            QStringLiteral("2026-03-05,payment,,,,20,132.6,") + b};
        QCOMPARE(r.out.split(u'\n'), expected);
        QFile book(xlsx);
        QVERIFY(book.open(QIODevice::ReadOnly));
        // An xlsx workbook is a zip archive, so its first two bytes are PK; only the container is
        // checked here.
        QCOMPARE(book.read(2), QByteArray("PK"));
        const QString text = pdfLines(pdf).join(u'\n');
        for (const char* word : {"كشف حساب", "زبون الكشف", "تحصيل دفعات", "رصيد افتتاحي", "132.6",
                                 "202.6", "152.6", "2026-03-01"})
            QVERIFY2(text.contains(QString::fromUtf8(word)), word);
        // In binary floating point 0.1 + 0.2 is 0.30000000000000004, so the printed value must be
        // rounded and not show that tail.
        QVERIFY(!text.contains(QStringLiteral("0.30000")));

        // Credit invoices only: the cash one is left out.
        const Run credit =
            s.run({QStringLiteral("report"), QStringLiteral("account-statement"),
                   QStringLiteral("--account"), s.customer.text(), QStringLiteral("--invoices"),
                   QStringLiteral("credit"), QStringLiteral("--csv"), QStringLiteral("-")});
        // Without --from, the expected lines are the header, the opening row, the credit sale and
        // the two payments, 5 in all.
        QCOMPARE(credit.out.split(u'\n').size(), 5);
    }

    // No invoice of the chosen kinds: the message, exit 1, nothing written.
    void noStatement() {
        Shop s;
        // The only invoice is the credit sale, so asking for cash invoices finds none.
        const QString csv = s.file(QStringLiteral("none.csv"));
        const Run r =
            s.run({QStringLiteral("report"), QStringLiteral("account-statement"),
                   QStringLiteral("--account"), s.customer.text(), QStringLiteral("--invoices"),
                   QStringLiteral("cash"), QStringLiteral("--csv"), csv});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("لا توجد لهذا الحساب فواتير")));
        // The refusal must not even create the named CSV file.
        QVERIFY(!QFile::exists(csv));
    }

    void paymentsAndCreditBills() {
        Shop s;
        const QString a = s.pay(QStringLiteral("50"), QStringLiteral("2026-03-02")).out;
        const QString pdf = s.file(QStringLiteral("p.pdf"));
        Run r = s.run({QStringLiteral("report"), QStringLiteral("payments"),
                       QStringLiteral("--account"), s.customer.text(), QStringLiteral("--csv"),
                       QStringLiteral("-"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(r.exitCode, 0);
        // One row per payment, numbered by seq from 1.
        QCOMPARE(r.out, QStringLiteral("seq,amount,date,guid\n1,50,2026-03-02,") + a);
        const QString text = pdfLines(pdf).join(u'\n');
        // 202.6 and 152.6 are the customer's total and its balance after the single 50 payment;
        // the PDF must show both.
        for (const char* word : {"تفصيل الدفعات", "زبون الكشف", "152.6", "202.6", "مسلسل"})
            QVERIFY2(text.contains(QString::fromUtf8(word)), word);

        // A supplier (first argument 0) with an opening balance of -7.5 and number 3, plus a
        // second supplier whose balance is 0.
        const Guid supplier = addAccount(s.db, 0, -7.5, QStringLiteral("مورد"), 3);
        addAccount(s.db, 0, 0, QStringLiteral("صفر"), 4);
        // Only accounts with a non-zero balance appear: the zero account is absent, the supplier
        // shows -7.5 and the customer 100 + 102.6 − 50 = 152.6.
        r = s.run({QStringLiteral("report"), QStringLiteral("credit-bills"),
                   QStringLiteral("--csv"), QStringLiteral("-")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(
            r.out.split(u'\n'),
            (QStringList{QStringLiteral("kind,num,name,balance,guid"),
                         QStringLiteral("supplier,3,مورد,-7.5,") + supplier.text(),
                         QStringLiteral("customer,12,زبون الكشف,152.6,") + s.customer.text()}));
    }
};

// Runs the slots without a GUI application object; the moc include supplies the Q_OBJECT code for
// a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCliAccounts)
#include "tst_cli_accounts.moc"
