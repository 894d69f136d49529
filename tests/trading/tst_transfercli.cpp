// tavrix-cli with depot transfers: document save/show of a transfer and of its legs,
// document list transfer, stock --balances, and refusals that write nothing.
#include "TransferFixture.h"
#include "support/TestShop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace tavrix;
using namespace tavrix::test;

namespace {

// Result of one CLI process; the exit code starts at -1, so a Run that was never filled in never
// passes a check for 0.
struct Run {
    int code = -1;
    QString out, err;
};

// Gives each test its own shop with one material and three depots. Members initialise in
// declaration order, so db, m and the depots must stay below shop. Unit 2 of m counts 12 base
// units here: the 5 of unit 2 in newTransfer leaves d1 at -60.
struct Cli {
    TestShop shop;
    Database& db = shop.db();
    TestMaterial m = addMaterial(db, MaterialSpec{QStringLiteral("100"), {}, 12, 24});
    Guid d1 = addDepot(db, 1), d2 = addDepot(db, 2), d3 = addDepot(db, 3);
    QTemporaryDir files;

    // Runs the tavrix-cli that sits next to the test binary. Every call passes the shop's home
    // with --home, so the CLI works on the same database that the test reads through db.
    Run run(const QStringList& args) {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"),
                QStringList{QStringLiteral("--home"), shop.home().dir()} + args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // Every save overwrites the same doc.json. Options in extra come after the file path.
    Run save(const QJsonObject& json, const QStringList& extra = {}) {
        const QString path = files.filePath(QStringLiteral("doc.json"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QJsonDocument(json).toJson());
        f.close();
        return run(QStringList{QStringLiteral("document"), QStringLiteral("save"), path} + extra);
    }
    // If the output of show is not a JSON object, the result is empty and every lookup returns a
    // default value.
    QJsonObject show(const QString& guid) {
        return QJsonDocument::fromJson(run({QStringLiteral("document"), QStringLiteral("show"), guid}).out.toUtf8())
            .object();
    }
};

// Builds a transfer from d1 to d2 with one line of 5 of unit 2: 60 base units move out of d1 and
// into d2.
QJsonObject newTransfer(const Cli& c) {
    return QJsonObject{
        {QStringLiteral("kind"), QStringLiteral("transfer")},
        {QStringLiteral("depguid1"), c.d1.text()},
        {QStringLiteral("depguid2"), c.d2.text()},
        {QStringLiteral("datetrans"), QStringLiteral("2026-05-06")},
        {QStringLiteral("notes"), QStringLiteral("ملاحظة")},
        {QStringLiteral("lines"), QJsonArray{QJsonObject{{QStringLiteral("matguid"), c.m.guid.text()},
                                                         {QStringLiteral("unitguid"), c.m.u2.text()},
                                                         {QStringLiteral("amount"), 5}}}},
    };
}

}  // namespace

class TestTransferCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void saveShowListAndBalances() {
        Cli c;
        const Run saved = c.save(newTransfer(c));
        QCOMPARE(saved.code, 0);
        // On success, save prints the transfer's guid on stdout.
        const QString guid = saved.out.trimmed();
        QJsonObject shown = c.show(guid);
        QCOMPARE(shown.value(QStringLiteral("kind")).toString(), QStringLiteral("transfer"));
        QCOMPARE(shown.value(QStringLiteral("num")).toInt(), 1);
        QCOMPARE(shown.value(QStringLiteral("datetrans")).toString(), QStringLiteral("2026-05-06"));
        QCOMPARE(shown.value(QStringLiteral("notes")).toString(), QStringLiteral("ملاحظة"));
        // legs holds the guids of the out and in documents; each has its own kind, and the out
        // leg's cguid points back at the transfer.
        const QJsonObject legs = shown.value(QStringLiteral("legs")).toObject();
        const QJsonObject out = c.show(legs.value(QStringLiteral("out")).toString());
        QCOMPARE(out.value(QStringLiteral("kind")).toString(), QStringLiteral("transfer-out"));
        QCOMPARE(out.value(QStringLiteral("cguid")).toString(), guid);
        QCOMPARE(c.show(legs.value(QStringLiteral("in")).toString()).value(QStringLiteral("kind")).toString(),
                 QStringLiteral("transfer-in"));

        // What show prints saves back ("num" and "legs" ignored); a changed line moves
        // the difference, a line without a number comes after the largest.
        QJsonArray lines = shown.value(QStringLiteral("lines")).toArray();
        QJsonObject first = lines[0].toObject();
        first[QStringLiteral("amount")] = 4;
        lines[0] = first;
        lines.append(QJsonObject{{QStringLiteral("matguid"), c.m.guid.text()},
                                 {QStringLiteral("unitguid"), c.m.u1.text()},
                                 {QStringLiteral("amount"), QStringLiteral("2.5")}});
        shown[QStringLiteral("lines")] = lines;
        shown.remove(QStringLiteral("datetrans"));  // left out: keeps its stored value
        // Saving with the same guid changes the stored transfer instead of making a new one, so
        // the same guid is printed again.
        QCOMPARE(c.save(shown, {QStringLiteral("--user"), QStringLiteral("admin")}).out.trimmed(), guid);
        QCOMPARE(balance(c.db, c.m.guid, c.d1), -50.5);
        QCOMPARE(balance(c.db, c.m.guid, c.d2), 50.5);
        const QJsonObject again = c.show(guid);
        QCOMPARE(again.value(QStringLiteral("datetrans")).toString(), QStringLiteral("2026-05-06"));
        // The appended line had no number, so it takes 2, the next after the largest (1).
        QCOMPARE(again.value(QStringLiteral("lines")).toArray()[1].toObject().value(QStringLiteral("num")).toInt(), 2);
        verifyLegs(c.db, Guid::fromText(guid));

        // A second transfer from d3 to d2 with no date. The list shows it under the current date.
        QJsonObject second = newTransfer(c);
        second[QStringLiteral("depguid1")] = c.d3.text();
        second.remove(QStringLiteral("datetrans"));
        const QString guid2 = c.save(second).out.trimmed();
        const Run list = c.run({QStringLiteral("document"), QStringLiteral("list"), QStringLiteral("transfer")});
        QCOMPARE(list.code, 0);
        // The list is CSV: a header, then one row per transfer in number order.
        QCOMPARE(list.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("guid,num,datetrans,depguid1,depguid2"),
                              QStringLiteral("%1,1,2026-05-06,%2,%3").arg(guid, c.d1.text(), c.d2.text()),
                              QStringLiteral("%1,2,%2,%3,%4")
                                  .arg(guid2, formatDate(QDate::currentDate()), c.d3.text(), c.d2.text())}));

        // d2 holds 50.5 from the first transfer and 60 from the second, which gives 110.5.
        const Run balances = c.run({QStringLiteral("stock"), QStringLiteral("--balances"), QStringLiteral("--depot"),
                                    c.d2.text(), QStringLiteral("--material"), c.m.guid.text()});
        QCOMPARE(balances.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("matguid,depguid,amount"),
                              QStringLiteral("%1,%2,110.5").arg(c.m.guid.text(), c.d2.text())}));
        const Run all = c.run({QStringLiteral("stock"), QStringLiteral("--balances")});
        // A header plus three rows: d1 at -50.5, d2 at 110.5 and d3 at -60.
        QCOMPARE(all.out.split(u'\n', Qt::SkipEmptyParts).size(), 4);
    }

    // Refusals print the Arabic message, exit non-zero and write nothing.
    void refusals_data() {
        // change picks how the valid transfer is altered; message is the text expected on stderr.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        // removed is not a field that document save accepts.
        QTest::newRow("removed lines") << "removed" << "حقل غير معروف \"removed\"";
        QTest::newRow("amount not a number") << "amount" << "قيمة غير صالحة للحقل \"amount\"";
        QTest::newRow("unknown depot") << "depot" << "المستودع الثاني غير موجود";
        QTest::newRow("same depot") << "same" << "لا يسمح بالمناقلة ضمن نفس المستودع";
        QTest::newRow("a leg") << "leg" << "لا تحفظ نافذة الفواتير هذا النوع من المستندات";
    }
    void refusals() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        Cli c;
        // A transfer stored first gives the leg row a leg to load, and it sets d1 to -60 before
        // the save that must be refused.
        const QString first = c.save(newTransfer(c)).out.trimmed();
        QJsonObject json = newTransfer(c);
        if (change == u"removed") json[QStringLiteral("removed")] = QJsonArray();
        if (change == u"amount") {
            QJsonArray lines = json[QStringLiteral("lines")].toArray();
            QJsonObject l = lines[0].toObject();
            l[QStringLiteral("amount")] = QStringLiteral("خمسة");
            lines[0] = l;
            json[QStringLiteral("lines")] = lines;
        }
        // Guid::reserved(99) is given to no depot in this shop, so the destination is unknown.
        if (change == u"depot") json[QStringLiteral("depguid2")] = Guid::reserved(99).text();
        if (change == u"same") json[QStringLiteral("depguid2")] = c.d1.text();
        if (change == u"leg") {
            // Loads the first transfer's out leg and drops its kind, then tries to save it as a
            // document.
            json = c.show(c.show(first).value(QStringLiteral("legs")).toObject().value(QStringLiteral("out")).toString());
            json.remove(QStringLiteral("kind"));
        }
        // Counts the transfer records and the leg line rows before the save, so the checks below
        // show the refused save added none.
        const int transfers = count(c.db, QStringLiteral("Au00Trans")), legs = count(c.db, QStringLiteral("pu00"));
        const Run r = c.save(json);
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(count(c.db, QStringLiteral("Au00Trans")), transfers);
        QCOMPARE(count(c.db, QStringLiteral("pu00")), legs);
        // d1 still holds only the -60 from the first transfer.
        QCOMPARE(balance(c.db, c.m.guid, c.d1), -60.0);
    }
};

QTEST_GUILESS_MAIN(TestTransferCli)
#include "tst_transfercli.moc"
