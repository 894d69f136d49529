// tavrix-cli with repair cards: card save (new, changed, closing and billing with the
// billing defaults), card show, card delete-line, the two prints, document show and
// save of the billing invoice; several workstations closing one card, and new cards
// numbered while sales invoices are saved.
#include "CardWorld.h"
#include "core/Numbers.h"
#include "core/TextFiles.h"
#include "maintenance/CardDefaults.h"
#include "print/PdfText.h"
#include "trading/DocumentKind.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

using namespace tavrix;
using test::CardWorld;
using test::cli;
using test::CliRun;
using test::cliPath;
using test::withHome;
using test::writeJson;

namespace {

// Holds the header keys every card save below starts from: customer, device, brand, model and
// fault. Later steps add keys to it or drop them.
QJsonObject header(CardWorld& w) {
    return QJsonObject{{"guidcoustomer", w.customer.text()}, {"devguid", w.device.text()},
                       {"markguid", w.brand.text()},         {"matguid", w.model.guid.text()},
                       {"guidproblem", w.problem.text()}};
}

// The billing defaults file in the shop home names the depot, parts category and wages account.
// The saves below give none of these, yet the shown card reports this depot and closing bills the
// card.
void writeDefaults(CardWorld& w) {
    QVERIFY(writeBillingDefaults(w.shop.home().filePath(billingDefaultsFileName()),
                                 {w.depot, QStringLiteral("مستودع 1"), w.partsCategory, QStringLiteral("قطع"),
                                  w.wages.guid, QStringLiteral("اجور صيانة")}));
}

}  // namespace

class TestCardCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void cardsThroughTheCommandLine() {
        CardWorld w;
        writeDefaults(w);
        // Sets the number of days until the promised date, so the new card's todate is checked as
        // today plus 3.
        w.db.exec(QStringLiteral("UPDATE Option_Table SET EndTimeValue = 3"));
        QTemporaryDir dir;

        // A new card: dates today, promised in three days, waiting, cash, the defaults.
        QJsonObject card = header(w);
        card.insert("serials", "IMEI-1");
        card.insert("additional", QJsonArray{QJsonObject{{"addname", "شاحن"}}});
        // card save reads its JSON from a file and prints one key per line: the card's GUID, and
        // then the invoice's GUID when the save billed the card.
        CliRun r = cli(w, {"card", "save", writeJson(dir, card)});
        QCOMPARE(r.code, 0);
        const QStringList keys = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(keys.size(), 1);
        const QString guid = keys[0];

        // card show takes a card number here and prints the stored card as JSON.
        r = cli(w, {"card", "show", "1"});
        QCOMPARE(r.code, 0);
        QJsonObject shown = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(shown.value("guid").toString(), guid);
        QCOMPARE(shown.value("num").toInt(), 1);
        // 2 is the waiting state and 0 the cash payment type, which a new card gets when neither
        // is given.
        QCOMPARE(shown.value("workstat").toInt(), 2);
        QCOMPARE(shown.value("typep").toInt(), 0);
        QCOMPARE(shown.value("fromdate").toString(), formatDate(QDate::currentDate()));
        QCOMPARE(shown.value("todate").toString(), formatDate(QDate::currentDate().addDays(3)));
        QCOMPARE(shown.value("depguid").toString(), w.depot.text());
        QCOMPARE(shown.value("serials").toString(), QStringLiteral("IMEI-1"));
        // An open card holds the reserved unbilled marker in guidbill, not an empty key.
        QCOMPARE(shown.value("guidbill").toString(), reserved::unbilledCard().text());
        QCOMPARE(shown.value("additional").toArray().size(), 1);

        // Changed and closed: parts and works given, the accessories kept.
        QJsonObject closing{{"guid", guid},
                            {"chclose", 1},
                            {"wings", 9},
                            {"disc", 5},
                            {"convpart", QJsonArray{QJsonObject{{"matguid", w.part1.guid.text()}, {"amount", 1}, {"price", 10}},
                                                    QJsonObject{{"matguid", w.part2.guid.text()}, {"amount", 2}, {"price", 20}},
                                                    QJsonObject{{"matguid", w.part3.guid.text()}, {"amount", 1}, {"price", 5}}}},
                            {"charges", QJsonArray{QJsonObject{{"guidfane", w.tech1.text()}, {"guidwork", w.work1.text()}, {"amount", 15}},
                                                   QJsonObject{{"guidfane", w.tech2.text()}, {"guidwork", w.work2.text()}, {"amount", 25}}}}};
        // Closing bills the card. Profit 9 over three parts gives prices 13, 21.5 and 8. tot1 55
        // is the parts at their entered prices, tot2 40 the works, and totall 55 + 40 + 9 − 5 =
        // 99.
        r = cli(w, {"card", "save", writeJson(dir, closing)});
        QCOMPARE(r.code, 0);
        const QStringList billed = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(billed.size(), 2);
        QCOMPARE(billed[0], guid);
        const QString bill = billed[1];

        // --invoice finds the card by the GUID of its bill instead of by number.
        r = cli(w, {"card", "show", "--invoice", bill});
        QCOMPARE(r.code, 0);
        shown = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(shown.value("chclose").toInt(), 1);
        // Closing moves the state from waiting (2) to 3.
        QCOMPARE(shown.value("workstat").toInt(), 3);
        QCOMPARE(shown.value("guidbill").toString(), bill);
        QCOMPARE(shown.value("tot1").toDouble(), 55.0);
        QCOMPARE(shown.value("tot2").toDouble(), 40.0);
        QCOMPARE(shown.value("totall").toDouble(), 99.0);
        QCOMPARE(shown.value("tamount").toDouble(), 99.0);
        QCOMPARE(shown.value("additional").toArray().size(), 1);
        QCOMPARE(shown.value("convpart").toArray().size(), 3);

        r = cli(w, {"document", "show", bill});
        QCOMPARE(r.code, 0);
        const QJsonObject invoice = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(invoice.value("kind").toString(), QStringLiteral("maintenance"));
        // The invoice has three part lines and one wages line.
        QCOMPARE(invoice.value("lines").toArray().size(), 4);

        // A closed card: a second close, a change and a line deletion are refused.
        r = cli(w, {"card", "save", writeJson(dir, closing)});
        // The same closing JSON a second time fails with exit code 1 and the closed-card message
        // on stderr.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), card_messages::closedCard());
        // delete-line takes the part line's own GUID, read here from the shown card.
        const QString line = shown.value("convpart").toArray().first().toObject().value("guid").toString();
        r = cli(w, {"card", "delete-line", line});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), card_messages::closedCard());
        // document save never makes a repair-card invoice.
        QJsonObject made = invoice;
        // Without its GUID the copy would be saved as a new invoice. Refusing it leaves Au00 with
        // only the one billed invoice.
        made.remove("guid");
        r = cli(w, {"document", "save", writeJson(dir, made)});
        QCOMPARE(r.code, 1);
        QCOMPARE(test::count(w.db, QStringLiteral("Au00")), 1);

        // A refused card: the Arabic message, nothing written.
        QJsonObject noCustomer = header(w);
        noCustomer.remove("guidcoustomer");
        r = cli(w, {"card", "save", writeJson(dir, noCustomer)});
        // A card without a customer fails before anything is written, so Conserving00 still holds
        // only the first card.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), card_messages::noCustomer());
        QCOMPARE(test::count(w.db, QStringLiteral("Conserving00")), 1);

        // The two prints of the stored card.
        const QString sticker = dir.filePath("sticker.pdf"), receipt = dir.filePath("receipt.pdf");
        // This row supplies the shop name, the street and the thank-you footer that the prints
        // show. The fourth value, botm1, is left empty.
        w.db.exec(QStringLiteral("INSERT INTO address00(Address, Address2, botm, botm1) VALUES(?, ?, ?, ?)"),
                  {QStringLiteral("مركز النور"), QStringLiteral("شارع الحمراء"), QStringLiteral("شكرا لزيارتكم"),
                   QString()});
        QCOMPARE(cli(w, {"print", "card-sticker", "1", "--pdf", sticker}).code, 0);
        // The PDF text is matched against normalizedText of each expected string. The sticker must
        // show the shop name, the customer and today's date.
        QStringList lines = test::pdfLines(sticker);
        QVERIFY2(!test::lineWith(lines, test::normalizedText(QStringLiteral("مركز النور"))).isEmpty(),
                 qPrintable(lines.join(u'\n')));
        QVERIFY(!test::lineWith(lines, test::normalizedText(QStringLiteral("سامر"))).isEmpty());
        QVERIFY(!test::lineWith(lines, formatDate(QDate::currentDate())).isEmpty());
        QCOMPARE(cli(w, {"print", "card-receipt", "1", "--pdf", receipt}).code, 0);
        lines = test::pdfLines(receipt);
        // The receipt must show its title, the street, the fault text, the accessory, the serial,
        // the footer and the promised date. Each is looked up with lineWithCompact.
        for (const QString& text : {QStringLiteral("وصل استلام جهاز"), QStringLiteral("شارع الحمراء"),
                                    QStringLiteral("الشاشة لا تعمل"), QStringLiteral("شاحن"), QStringLiteral("IMEI-1"),
                                    QStringLiteral("شكرا لزيارتكم"), formatDate(QDate::currentDate().addDays(3))})
            QVERIFY2(!test::lineWithCompact(lines, test::normalizedText(text)).isEmpty(),
                     qPrintable(text + u'\n' + lines.join(u'\n')));
        // No card has number 7, so the print exits with code 1.
        QCOMPARE(cli(w, {"print", "card-receipt", "7", "--pdf", receipt}).code, 1);
    }

    // Workstations closing the same card at once make one invoice; the others are
    // refused. New cards keep unique numbers while sales invoices are saved.
    void workstationsAtOnce() {
        CardWorld w;
        writeDefaults(w);
        QTemporaryDir dir;
        QJsonObject card = header(w);
        // The card has one part with only a price. The closing requests below bill it.
        card.insert("convpart", QJsonArray{QJsonObject{{"matguid", w.part1.guid.text()}, {"price", 4}}});
        CliRun r = cli(w, {"card", "save", writeJson(dir, card)});
        QCOMPARE(r.code, 0);
        // The closing JSON holds only the key and chclose, so every closer sends the same request.
        const QString closing = writeJson(dir, QJsonObject{{"guid", r.out.trimmed()}, {"chclose", 1}});
        const QString newCard = writeJson(dir, header(w));
        const QString sale = writeJson(
            dir, QJsonObject{{"kind", "sale"},
                             {"cguid", w.customer.text()},
                             {"depguid", w.depot.text()},
                             {"lines", QJsonArray{QJsonObject{{"matguid", w.part3.guid.text()},
                                                              {"unitguid", w.part3.u1.text()},
                                                              {"amount", 1},
                                                              {"price", 2}}}}});

        // Four processes close the same card while eight others run alongside. Even indexes save a
        // new card and odd ones a sales invoice, so card numbers and invoice numbers are taken
        // under contention.
        std::vector<std::unique_ptr<QProcess>> closers, others;
        for (int i = 0; i < 4; ++i) {
            closers.push_back(std::make_unique<QProcess>());
            closers.back()->start(cliPath(), withHome(w, {"card", "save", closing}));
        }
        for (int i = 0; i < 8; ++i) {
            others.push_back(std::make_unique<QProcess>());
            others.back()->start(cliPath(), withHome(w, {i % 2 ? "document" : "card", "save", i % 2 ? sale : newCard}));
        }
        int billedOnce = 0;
        for (auto& p : closers) {
            // Each process may wait up to 300000 ms, five minutes, to finish.
            QVERIFY(p->waitForFinished(300000));
            const QString out = QString::fromUtf8(p->readAllStandardOutput());
            const QString err = QString::fromUtf8(p->readAllStandardError()).trimmed();
            // A winning closer prints the card and invoice keys. Every losing closer must fail
            // with the closed-card message and not with some other error.
            if (p->exitCode() == 0) {
                ++billedOnce;
                QCOMPARE(out.split(u'\n', Qt::SkipEmptyParts).size(), 2);
            } else {
                QCOMPARE(err, card_messages::closedCard());
            }
        }
        for (auto& p : others) {
            QVERIFY(p->waitForFinished(300000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        QCOMPARE(billedOnce, 1);
        // Only one maintenance invoice exists, found by the note prefix that billing gives it.
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT COUNT(*) FROM Au00 WHERE notes LIKE ?"),
                             {QString(maintenanceNotePrefix() + u'%')})
                     .toInt(),
                 1);
        QSet<int> nums;
        QSqlQuery q = w.db.exec(QStringLiteral("SELECT Num FROM Conserving00"));
        while (q.next()) nums << q.value(0).toInt();
        // The first card plus four new ones are numbered 1 to 5, with no gap and no repeat.
        QCOMPARE(nums, (QSet<int>{1, 2, 3, 4, 5}));
        QSet<QString> numbers;
        q = w.db.exec(QStringLiteral("SELECT ordernum FROM Au00 WHERE typef = 1"));
        while (q.next()) numbers << q.value(0).toString().trimmed();
        // The four sales and the one maintenance bill, all typef 1, take order numbers 1 to 5
        // between them, compared after trimming.
        QCOMPARE(numbers, (QSet<QString>{"1", "2", "3", "4", "5"}));
    }
};

QTEST_GUILESS_MAIN(TestCardCli)
#include "tst_cardcli.moc"
