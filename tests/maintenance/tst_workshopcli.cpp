// tavrix-cli with the workshop's catalogue, settings, fault defaults and card search;
// several workstations numbering technicians and faults at once.
#include "CardWorld.h"
#include "core/TextFiles.h"
#include "maintenance/CardDefaults.h"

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

// Trims the trailing newline first, so the split gives no empty last line.
QStringList lines(const QString& out) { return out.trimmed().split(u'\n'); }

}  // namespace

class TestWorkshopCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void catalogue() {
        CardWorld w;
        QTemporaryDir dir;
        // A save prints the new key on stdout and exits with 0. A refusal exits with 1 and puts
        // its message on stderr.
        CliRun r = cli(w, {"technician", "save", writeJson(dir, {{"fname", " سمير "}, {"mob", "0944123"}})});
        QCOMPARE(r.code, 0);
        const QString samir = r.out.trimmed();
        QVERIFY(!Guid::fromText(samir).isNull());
        r = cli(w, {"technician", "save", writeJson(dir, {{"fname", "رامي"}, {"mob", "1.5"}})});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), QStringLiteral("تأكد من رقم الموبايل"));
        // Saving with an existing guid updates that technician. Fields absent from the JSON keep
        // their stored values, as the list below still shows the name and mobile.
        r = cli(w, {"technician", "save",
                    writeJson(dir, {{"guid", samir}, {"address", "حمص"}, {"notes", "قال \"نعم\", ثم ذهب"}})});
        QCOMPARE(r.code, 0);
        r = cli(w, {"technician", "list"});
        QCOMPARE(r.code, 0);
        // The CSV output has a header, then rows in number order. The mobile has lost its leading
        // zero, and the notes field holding a comma and quotes is quoted with its inner quotes
        // doubled.
        QCOMPARE(lines(r.out),
                 (QStringList{"guid,fnum,fname,mob,address,notes", w.tech1.text() + ",1,احمد,,,",
                              w.tech2.text() + ",2,خالد,,,",
                              samir + ",3,سمير,944123,حمص,\"قال \"\"نعم\"\", ثم ذهب\""}));

        r = cli(w, {"work", "save", writeJson(dir, {{"wname", "لحام"}, {"notes", "دقيق"}})});
        QCOMPARE(r.code, 0);
        const QString welding = r.out.trimmed();
        r = cli(w, {"work", "list"});
        QCOMPARE(lines(r.out).size(), 4);
        // The output is the header, the world's two works and the new one. The last column is the
        // material key, which is zero when none is set.
        QCOMPARE(lines(r.out).last(), welding + ",3,لحام,دقيق," + Guid::zero().text());

        // A fault needs the devices category of this workstation.
        const QString fault = writeJson(dir, {{"matguid", w.device.text()}, {"notess", "لا يشحن"}, {"notesl", "طويل"}});
        r = cli(w, {"fault", "save", fault});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), QStringLiteral("ثبت صنف الاجهزة الاساسي"));
        // The settings command writes the days and the category, then prints the current values as
        // CSV.
        r = cli(w, {"workshop", "settings", "--days", "4", "--devices-category", w.devices.text()});
        QCOMPARE(r.code, 0);
        QCOMPARE(lines(r.out), (QStringList{"days,devicescategory", "4," + w.devices.text()}));
        // The category is also written to this workstation's file, as its key and its name.
        QCOMPARE(readTextLines(w.shop.home().filePath(devicesCategoryFileName())),
                 (QStringList{w.devices.text(), QStringLiteral("اجهزة")}));
        r = cli(w, {"fault", "save", fault});
        QCOMPARE(r.code, 0);
        const QString charging = r.out.trimmed();
        // The brand is not a device of the category, so the save is refused.
        r = cli(w, {"fault", "save", writeJson(dir, {{"matguid", w.brand.text()}, {"notess", "x"}})});
        QCOMPARE(r.code, 1);
        r = cli(w, {"fault", "list", "--device", w.device.text()});
        QCOMPARE(lines(r.out), (QStringList{"guid,num,matguid,notess,notesl",
                                            w.problem.text() + ",1," + w.device.text() + ",شاشة,الشاشة لا تعمل",
                                            charging + ",2," + w.device.text() + ",لا يشحن,طويل"}));
        // Bad days refuse the whole command, so the category is not cleared even though none was
        // given.
        r = cli(w, {"workshop", "settings", "--days", "x", "--devices-category", "none"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), QStringLiteral("تأكد من عدد الايام"));
        // Refused whole: the category stays.
        r = cli(w, {"workshop", "settings"});
        QCOMPARE(lines(r.out).last(), "4," + w.devices.text());
        // none clears the category, and the days stay 4.
        r = cli(w, {"workshop", "settings", "--devices-category", "none"});
        QCOMPARE(lines(r.out).last(), QStringLiteral("4,"));
    }

    void defaultsAndSearch() {
        CardWorld w;
        const SavedCard card = w.save(w.example());
        CardDraft later = w.draft();
        later.deliveryDate = QDate(2026, 12, 1);
        later.workStat = 1;
        const SavedCard second = w.save(later);

        // Saves the fault defaults taken from card 1.
        CliRun r = cli(w, {"card", "defaults", "save", "1"});
        QCOMPARE(r.code, 0);
        r = cli(w, {"card", "defaults", "show", "--fault", w.problem.text(), "--device", w.device.text()});
        QCOMPARE(r.code, 0);
        const QJsonObject shown = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(shown["parts"].toArray().size(), 3);
        QCOMPARE(shown["parts"].toArray()[1].toObject()["matname"].toString(), QStringLiteral("شاشة"));
        QCOMPARE(shown["works"].toArray()[0].toObject()["wname"].toString(), QStringLiteral("تبديل شاشة"));
        QCOMPARE(shown["accessories"].toArray()[0].toObject()["name"].toString(), QStringLiteral("شاحن"));

        // Only the second card, whose delivery date is 2026-12-01 and whose state is 1, matches
        // the range; the output is the header plus one row.
        r = cli(w, {"card", "search", "--from", "2026-12-01", "--to", "2026-12-10"});
        QCOMPARE(r.code, 0);
        QCOMPARE(lines(r.out).size(), 2);
        QVERIFY(lines(r.out)[1].startsWith("2," + second.guid.text() + "," + w.customer.text() + ","));
        QVERIFY(lines(r.out)[1].endsWith(",2026-12-01,1"));
        // With no filter, both cards are listed, card 1 first.
        r = cli(w, {"card", "search"});
        QCOMPARE(lines(r.out).size(), 3);
        QVERIFY(lines(r.out)[1].startsWith("1," + card.guid.text()));
        // An empty card number is refused.
        r = cli(w, {"card", "search", "--num", ""});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), QStringLiteral("ادخل رقم البطاقة"));
        // A name fragment matches both cards of the same customer, each shown with its own state
        // text.
        r = cli(w, {"card", "quick-search", "--name", "سا"});
        QCOMPARE(r.code, 0);
        QCOMPARE(lines(r.out), (QStringList{"guid,cname,mob,device,fault,state",
                                            card.guid.text() + ",سامر,,موبايل,شاشة,انتظار",
                                            second.guid.text() + ",سامر,,موبايل,شاشة,قيد الصيانة"}));
    }

    // Workstations saving technicians and faults at once: every number once.
    void workstationsAtOnce() {
        CardWorld w;
        // The category file is written directly, so the fault saves in every process can succeed.
        QVERIFY(writeTextLines(w.shop.home().filePath(devicesCategoryFileName()),
                               {w.devices.text(), QStringLiteral("اجهزة")}));
        QTemporaryDir dir;
        const QString technician = writeJson(dir, {{"fname", "فني"}});
        const QString fault = writeJson(dir, {{"matguid", w.device.text()}, {"notess", "عطل"}});
        std::vector<std::unique_ptr<QProcess>> runs;
        // All six processes start before any is waited on, so they run at once. Even values of i
        // save technicians and odd values save faults, three of each.
        for (int i = 0; i < 6; ++i) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->start(cliPath(),
                               withHome(w, {i % 2 ? "fault" : "technician", "save", i % 2 ? fault : technician}));
        }
        QSet<QString> keys;
        for (auto& p : runs) {
            // Each process is given up to 120 seconds.
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
            keys << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        }
        // Six different keys mean that no two saves returned the same row.
        QCOMPARE(keys.size(), 6);
        // The world holds two technicians and one fault.
        const std::pair<const char*, QList<int>> expected[] = {
            {"SELECT fnum FROM Fanie_Table00 ORDER BY fnum", {1, 2, 3, 4, 5}},
            {"SELECT num FROM Problem00 ORDER BY num", {1, 2, 3, 4}}};
        for (const auto& [sql, numbers] : expected) {
            QList<int> found;
            QSqlQuery q = w.db.exec(QString::fromLatin1(sql));
            while (q.next()) found << q.value(0).toInt();
            QCOMPARE(found, numbers);
        }
    }
};

QTEST_GUILESS_MAIN(TestWorkshopCli)
#include "tst_workshopcli.moc"
