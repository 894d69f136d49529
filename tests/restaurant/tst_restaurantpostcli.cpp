// tavrix-cli's restaurant posting, settings and reports, and several processes posting
// while others save bills and close tables.
#include "RestaurantFixture.h"
#include "restaurant/FoodReports.h"
#include "restaurant/RestaurantPosting.h"
#include "restaurant/RestaurantSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using namespace tavrix;
using namespace tavrix::restaurant;
using namespace tavrix::test;

// Drives the command-line program as child processes against the fixture's home directory, so each
// command works on the same database that the in-process Restaurant reads back for direct checks.
class TestRestaurantPostCli : public QObject {
    Q_OBJECT

    std::unique_ptr<Restaurant> m_r;
    // Holds the bill JSON files passed to "document save". It lives for the whole test case, so
    // files from earlier tests stay on disk.
    QTemporaryDir m_files;
    // Incremented before use, so the first file is bill1.json. It is never reset, so names stay
    // distinct across tests.
    int m_fileCount = 0;
    // Set again in init for every test, because each test gets a fresh Restaurant and database.
    Guid m_profit;

    struct Result {
        int code = -1;
        // Standard output is split into its non-empty lines, so replies compare line by line
        // without trailing newlines.
        QStringList out;
        QString err;
    };
    QStringList homeArgs() const { return {QStringLiteral("--home"), m_r->shop.home().dir()}; }
    // Expects the program binary to sit beside the test executable.
    QString program() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"); }
    Result cli(const QStringList& args) {
        QProcess p;
        // The --home pair always comes first, and the test's own arguments follow it.
        p.start(program(), homeArgs() + args);
        // The wait result is ignored. A run is judged only by its exit code and output.
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Writes a one-line food bill for the fixture's customer and returns its path. Callers pass
    // table -1 for a take-away bill and a positive number for a table.
    QString billFile(int table, const Guid& dish, double amount, double price) {
        const QJsonObject o{{"kind", "food-bill"},
                            {"numtable", table},
                            {"cguid", m_r->customer.text()},
                            {"bdate", "2026-05-04"},
                            {"lines", QJsonArray{QJsonObject{{"matguid", dish.text()}, {"amount", amount}, {"price", price}}}}};
        // For example, the third call in a run writes bill3.json.
        const QString path = m_files.filePath(QStringLiteral("bill%1.json").arg(++m_fileCount));
        QFile f(path);
        // qFatal aborts the whole run, instead of letting a later save fail on a missing file.
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        // The file is flushed and closed when f leaves scope, before the path is returned.
        f.write(QJsonDocument(o).toJson());
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        // Fails the whole case at once if no temporary directory could be made.
        QVERIFY(m_files.isValid());
    }
    // Each test starts with a new Restaurant, depot 1 and a profit material, but the profit
    // setting is not set. postCommand relies on this to see the refusal.
    void init() {
        m_r = std::make_unique<Restaurant>();
        addDepot(m_r->db, 1);
        m_profit = addDish(m_r->db, QStringLiteral("90"), QStringLiteral("ارباح التصنيع"), 0);
    }
    // Drops the Restaurant so the next init builds a fresh one.
    void cleanup() { m_r.reset(); }

    void settingsCommand() {
        Result r = cli({QStringLiteral("restaurant"), QStringLiteral("settings"), QStringLiteral("--tables"),
                        QStringLiteral("20"), QStringLiteral("--profit-material"), m_profit.text(),
                        QStringLiteral("--printers"), QStringLiteral("2,0,1")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The reply echoes all three settings as one JSON line, with the printers kept in the
        // given order.
        QCOMPARE(r.out, QStringList{QStringLiteral("{\"tables\": 20, \"profitMaterial\": \"%1\", \"printers\": [2, 0, 1]}")
                                        .arg(m_profit.text())});
        // A non-numeric table count exits with code 1 and prints the settings error on standard
        // error.
        r = cli({QStringLiteral("restaurant"), QStringLiteral("settings"), QStringLiteral("--tables"), QStringLiteral("x")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(settings_text::badTables()));
        // "none" clears the profit material. The table count of 20 from the first call survives
        // into this separate process.
        r = cli({QStringLiteral("restaurant"), QStringLiteral("settings"), QStringLiteral("--profit-material"),
                 QStringLiteral("none")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.value(0).contains(QStringLiteral("\"tables\": 20, \"profitMaterial\": \"%1\"").arg(Guid::zero().text())));
    }

    void postCommand() {
        // With no profit material set, post is refused before any bills are looked at.
        Result r = cli({QStringLiteral("restaurant"), QStringLiteral("post")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(posting_text::noProfitMaterial()));
        QCOMPARE(cli({QStringLiteral("restaurant"), QStringLiteral("settings"), QStringLiteral("--profit-material"),
                      m_profit.text()}).code,
                 0);
        // A take-away bill (table -1) needs no closing before it can be posted.
        QCOMPARE(cli({QStringLiteral("document"), QStringLiteral("save"), billFile(-1, m_r->kebab, 2, 3.5)}).code, 0);
        r = cli({QStringLiteral("restaurant"), QStringLiteral("post"), QStringLiteral("--user"), QStringLiteral("admin")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The first output line is the invoice's Guid; isNone rejects output that did not parse.
        const Guid invoice = Guid::fromText(r.out.value(0));
        QVERIFY(!invoice.isNone());
        const Result shown = cli({QStringLiteral("document"), QStringLiteral("show"), invoice.text()});
        QVERIFY(shown.out.join(u'\n').contains(QStringLiteral("\"restaurant\"")));
        // The only bill is now marked, so a second post finds nothing to post.
        r = cli({QStringLiteral("restaurant"), QStringLiteral("post")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(posting_text::nothingToPost()));
        // Posting under an unknown user name also exits with code 1.
        r = cli({QStringLiteral("restaurant"), QStringLiteral("post"), QStringLiteral("--user"), QStringLiteral("nobody")});
        QCOMPARE(r.code, 1);
    }

    void reportCommands() {
        // Saves a take-away bill worth 3 × 5 = 15 and a table-4 bill worth 2 × 1.25 = 2.5. Neither
        // is posted, and table 4 stays open.
        QCOMPARE(cli({QStringLiteral("document"), QStringLiteral("save"), billFile(-1, m_r->kebab, 3, 5)}).code, 0);
        QCOMPARE(cli({QStringLiteral("document"), QStringLiteral("save"), billFile(4, m_r->tea, 2, 1.25)}).code, 0);
        // Every report uses the same one-day period and writes CSV to standard output through "-".
        const QStringList period{QStringLiteral("--from"), QStringLiteral("2026-05-04"), QStringLiteral("--to"),
                                 QStringLiteral("2026-05-04"), QStringLiteral("--csv"), QStringLiteral("-")};
        Result r = cli(QStringList{QStringLiteral("report"), QStringLiteral("food-amounts")} + period);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The header comes first, then amounts summed per material.
        QCOMPARE(r.out, (QStringList{QStringLiteral("matguid,matname,amount"),
                                     m_r->tea.text() + QStringLiteral(",شاي,2"),
                                     m_r->kebab.text() + QStringLiteral(",كباب حلبي,3")}));
        // Filtering on a material with no sales exits with code 1 and the no-results message.
        r = cli(QStringList{QStringLiteral("report"), QStringLiteral("food-amounts"), QStringLiteral("--material"),
                            m_r->hummus.text()} + period);
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(food_report_text::noResults()));
        r = cli(QStringList{QStringLiteral("report"), QStringLiteral("food-bills")} + period);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The header plus one row per bill line; each bill has a single line.
        QCOMPARE(r.out.size(), 3);
        QCOMPARE(r.out[0], QStringLiteral("guid,num,bdate,cname,numtable,disamount,net,serial,matname,amount,price,total"));
        // endsWith skips the leading guid column. Here the net of 15 is 3 × 5 with no discount.
        QVERIFY(r.out[1].endsWith(QStringLiteral(",1,2026-05-04,زبون المطعم,-1,0,15,1,كباب حلبي,3,5,15")));
        // The still-open table-4 bill is listed too, with a net of 2 × 1.25 = 2.5.
        QVERIFY(r.out[2].endsWith(QStringLiteral(",2,2026-05-04,زبون المطعم,4,0,2.5,1,شاي,2,1.25,2.5")));
        // A period holding no bills gives code 1 and the no-bills message.
        r = cli({QStringLiteral("report"), QStringLiteral("food-bills"), QStringLiteral("--from"), QStringLiteral("2027-01-01"),
                 QStringLiteral("--to"), QStringLiteral("2027-01-02"), QStringLiteral("--csv"), QStringLiteral("-")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(food_report_text::noBills()));
    }

    // Workstations posting while others save take-away and table bills and close tables:
    // every bill is posted once, each dish's posted quantity is that of the marked bills,
    // and the invoices' numbers are unique.
    void postingWhileSaving() {
        // The profit material is set first, so the posters are not refused for lacking it.
        QCOMPARE(cli({QStringLiteral("restaurant"), QStringLiteral("settings"), QStringLiteral("--profit-material"),
                      m_profit.text()}).code,
                 0);
        // Savers, closers and posters are all started before any is awaited, so they run at the
        // same time.
        constexpr int kSavers = 12, kPosters = 4;
        std::vector<std::unique_ptr<QProcess>> savers, posters;
        auto start = [&](std::vector<std::unique_ptr<QProcess>>& into, const QStringList& args) {
            into.push_back(std::make_unique<QProcess>());
            into.back()->start(program(), homeArgs() + args);
        };
        const QList<Guid> dishes{m_r->kebab, m_r->hummus, m_r->tea};
        for (int i = 0; i < kSavers; ++i) {
            // Even i are take-away bills. Odd i use table 1 + i % 6: i = 1, 3, 5, 7, 9, 11 give
            // tables 2, 4, 6, 2, 4, 6.
            const int table = i % 2 == 0 ? -1 : 1 + i % 6;
            // Dishes cycle by i % 3, with quantity i + 1 at price 2.
            start(savers, {QStringLiteral("document"), QStringLiteral("save"), billFile(table, dishes[i % 3], i + 1, 2)});
            // The close-table process races its own save, so the close may run before the bill
            // exists.
            if (i % 2 == 1)
                start(savers, {QStringLiteral("restaurant"), QStringLiteral("close-table"), QString::number(1 + i % 6)});
            // Posters start at i = 0, 3, 6 and 9, which makes exactly kPosters of them.
            if (i % 3 == 0 && i / 3 < kPosters) start(posters, {QStringLiteral("restaurant"), QStringLiteral("post")});
        }
        for (auto& p : savers) {
            QVERIFY(p->waitForFinished(180000));
            // Every save and close must succeed.
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        for (auto& p : posters) {
            QVERIFY(p->waitForFinished(180000));
            const QString err = QString::fromUtf8(p->readAllStandardError());
            // A poster that found nothing still counts as success.
            QVERIFY2(p->exitCode() == 0 || err.contains(posting_text::nothingToPost()), qPrintable(err));
        }
        // What is left (closed or take-away) is posted now.
        Database& db = m_r->db;
        // Closing tables 1 to 6 in-process catches bills whose close ran before their save.
        for (int t = 1; t <= 6; ++t) m_r->bills.closeTable(t);
        const Result last = cli({QStringLiteral("restaurant"), QStringLiteral("post")});
        QVERIFY(last.code == 0 || last.err.contains(posting_text::nothingToPost()));
        // After the last post, no bill may remain unmarked.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodAu00 WHERE IsTravel <> 1")).toInt(), 0);

        // Per-dish sums from the marked bills' lines and from the lines of invoices made for the
        // restaurant-posting customer.
        std::map<QString, double> billed, posted;
        QSqlQuery q = db.exec(QStringLiteral("SELECT l.matguid, l.amount FROM FoodBu00 l JOIN FoodAu00 b "
                                             "ON b.guid = l.ParentGuid WHERE b.IsTravel = 1"));
        while (q.next()) billed[q.value(0).toString()] += q.value(1).toDouble();
        q = db.exec(QStringLiteral("SELECT p.matguid, p.amount FROM pu00 p JOIN Au00 a ON a.guid = p.pguid "
                                   "WHERE a.cguid = ?"),
                    {reserved::restaurantPosting()});
        while (q.next()) posted[q.value(0).toString()] += q.value(1).toDouble();
        // Equal dish sets and per-dish totals show each bill was posted once; a bill posted twice
        // would double its dish's sum.
        QCOMPARE(posted.size(), billed.size());
        for (const auto& [dish, amount] : billed) QCOMPARE(posted[dish], amount);
        // Every sales document's ordernum is distinct, so the concurrent posters never shared an
        // invoice number.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT ordernum) FROM Au00 WHERE typef = 1")).toInt(),
                 db.scalar(QStringLiteral("SELECT COUNT(*) FROM Au00 WHERE typef = 1")).toInt());
        // The number of posting invoices depends on timing, so only at least one is required.
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Au00 WHERE cguid = ?"), {reserved::restaurantPosting()})
                    .toInt() >= 1);
    }
};

// Runs the private slots in declaration order, with no GUI.
QTEST_GUILESS_MAIN(TestRestaurantPostCli)
#include "tst_restaurantpostcli.moc"
