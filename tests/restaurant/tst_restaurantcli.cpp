// tavrix-cli's food bills: document save / show of "food-bill", the table map and
// closing a table, the quick-menu buttons, the printed bill, and several processes
// saving bills of one table while another closes it.
#include "RestaurantFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrix;
using namespace tavrix::test;

// Each test runs the real tavrix-cli as a child process against the fixture's home and then checks
// the database through m_r.
class TestRestaurantCli : public QObject {
    Q_OBJECT

    std::unique_ptr<Restaurant> m_r;
    // Holds the JSON files passed to the CLI; m_fileCount gives each file a new name.
    QTemporaryDir m_files;
    int m_fileCount = 0;

    // Exit code, stdout split into non-empty lines, and stderr of one CLI run.
    struct Result {
        int code = -1;
        QStringList out;
        QString err;
    };
    // Every call points the CLI at the fixture's home directory, so its saves land in the database
    // m_r->db reads.
    QStringList homeArgs() const { return {QStringLiteral("--home"), m_r->shop.home().dir()}; }
    // The CLI binary is expected next to the test binary.
    QString program() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"); }
    Result cli(const QStringList& args) {
        QProcess p;
        p.start(program(), homeArgs() + args);
        // Waits up to two minutes; the result then holds whatever exit code and output the process
        // left.
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QString writeJson(const QJsonObject& o) {
        const QString path = m_files.filePath(QStringLiteral("bill%1.json").arg(++m_fileCount));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        f.write(QJsonDocument(o).toJson());
        return path;
    }
    Result save(const QJsonObject& o) { return cli({QStringLiteral("document"), QStringLiteral("save"), writeJson(o)}); }
    QJsonObject show(const QString& guid) {
        const Result r = cli({QStringLiteral("document"), QStringLiteral("show"), guid});
        // show prints the bill as JSON on stdout; the split lines are joined back and parsed into
        // one object.
        return QJsonDocument::fromJson(r.out.join(u'\n').toUtf8()).object();
    }
    // Builds a food-bill document for the fixture's customer; disamount is added only when
    // non-zero, so a zero discount leaves the key out.
    QJsonObject bill(int table, QJsonArray lines, double discount = 0) const {
        QJsonObject o{{"kind", "food-bill"}, {"numtable", table}, {"cguid", m_r->customer.text()},
                      {"bdate", "2026-05-04"}, {"lines", lines}};
        if (discount != 0) o.insert(QStringLiteral("disamount"), discount);
        return o;
    }
    // A null price and empty notes leave those keys out of the line, and the saved line then takes
    // the dish's price, as the 3.5 check in saveShowAndChange shows.
    QJsonObject line(const Guid& dish, double amount, QJsonValue price = QJsonValue(), const QString& notes = {}) const {
        QJsonObject l{{"matguid", dish.text()}, {"amount", amount}};
        if (!price.isNull()) l.insert(QStringLiteral("price"), price);
        if (!notes.isEmpty()) l.insert(QStringLiteral("notes"), notes);
        return l;
    }
    // Row counts of the header, line and button tables, each as the table name plus its count;
    // equal lists before and after prove a refused command wrote nothing.
    QStringList everything() {
        QStringList rows;
        for (const QString& t : {QStringLiteral("FoodAu00"), QStringLiteral("FoodBu00"), QStringLiteral("Food_Buttun_Table")})
            rows << t + QString::number(m_r->db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt());
        return rows;
    }

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        QVERIFY(m_files.isValid());
    }
    // A fresh Restaurant for each test, dropped after it, so counts and bill numbers start over
    // each time.
    void init() { m_r = std::make_unique<Restaurant>(); }
    void cleanup() { m_r.reset(); }

    void saveShowAndChange() {
        Result r = save(bill(-1, {line(m_r->kebab, 2), line(m_r->hummus, 1, 4, QStringLiteral("حار"))}, 1));
        QCOMPARE(r.code, 0);
        // The save prints the new bill's guid as its first output line.
        const QString away = r.out.value(0);
        QJsonObject shown = show(away);
        QCOMPARE(shown.value("num").toInt(), 1);
        QCOMPARE(shown.value("isopen").toInt(), -1);
        QCOMPARE(shown.value("istravel").toInt(), 0);
        QCOMPARE(shown.value("numtable").toInt(), -1);
        QCOMPARE(shown.value("sum").toDouble(), 11.0);  // the kebab's price is its sale price, 3.5
        QCOMPARE(shown.value("net").toDouble(), 10.0);
        QJsonArray lines = shown.value("lines").toArray();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].toObject().value("price").toDouble(), 3.5);
        QCOMPARE(lines[1].toObject().value("notes").toString(), QStringLiteral("حار"));
        QCOMPARE(lines[1].toObject().value("num").toInt(), 2);

        // A change: the kebab line removed, the hummus line changed, a tea added after it.
        QJsonObject change{{"kind", "food-bill"}, {"guid", away},
                           {"removed", QJsonArray{lines[0].toObject().value("guid")}},
                           {"lines", QJsonArray{QJsonObject{{"guid", lines[1].toObject().value("guid")},
                                                            {"matguid", m_r->hummus.text()}, {"amount", 3}},
                                                line(m_r->tea, 2)}}};
        // The change carries only the guid, the removed kebab line and the new lines; the header's
        // discount 1 survives, giving 3 x 4 + 2 x 1.25 - 1 = 13.5, and the new tea line gets num
        // 3, after hummus's 2.
        r = save(change);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.value(0), away);
        shown = show(away);
        lines = shown.value("lines").toArray();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].toObject().value("amount").toDouble(), 3.0);
        QCOMPARE(lines[1].toObject().value("num").toInt(), 3);
        QCOMPARE(shown.value("net").toDouble(), 3 * 4 + 2 * 1.25 - 1);
    }

    void tablesAndClosing() {
        QCOMPARE(save(bill(4, {line(m_r->tea, 1)})).code, 0);
        QCOMPARE(save(bill(11, {line(m_r->tea, 1)})).code, 0);
        Result r = cli({QStringLiteral("restaurant"), QStringLiteral("tables")});
        QCOMPARE(r.code, 0);
        // A header plus one line per table of the 12-table map; an empty table reads "n,0,," and
        // table 4's line ends with bill number 1.
        QCOMPARE(r.out.size(), 13);
        QCOMPARE(r.out[0], QStringLiteral("table,open,billguid,num"));
        QCOMPARE(r.out[1], QStringLiteral("1,0,,"));
        QVERIFY(r.out[4].startsWith(QStringLiteral("4,1,{")));
        QVERIFY(r.out[4].endsWith(QStringLiteral(",1")));
        QVERIFY(r.out[11].startsWith(QStringLiteral("11,1,")));
        r = cli({QStringLiteral("restaurant"), QStringLiteral("close-table"), QStringLiteral("4")});
        QCOMPARE(r.code, 0);
        // close-table prints how many bills it closed.
        QCOMPARE(r.out, QStringList{QStringLiteral("1")});
        r = cli({QStringLiteral("restaurant"), QStringLiteral("tables")});
        QCOMPARE(r.out[4], QStringLiteral("4,0,,"));
    }

    // Refusals by the bill's rules carry their own messages; a missing or non-numeric field is
    // refused with a message naming that field.
    void refusalsWriteNothing_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("table beyond the map") << QJsonObject{{"numtable", 13}} << QStringLiteral("13");
        QTest::newRow("no table") << QJsonObject{{"numtable", QJsonValue()}} << QStringLiteral("numtable");
        QTest::newRow("no customer") << QJsonObject{{"cguid", ""}} << QStringLiteral("ادخل اسم الزبون");
        QTest::newRow("no lines") << QJsonObject{{"lines", QJsonArray{}}} << QStringLiteral("لايمكن حفظ الفاتورة بدون اقلام");
        QTest::newRow("negative amount") << QJsonObject{{"amount", -2}} << QStringLiteral("الكمية في السطر 1");
        QTest::newRow("amount not a number") << QJsonObject{{"amount", "x"}} << QStringLiteral("amount");
    }
    void refusalsWriteNothing() {
        QFETCH(QJsonObject, json);
        QFETCH(QString, message);
        QJsonObject o = bill(2, {line(m_r->kebab, 1)});
        // Each row patches the base bill for table 2: an amount key replaces the lines with one
        // kebab line of that amount, a null value removes the key, anything else overwrites it.
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (it.key() == u"amount") {
                QJsonObject l = line(m_r->kebab, 1);
                l.insert(QStringLiteral("amount"), it.value());
                o.insert(QStringLiteral("lines"), QJsonArray{l});
            } else if (it.value().isNull()) {
                o.remove(it.key());
            } else {
                o.insert(it.key(), it.value());
            }
        }
        const QStringList before = everything();
        const Result r = save(o);
        // A refused save exits with 1, writes the reason to stderr and nothing to stdout.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(everything(), before);
    }

    void quickMenu() {
        // Two buttons in group 2, tea captioned by its name and kebab with a caption holding a
        // comma; a third with an unknown dish guid fails with exit code 1.
        Result r = cli({QStringLiteral("quickmenu"), QStringLiteral("add"), QStringLiteral("--group"), QStringLiteral("2"),
                        QStringLiteral("--material"), m_r->tea.text()});
        QCOMPARE(r.code, 0);
        const QString first = r.out.value(0);
        r = cli({QStringLiteral("quickmenu"), QStringLiteral("add"), QStringLiteral("--group"), QStringLiteral("2"),
                 QStringLiteral("--material"), m_r->kebab.text(), QStringLiteral("--caption"), QStringLiteral("كباب, حار")});
        QCOMPARE(r.code, 0);
        r = cli({QStringLiteral("quickmenu"), QStringLiteral("add"), QStringLiteral("--group"), QStringLiteral("2"),
                 QStringLiteral("--material"), Guid::reserved(77).text()});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("ادخل اسم المادة")));
        r = cli({QStringLiteral("quickmenu"), QStringLiteral("list"), QStringLiteral("--group"), QStringLiteral("2")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.size(), 3);
        QCOMPARE(r.out[0], QStringLiteral("guid,group,num,bname,caption,matguid"));
        QCOMPARE(r.out[1], first + QStringLiteral(",2,1,B1,شاي,") + m_r->tea.text());
        // The comma in the caption makes the CSV field quoted.
        QVERIFY(r.out[2].contains(QStringLiteral(",2,2,B2,\"كباب, حار\",")));
        QCOMPARE(cli({QStringLiteral("quickmenu"), QStringLiteral("delete"), first}).code, 0);
        // Deleting the same guid again fails since the button is gone; the list without a group
        // then shows the header and the kebab button.
        QCOMPARE(cli({QStringLiteral("quickmenu"), QStringLiteral("delete"), first}).code, 1);
        QCOMPARE(cli({QStringLiteral("quickmenu"), QStringLiteral("list")}).out.size(), 2);
    }

    // Workstations saving new bills of one table while others close it: one open bill
    // per table at any time, and every line stored exactly once.
    void savingWhileClosing() {
        // Ten savers each send a new bill for table 3 with tea quantity i + 1 and one kebab;
        // closers start beside savers 0, 3, 6 and 9, so four closers and fourteen processes run at
        // once.
        constexpr int kSavers = 10, kClosers = 4;
        std::vector<std::unique_ptr<QProcess>> running;
        auto start = [&](const QStringList& args) {
            running.push_back(std::make_unique<QProcess>());
            running.back()->start(program(), homeArgs() + args);
        };
        QStringList files;
        for (int i = 0; i < kSavers; ++i)
            files << writeJson(bill(3, {line(m_r->tea, i + 1), line(m_r->kebab, 1)}));
        for (int i = 0; i < kSavers; ++i) {
            start({QStringLiteral("document"), QStringLiteral("save"), files[i]});
            if (i % 3 == 0 && i / 3 < kClosers)
                start({QStringLiteral("restaurant"), QStringLiteral("close-table"), QStringLiteral("3")});
        }
        for (auto& p : running) {
            // Each process gets up to three minutes and must exit 0: neither a save nor a close
            // may fail under contention.
            QVERIFY(p->waitForFinished(180000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        Database& db = m_r->db;
        // At most one open bill may remain on table 3, however saves and closes interleaved.
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodAu00 WHERE NumTable = 3 AND IsOpen = 1")).toInt() <= 1);
        // Twenty lines, two per saver, whether a save made its own bill or joined another's.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodBu00")).toInt(), 2 * kSavers);
        // Each saver's tea line (quantity i + 1) is there once.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT amount) FROM FoodBu00 WHERE matguid = ?"),
                           {m_r->tea}).toInt(),
                 kSavers);
        // No line may point at a missing header.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodBu00 l LEFT JOIN FoodAu00 b ON b.guid = l.ParentGuid "
                                          "WHERE b.guid IS NULL")).toInt(),
                 0);
        // Bill numbers must all differ even when processes number bills concurrently.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT Num) FROM FoodAu00")).toInt(),
                 db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodAu00")).toInt());
    }
};

QTEST_GUILESS_MAIN(TestRestaurantCli)
#include "tst_restaurantcli.moc"
