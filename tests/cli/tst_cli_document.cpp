// tavrix-cli document save / show: the JSON form both ways, changing a saved document,
// and the save's refusals printed with a non-zero exit.
#include "../trading/InvoiceFixture.h"
#include "core/Users.h"
#include "support/TestShop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace tavrix;
using namespace tavrix::test;

namespace {

// Outcome of one finished command: its exit code, and its standard output and error as UTF-8 text
// with surrounding whitespace trimmed, so a printed guid compares directly with Guid::text().
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Runs the command-line program that sits beside the test executable, always putting --home and
// the shop's home folder first so every command reads and writes that shop's database.
class Cli {
public:
    explicit Cli(TestShop& shop) : m_shop(shop) {}

    Run run(const QStringList& args) {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"),
                QStringList{QStringLiteral("--home"), m_shop.home().dir()} + args);
        // Waits up to two minutes for the command to end before its exit code and output are read.
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(p.readAllStandardError()).trimmed()};
    }
    // Serialises the object in QJsonDocument's default indented layout and passes the bytes to the
    // raw-text overload.
    Run save(const QJsonObject& doc, const QStringList& extra = {}) {
        return save(QJsonDocument(doc).toJson(), extra);
    }
    Run save(const QByteArray& text, const QStringList& extra = {}) {
        // Each save writes a new numbered file (doc1.json, doc2.json, ...) in the Cli's temporary
        // folder, so no run overwrites an earlier input; the folder goes away with the Cli.
        const QString path = m_dir.filePath(QStringLiteral("doc%1.json").arg(++m_files));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        return run(QStringList{QStringLiteral("document"), QStringLiteral("save"), path} + extra);
    }
    // Parses the show command's output as a JSON object; output that is not a JSON object gives an
    // empty object, so the caller's comparisons fail instead of crashing.
    QJsonObject show(const QString& guid) {
        const Run r = run({QStringLiteral("document"), QStringLiteral("show"), guid});
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

private:
    TestShop& m_shop;
    QTemporaryDir m_dir;
    int m_files = 0;
};

// A fresh shop for each test. Members initialise in declaration order, so the database reference,
// the material, both depots, the customer and the currency exist before the Cli, declared last,
// binds to the shop.
struct Shop {
    TestShop shop;
    Database& db = shop.db();
    TestMaterial m = addMaterial(db, QStringLiteral("100"));
    Guid d1 = addDepot(db, 1), d2 = addDepot(db, 2);
    Guid customer = addCounterparty(db, 1, 1, QStringLiteral("زبون"));
    Guid dollar = addCurrency(db, 1, QStringLiteral("دولار"), 1500);
    Cli cli{shop};

    // One sale with two lines. The first line has no depot and takes the header's d1. The second
    // line names d2, the dollar at 1500 and an expiry date. The balances the tests expect fit a u2
    // counting 6 of u1 and geft adding 1: d1 = -(2×6+1) = -13, and d2 = -3.
    QJsonObject sale() const {
        return QJsonObject{
            {QStringLiteral("kind"), QStringLiteral("sale")},
            {QStringLiteral("cguid"), customer.text()},
            {QStringLiteral("depguid"), d1.text()},
            {QStringLiteral("chdate"), QStringLiteral("2026-03-04")},
            {QStringLiteral("typepay"), 1},
            {QStringLiteral("bdisc"), 10},
            {QStringLiteral("pr"), 5},
            {QStringLiteral("notes"), QStringLiteral("1500")},
            {QStringLiteral("lines"),
             QJsonArray{QJsonObject{{QStringLiteral("matguid"), m.guid.text()},
                                    {QStringLiteral("unitguid"), m.u2.text()},
                                    {QStringLiteral("amount"), 2},
                                    {QStringLiteral("price"), 70},
                                    {QStringLiteral("geft"), 1}},
                        QJsonObject{{QStringLiteral("matguid"), m.guid.text()},
                                    {QStringLiteral("unitguid"), m.u1.text()},
                                    {QStringLiteral("amount"), 3},
                                    {QStringLiteral("price"), 12.5},
                                    {QStringLiteral("bdisc"), 5},
                                    {QStringLiteral("depguid"), d2.text()},
                                    {QStringLiteral("guidcurr"), dollar.text()},
                                    {QStringLiteral("currval"), 1500},
                                    {QStringLiteral("vald"), QStringLiteral("2027-01-31")}}}},
        };
    }
};

}  // namespace

class TestCliDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Round trip: save prints the new guid, show fills in what the input left out, saving the
    // shown JSON again changes nothing, and a changed copy updates the same document.
    void saveShowAndChange() {
        Shop s;
        const Run saved = s.cli.save(s.sale());
        QVERIFY2(saved.exitCode == 0, qPrintable(saved.err));
        const Guid guid = Guid::fromText(saved.out);
        QVERIFY(!guid.isNull());
        // Nothing was in stock, so the sale drives both depots negative: 13 out of d1 and 3 out of
        // d2.
        QCOMPARE(balance(s.db, s.m.guid, s.d1), -13.0);
        QCOMPARE(balance(s.db, s.m.guid, s.d2), -3.0);

        QJsonObject shown = s.cli.show(guid.text());
        QCOMPARE(shown.value(QStringLiteral("guid")).toString(), guid.text());
        QCOMPARE(shown.value(QStringLiteral("kind")).toString(), QStringLiteral("sale"));
        // The first document saved in a fresh shop gets number 1 and ordernum "1", though the
        // input gave neither.
        QCOMPARE(shown.value(QStringLiteral("ordernum")).toString(), QStringLiteral("1"));
        QCOMPARE(shown.value(QStringLiteral("num")).toInt(), 1);
        QCOMPARE(shown.value(QStringLiteral("typef")).toInt(), 1);
        QCOMPARE(shown.value(QStringLiteral("chdate")).toString(), QStringLiteral("2026-03-04"));
        QCOMPARE(shown.value(QStringLiteral("typepay")).toInt(), 1);
        QCOMPARE(shown.value(QStringLiteral("notes")).toString(), QStringLiteral("1500"));
        QCOMPARE(shown.value(QStringLiteral("pr")).toDouble(), 5.0);
        QJsonArray lines = shown.value(QStringLiteral("lines")).toArray();
        QCOMPARE(lines.size(), 2);
        const QJsonObject first = lines[0].toObject(), second = lines[1].toObject();
        QCOMPARE(first.value(QStringLiteral("num")).toInt(), 1);
        QCOMPARE(first.value(QStringLiteral("depguid")).toString(), s.d1.text());  // the header's
        // A line without a currency shows the zero guid and a rate of 1, and a line without an
        // expiry date shows JSON null.
        QCOMPARE(first.value(QStringLiteral("guidcurr")).toString(), Guid::zero().text());
        QCOMPARE(first.value(QStringLiteral("currval")).toDouble(), 1.0);
        QVERIFY(first.value(QStringLiteral("vald")).isNull());
        QCOMPARE(first.value(QStringLiteral("geft")).toInt(), 1);
        QCOMPARE(second.value(QStringLiteral("depguid")).toString(), s.d2.text());
        QCOMPARE(second.value(QStringLiteral("guidcurr")).toString(), s.dollar.text());
        QCOMPARE(second.value(QStringLiteral("vald")).toString(), QStringLiteral("2027-01-31"));
        QCOMPARE(second.value(QStringLiteral("price")).toDouble(), 12.5);
        // Each stored line gets its own guid, which the change below uses to address lines.
        QVERIFY(!Guid::fromText(second.value(QStringLiteral("guid")).toString()).isNull());

        // What show prints saves back unchanged: nothing moves.
        QCOMPARE(s.cli.save(shown).out, guid.text());
        QCOMPARE(balance(s.db, s.m.guid, s.d1), -13.0);

        // Changed: the first line to 3 boxes, the second removed.
        QJsonObject changed = shown;
        // The copied line keeps its guid, so the save updates that line; the second line's guid
        // goes under "removed" to delete it.
        QJsonObject line1 = first;
        line1[QStringLiteral("amount")] = 3;
        changed[QStringLiteral("lines")] = QJsonArray{line1};
        changed[QStringLiteral("removed")] = QJsonArray{second.value(QStringLiteral("guid"))};
        const Run again = s.cli.save(changed);
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QCOMPARE(again.out, guid.text());
        // Only the first line remains, now 3 boxes: -(3×6+1) = -19 in d1. d2 is back to 0 because
        // its line was removed.
        QCOMPARE(balance(s.db, s.m.guid, s.d1), -19.0);
        QCOMPARE(balance(s.db, s.m.guid, s.d2), 0.0);
        QCOMPARE(s.cli.show(guid.text()).value(QStringLiteral("lines")).toArray().size(), 1);
    }

    // The --user option stamps the document with that user, matched here regardless of case
    // ("Clerk" for "clerk"). An unknown user makes the save fail.
    void stampsTheUserGiven() {
        Shop s;
        UserDraft clerk;
        clerk.username = QStringLiteral("clerk");
        clerk.password = QStringLiteral("secret-1");
        const Guid clerkGuid = UserStore(s.db).save(clerk);
        const Run first = s.cli.save(s.sale());
        const Run second = s.cli.save(s.sale(), {QStringLiteral("--user"), QStringLiteral("Clerk")});
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(s.cli.show(second.out).value(QStringLiteral("userguid")).toString(), clerkGuid.text());
        QVERIFY(s.cli.show(first.out).value(QStringLiteral("userguid")).toString() != clerkGuid.text());
        const Run nobody = s.cli.save(s.sale(), {QStringLiteral("--user"), QStringLiteral("nobody")});
        QVERIFY(nobody.exitCode != 0);
        // Only the first two saves stored a document; the refused third added no Au00 row.
        QCOMPARE(count(s.db, QStringLiteral("Au00")), 2);
    }

    // Each refusal prints the message and exits non-zero, writing nothing.
    void refusals_data() {
        // field is the key to change and value its new value; a JSON null removes the key. message
        // is a text that standard error must contain.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no depot") << "depguid" << QJsonValue() << "ادخل اسم المستودع";
        // An empty string is not JSON null, so this row keeps cguid in the document with an empty
        // value instead of removing it.
        QTest::newRow("no customer") << "cguid" << QJsonValue(QString()) << "ادخل اسم الشخص";
        QTest::newRow("no lines") << "lines" << QJsonValue(QJsonArray()) << "لا يمكن اضافة فاتورة بدون اقلام";
        // A single space counts as no number at all.
        QTest::newRow("empty number") << "ordernum" << QJsonValue(QStringLiteral(" "))
                                      << "ادخل رقم الفاتورة او اضغط على جديد ليتم اخذ رقم تسلسلي للفاتورة";
        QTest::newRow("unknown kind") << "kind" << QJsonValue(QStringLiteral("invoice")) << "invoice";
        QTest::newRow("unknown field") << "amount" << QJsonValue(3) << "amount";
        QTest::newRow("bad date") << "chdate" << QJsonValue(QStringLiteral("2026-13-01")) << "chdate";
        QTest::newRow("bad payment") << "typepay" << QJsonValue(2) << "typepay";
        // Input that used to be stored as something else is refused, naming the field.
        QTest::newRow("number 1e20") << "ordernum" << QJsonValue(1e20) << "ordernum";
        QTest::newRow("number where text is expected") << "notes" << QJsonValue(1e300) << "notes";
        QTest::newRow("date with trailing text") << "chdate" << QJsonValue(QStringLiteral("2026-02-28garbage"))
                                                 << "2026-02-28garbage";
        // The message quotes the key, so a kind given as a number is reported by its name in
        // quotes.
        QTest::newRow("kind as a number") << "kind" << QJsonValue(5) << "\"kind\"";
        // The value is 1 << 20 = 1,048,576 sevens; the message for this row is the field's label
        // rather than its key.
        QTest::newRow("number of 1 MB") << "ordernum" << QJsonValue(QString(1 << 20, u'7')) << "رقم الفاتورة";
        QTest::newRow("bill discount 1e300") << "pr" << QJsonValue(1e300) << "\"pr\"";
        // A well-formed guid that no stored document has: the save refuses to update it and prints
        // the guid.
        QTest::newRow("unknown document") << "guid" << QJsonValue(QStringLiteral("{5A1B6C2D-0000-4000-8000-000000000042}"))
                                          << "{5A1B6C2D-0000-4000-8000-000000000042}";
    }
    // Each row starts from a fresh Shop, so an Au00 count of 0 afterwards shows the refused save
    // wrote nothing.
    void refusals() {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        Shop s;
        QJsonObject doc = s.sale();
        // Only a default-constructed QJsonValue is null; every other row's value, an empty string
        // included, is written into the document.
        if (value.isNull())
            doc.remove(field);
        else
            doc[field] = value;
        const Run r = s.cli.save(doc);
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(count(s.db, QStringLiteral("Au00")), 0);
    }

    // Files whose text is refused as it stands: the message says what was wrong.
    void refusedFiles_data() {
        // from is a text in the serialised sale that to replaces; an empty from replaces the whole
        // file with to.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("top-level array") << "" << QByteArray("[]") << "مصفوفة";
        QTest::newRow("not JSON") << "" << QByteArray("{\"kind\": \"sale\",") << "JSON";
        // The quotes make "1500" match only the notes string, not currval's number 1500. The
        // escape puts a NUL inside the notes: "15", NUL, "00".
        QTest::newRow("NUL in the notes") << "\"1500\"" << QByteArray("\"15\\u000000\"") << "الملاحظات";
        QTest::newRow("lone surrogate in the notes") << "\"1500\"" << QByteArray("\"15\\ud800x\"") << "الملاحظات";
        QTest::newRow("amount 1e308") << "\"amount\": 2," << QByteArray("\"amount\": 1e308,") << "\"amount\"";
        QTest::newRow("price 1e13") << "\"price\": 70" << QByteArray("\"price\": 1e13") << "\"price\"";
        QTest::newRow("rate 0") << "\"currval\": 1500" << QByteArray("\"currval\": 0") << "\"currval\"";
        // 16 × 1024 × 1024 + 1 = 16,777,217 spaces, one byte over 16 MiB.
        QTest::newRow("above 16 MB") << "" << QByteArray(16 * 1024 * 1024 + 1, ' ') << "16";
        QByteArray many = "{\"kind\": \"sale\", \"lines\": [";
        // The first element is written as {} and each later one as ,{}, giving 10,001 empty line
        // objects in the array.
        for (int i = 0; i < 10001; ++i) many += i ? ",{}" : "{}";
        QTest::newRow("10 001 lines") << "" << (many + "]}") << "10000";
    }
    void refusedFiles() {
        QFETCH(QString, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, message);
        Shop s;
        QByteArray text = QJsonDocument(s.sale()).toJson(QJsonDocument::Compact);
        // Compact output has no spaces. This adds one after each comma that comes before a key and
        // one after each colon, so "amount":2," becomes "amount": 2, " and the rows' from texts
        // match.
        text.replace(",\"", ", \"").replace("\":", "\": ");
        if (from.isEmpty())
            text = to;
        else {
            // Fails the row at once if its from text no longer occurs in the serialised sale.
            QVERIFY(text.contains(from.toUtf8()));
            text.replace(from.toUtf8(), to);
        }
        const Run r = s.cli.save(text);
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(count(s.db, QStringLiteral("Au00")), 0);
    }

    // A save the database fails prints the save's message and the database's words,
    // and nothing of the driver's statements it could not free afterwards.
    void failedSavePrintsOnlyTheFailure() {
        Shop s;
        // SQLite can abort from the trigger body itself; PostgreSQL needs a plpgsql trigger
        // function that raises the error.
        if (s.db.engine() == Engine::Sqlite)
            s.db.execDirect(QStringLiteral("CREATE TRIGGER fail_pu00 BEFORE INSERT ON pu00 WHEN NEW.amount = 3 "
                                           "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
        else {
            s.db.execDirect(QStringLiteral("CREATE FUNCTION fail_pu00() RETURNS trigger AS $$ BEGIN "
                                           "IF NEW.amount = 3 THEN RAISE EXCEPTION 'injected failure'; END IF; "
                                           "RETURN NEW; END $$ LANGUAGE plpgsql"));
            s.db.execDirect(QStringLiteral("CREATE TRIGGER fail_pu00 BEFORE INSERT ON pu00 "
                                           "FOR EACH ROW EXECUTE FUNCTION fail_pu00()"));
        }
        const Run r = s.cli.save(s.sale());
        QVERIFY(r.exitCode != 0);
        // Standard error begins with the save's own message and carries the trigger's text. An
        // Au00 count of 0 below shows the whole save was undone.
        QVERIFY2(r.err.startsWith(QStringLiteral("حدث خطأ في حفظ الفاتورة تأكد من الفاتورة")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("injected failure")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("Unable to free")), qPrintable(r.err));
        QCOMPARE(count(s.db, QStringLiteral("Au00")), 0);
    }

    // A second save with ordernum "12" is refused, and the last line of its stderr is the
    // duplicate-number message; a cut-off JSON file is refused with some message.
    void duplicateNumberAndBadFile() {
        Shop s;
        QJsonObject doc = s.sale();
        doc[QStringLiteral("ordernum")] = QStringLiteral("12");
        QCOMPARE(s.cli.save(doc).exitCode, 0);
        const Run again = s.cli.save(doc);
        QVERIFY(again.exitCode != 0);
        QCOMPARE(again.err.split(u'\n').last(), QStringLiteral("الرقم موجود مسبقا"));
        const Run broken = s.cli.save(QByteArray("{\"kind\": \"sale\","));
        QVERIFY(broken.exitCode != 0);
        QVERIFY(!broken.err.isEmpty());
        // Only the first save of number 12 is stored.
        QCOMPARE(count(s.db, QStringLiteral("Au00")), 1);
    }
};

QTEST_GUILESS_MAIN(TestCliDocument)
#include "tst_cli_document.moc"
