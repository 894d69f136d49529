// tavrix-cli cashbox ..., sundry ... and the cash-box and supplier-customer reports:
// the CSV lines, the JSON round trip of a save, and refusals that write nothing.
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

// Result of one CLI call; run trims both streams, so CSV and message comparisons need no trailing
// newline.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// A fresh database and temporary folder per test. db is declared after shop so it binds to the
// built shop, and the folder keeps this test's JSON inputs and PDFs apart from other tests.
struct Shop {
    TestShop shop;
    Database& db = shop.db();
    QTemporaryDir dir;

    // Runs the tavrix-cli beside the test executable against this shop's home, waiting at most
    // 120000 ms, and returns the exit code and trimmed UTF-8 output.
    Run run(const QStringList& args) {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"),
                QStringList{QStringLiteral("--home"), shop.home().dir()} + args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(p.readAllStandardError()).trimmed()};
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Writes the array as indented JSON and returns its path. The QFile closes when the function
    // returns, so the content is on disk before the CLI reads it.
    QString writeJson(const QString& name, const QJsonArray& array) const {
        QFile f(file(name));
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(array).toJson());
        return f.fileName();
    }
    // Counts the rows of the named table; callers pass only fixed table names from this file.
    int count(const char* table) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toInt();
    }
};

// Trimmed stdout split into lines, one CSV row each, header first.
QStringList csvOf(const Run& r) {
    return r.out.split(u'\n');
}

}  // namespace

// Each slot runs the cash-box, sundry and report commands as separate processes and checks output
// lines, exit codes, printed PDF text and table counts.
class TestCliCash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // A cash sale of 100, a customer payment of 30 and two adjustments (+100, -150):
    // the report's lines, the balance, and the printed form's adjustment text.
    void cashBox() {
        Shop s;
        // A customer account (first argument 1) with an opening balance of 0.
        const Guid customer = addAccount(s.db, 1, 0);
        // A cash invoice (typepay 0) dated 2026-03-05 with one line of 2 and 50, which the report
        // counts as 100 of cash sales.
        addLine(s.db, addDocument(s.db, 1, customer, 0, 0, 0, 1, QDate(2026, 3, 5)), 2, 50);
        // A payment of 30 from the customer on 2026-03-06, reported as customer-payments.
        addPayment(s.db, customer, 30, 1, QDate(2026, 3, 6));
        const Run up = s.run({QStringLiteral("cashbox"), QStringLiteral("adjust"),
                              QStringLiteral("--increase"), QStringLiteral("100"),
                              QStringLiteral("--date"), QStringLiteral("2026-03-07")});
        QCOMPARE(up.exitCode, 0);
        // Like payment add, adjust prints only the new row's guid.
        QCOMPARE(Guid::fromText(up.out).text(), up.out);
        QCOMPARE(s.run({QStringLiteral("cashbox"), QStringLiteral("adjust"), QStringLiteral("--decrease"),
                        QStringLiteral("150"), QStringLiteral("--date"), QStringLiteral("2026-03-08"),
                        QStringLiteral("--notes"), QStringLiteral("سحب")})
                     .exitCode,
                 0);
        // An --increase with an empty value must be refused with exactly this message and exit
        // code 1.
        const Run empty = s.run({QStringLiteral("cashbox"), QStringLiteral("adjust"),
                                 QStringLiteral("--increase"), QString()});
        QCOMPARE(empty.exitCode, 1);
        QCOMPARE(empty.err, QStringLiteral("ادخل المبلغ"));
        // Two rows for the two accepted adjustments; the refused one wrote nothing.
        QCOMPARE(s.count("UpBox00"), 2);
        // --today 2026-03-06 still covers the sale of 03-05 and the payment of 03-06.
        QCOMPARE(s.run({QStringLiteral("cashbox"), QStringLiteral("balance"), QStringLiteral("--today"),
                        QStringLiteral("2026-03-06")})
                     .out,
                 QStringLiteral("80"));  // 100 + 30 + 100 - 150: adjustments of all time

        const QString pdf = s.file(QStringLiteral("box.pdf"));
        const Run report = s.run({QStringLiteral("report"), QStringLiteral("cash-box"), QStringLiteral("--from"),
                                  QStringLiteral("2026-03-01"), QStringLiteral("--to"),
                                  QStringLiteral("2026-03-31"), QStringLiteral("--csv"), QStringLiteral("-"),
                                  QStringLiteral("--pdf"), pdf});
        QCOMPARE(report.exitCode, 0);
        // received = 100 + 30 = 130. paid is 0 because no purchase, supplier payment or expense
        // exists. adjustments = +100 − 150 = −50.
        QCOMPARE(csvOf(report),
                 (QStringList{QStringLiteral("flow,amount"), QStringLiteral("cash-sales,100"),
                              QStringLiteral("customer-payments,30"), QStringLiteral("cash-purchases,0"),
                              QStringLiteral("supplier-payments,0"), QStringLiteral("sundry-expenses,0"),
                              QStringLiteral("received,130"), QStringLiteral("paid,0"),
                              QStringLiteral("adjustments,-50")}));
        const QStringList lines = pdfLines(pdf);
        // The net −50 is printed as a decrease, so the line holding the decrease text must carry
        // 50 as a word of its own.
        const QString adjusted =
            lineWithCompact(lines, normalizedText(QStringLiteral("تم انقاص الصندوق بمقدار")));
        QVERIFY2(wordsOf(adjusted).contains(QStringLiteral("50")), qPrintable(lines.join(u'\n')));
        // The printed form must also carry the period heading and the received line with 130.
        QVERIFY(!lineWithCompact(lines, normalizedText(QStringLiteral("حركة الصندوق من تاريخ"))).isEmpty());
        QVERIFY(wordsOf(lineWithCompact(lines, normalizedText(QStringLiteral("المبالغ المقبوضة"))))
                    .contains(QStringLiteral("130")));

        // An empty period: five zeros and no adjustment amount.
        const Run quiet = s.run({QStringLiteral("report"), QStringLiteral("cash-box"), QStringLiteral("--from"),
                                 QStringLiteral("2025-01-01"), QStringLiteral("--to"),
                                 QStringLiteral("2025-01-31"), QStringLiteral("--csv"), QStringLiteral("-")});
        // With no adjustment in the period the value is empty rather than 0, while each flow, such
        // as cash-sales at index 1, is 0.
        QCOMPARE(csvOf(quiet).last(), QStringLiteral("adjustments,"));
        QCOMPARE(csvOf(quiet)[1], QStringLiteral("cash-sales,0"));
    }

    // Kinds and expenses saved from JSON, shown back with every field; a second save of
    // what was shown adds nothing; a row without a kind is refused and writes nothing.
    void sundries() {
        Shop s;
        // Saving two new kinds prints them back as JSON, numbered in the order given. The second
        // one gets snum 2, and its guid is used as the expense's kind below.
        const Run kinds = s.run({QStringLiteral("sundry"), QStringLiteral("kinds"), QStringLiteral("save"),
                                 s.writeJson(QStringLiteral("kinds.json"),
                                             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("كهرباء")}},
                                                        QJsonObject{{QStringLiteral("name"), QStringLiteral("ماء")}}})});
        QCOMPARE(kinds.exitCode, 0);
        const QJsonArray shownKinds = QJsonDocument::fromJson(kinds.out.toUtf8()).array();
        QCOMPARE(shownKinds.size(), 2);
        QCOMPARE(shownKinds[1].toObject().value(QStringLiteral("snum")).toInt(), 2);
        const QString water = shownKinds[1].toObject().value(QStringLiteral("guid")).toString();

        // The date an expense saved without one is expected to take, computed here before the
        // call.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // An expense row with only a kind guid and notes; the fields left out come back filled.
        const Run saved = s.run({QStringLiteral("sundry"), QStringLiteral("expenses"), QStringLiteral("save"),
                                 s.writeJson(QStringLiteral("e.json"),
                                             QJsonArray{QJsonObject{{QStringLiteral("sguid"), water},
                                                                    {QStringLiteral("notes"), QStringLiteral("آذار")}}})});
        QCOMPARE(saved.exitCode, 0);
        const QJsonArray shown = QJsonDocument::fromJson(saved.out.toUtf8()).array();
        QCOMPARE(shown.size(), 1);
        const QJsonObject e = shown[0].toObject();
        // Values filled in and shown back: amount 0, today's date, the kind's name looked up from
        // sguid, the first snum, and the guid of the user who saved it.
        QCOMPARE(e.value(QStringLiteral("amount")).toDouble(), 0.0);
        QCOMPARE(e.value(QStringLiteral("date")).toString(), today);
        QCOMPARE(e.value(QStringLiteral("kind")).toString(), QStringLiteral("ماء"));
        QCOMPARE(e.value(QStringLiteral("snum")).toInt(), 1);
        QVERIFY(!Guid::fromText(e.value(QStringLiteral("userguid")).toString()).isNone());

        // The shown row is sent again with was set to itself. That matches what is stored, so the
        // save succeeds and the row count stays at one.
        QJsonObject again = e;
        again.insert(QStringLiteral("was"), e);
        QCOMPARE(s.run({QStringLiteral("sundry"), QStringLiteral("expenses"), QStringLiteral("save"),
                        s.writeJson(QStringLiteral("again.json"), QJsonArray{again})})
                     .exitCode,
                 0);
        QCOMPARE(s.count("Sundres_Pay00"), 1);

        // Row 1 alone would be valid, but row 2 has no sguid, so the whole file is refused. The
        // error names the second row, and still only one expense exists.
        const Run refused = s.run({QStringLiteral("sundry"), QStringLiteral("expenses"), QStringLiteral("save"),
                                   s.writeJson(QStringLiteral("bad.json"),
                                               QJsonArray{QJsonObject{{QStringLiteral("sguid"), water}},
                                                          QJsonObject{{QStringLiteral("amount"), 5}}})});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("السطر 2")), qPrintable(refused.err));
        QCOMPARE(s.count("Sundres_Pay00"), 1);
    }

    // The supplier-customer report: invoices of both accounts, then the payments, last
    // the net; a supplier without a link is refused.
    void supplierCustomer() {
        Shop s;
        // Suppliers 5 and 7 and customer 6; only 5 and 6 are linked below.
        const Guid supplier = addAccount(s.db, 0, 0, QStringLiteral("مورد"), 5);
        const Guid customer = addAccount(s.db, 1, 0, QStringLiteral("زبون"), 6);
        const Guid lonely = addAccount(s.db, 0, 0, QStringLiteral("وحيد"), 7);
        // A Connect_Table row pairs the supplier with the customer; without such a row the report
        // refuses, as lonely shows at the end.
        s.db.exec(QStringLiteral("INSERT INTO Connect_Table(SupGuid, CoustGuid, num) VALUES(?, ?, 1)"),
                  {supplier, customer});
        // A supplier invoice of 150 on 03-01 and a customer invoice of 60 on 03-02, both typepay
        // 1.
        const Guid buy = addDocument(s.db, 0, supplier, 1, 0, 0, 1, QDate(2026, 3, 1), 3);
        addLine(s.db, buy, 1, 150);
        const Guid sell = addDocument(s.db, 1, customer, 1, 0, 0, 1, QDate(2026, 3, 2), 4);
        addLine(s.db, sell, 1, 60);
        // A payment of 20 to the supplier on 03-04 and a receipt of 20 from the customer on 03-03.
        const Guid pay = addPayment(s.db, supplier, 20, 0, QDate(2026, 3, 4));
        const Guid receipt = addPayment(s.db, customer, 20, 1, QDate(2026, 3, 3));
        const QString pdf = s.file(QStringLiteral("connect.pdf"));
        const Run r = s.run({QStringLiteral("report"), QStringLiteral("supplier-customer"),
                             QStringLiteral("--supplier"), supplier.text(), QStringLiteral("--csv"),
                             QStringLiteral("-"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(r.exitCode, 0);
        // The net 90 equals 150 − 60, and also (150 − 20) − (60 − 20), since both payments are 20.
        // The receipt of 03-03 comes before the payment of 03-04.
        QCOMPARE(csvOf(r),
                 (QStringList{QStringLiteral("date,entry,account,num,side,typepay,value,guid"),
                              QStringLiteral("2026-03-01,invoice,supplier,3,0,1,150,") + buy.text(),
                              QStringLiteral("2026-03-02,invoice,customer,4,1,1,60,") + sell.text(),
                              QStringLiteral("2026-03-03,receipt,customer,,,,20,") + receipt.text(),
                              QStringLiteral("2026-03-04,pay,supplier,,,,20,") + pay.text(),
                              QStringLiteral(",net,,,,,90,")}));
        // The printed form: the net with " مدين", the payments' group with one line each.
        const QStringList lines = pdfLines(pdf);
        QVERIFY2(!lineWithCompact(lines, normalizedText(QStringLiteral("90 مدين"))).isEmpty(),
                 qPrintable(lines.join(u'\n')));
        QVERIFY(!lineWithCompact(lines, normalizedText(QStringLiteral("تحصيل دفعات"))).isEmpty());
        QVERIFY(!lineWithCompact(lines, normalizedText(QStringLiteral("زبون-مورد"))).isEmpty());
        // Each payment line is found by its date and must carry its direction word: receipt for
        // 03-03, payment for 03-04.
        QVERIFY(wordsOf(lineWithCompact(lines, QStringLiteral("2026-03-03"))).contains(normalizedText(QStringLiteral("قبض"))));
        QVERIFY(wordsOf(lineWithCompact(lines, QStringLiteral("2026-03-04"))).contains(normalizedText(QStringLiteral("دفع"))));
        // The unlinked supplier is refused with exactly this message and exit code 1.
        const Run none = s.run({QStringLiteral("report"), QStringLiteral("supplier-customer"),
                                QStringLiteral("--supplier"), lonely.text(), QStringLiteral("--csv"),
                                QStringLiteral("-")});
        QCOMPARE(none.exitCode, 1);
        QCOMPARE(none.err, QStringLiteral("لا يوجد حساب مشترك"));
    }
};

// Runs the slots without a GUI application object; the moc include supplies the Q_OBJECT code for
// a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCliCash)
#include "tst_cli_cash.moc"
