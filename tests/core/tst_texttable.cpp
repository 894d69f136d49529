/*
 * Tests TextTable, which hands out a small integer number for each byte string, and TextCache,
 * which builds a value once per distinct text. numbering takes rows of texts with their expected
 * numbers. For each text it checks the number that insert returns, the added flag, a lookup
 * through find, and the bytes read back through text(). growsAndKeeps inserts 5000 distinct texts
 * twice, checking that the numbers stay put as the table grows and that the cache's maker runs
 * only on the first round.
 */
#include "core/Guid.h"
#include "core/TextTable.h"

#include <QTest>

using namespace tavrix;

// The text table numbers each distinct text once, in the order first met, and finds it
// again by its bytes alone.
class TestTextTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numbering_data() {
        QTest::addColumn<QList<QByteArray>>("texts");
        QTest::addColumn<QList<int>>("numbers");
        const QByteArray key = "{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}";
        QTest::newRow("repeats keep their number")
            << QList<QByteArray>{key, "{00000000-0000-0000-0000-000000000000}", key, key} << QList<int>{0, 1, 0, 0};
        // An empty literal and a default QByteArray both have size 0, so the last text is expected
        // to share the first empty text's number 0.
        QTest::newRow("empty text is a text")
            << QList<QByteArray>{"", key, "", QByteArray()} << QList<int>{0, 1, 0, 0};
        QTest::newRow("last byte differs")
            << QList<QByteArray>{"{00000000-0000-0000-0000-000000000001}", "{00000000-0000-0000-0000-000000000002}",
                                 "{00000000-0000-0000-0000-000000000001}"}
            << QList<int>{0, 1, 0};
        QTest::newRow("prefix is another text")
            << QList<QByteArray>{"abcdefgh", "abcdefghi", "abcdefg", "abcdefghi"} << QList<int>{0, 1, 2, 1};
        QTest::newRow("case differs") << QList<QByteArray>{"{abc}", "{ABC}", "{abc}"} << QList<int>{0, 1, 0};
    }
    void numbering() {
        QFETCH(QList<QByteArray>, texts);
        QFETCH(QList<int>, numbers);
        TextTable table;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            bool added = false;
            const int n = table.insert(texts[i].constData(), texts[i].size(), added);
            QCOMPARE(n, numbers[i]);
            // added must be true exactly when n was not among the earlier expected numbers; e.g.
            // in the first row the third text gets 0, already expected at index 0, so added must
            // be false.
            QCOMPARE(added, !numbers.mid(0, i).contains(n));
            QCOMPARE(table.find(texts[i].constData(), texts[i].size()), n);
            // text(n) must give back the stored bytes, compared by content through the view.
            QCOMPARE(table.text(n), QByteArrayView(texts[i]));
        }
        // A text never inserted looks up as TextTable::kAbsent instead of a number.
        QCOMPARE(table.find("absent", 6), TextTable::kAbsent);
    }

    // Many keys: the table grows and every key keeps its number; the cache makes each
    // value once.
    void growsAndKeeps() {
        TextTable table;
        TextCache<Guid> keys;
        int made = 0;
        QList<QByteArray> texts;
        for (int i = 0; i < 5000; ++i)
            texts << QStringLiteral("{%1-0000-0000-0000-000000000000}").arg(i, 8, 16, QLatin1Char('0')).toUpper().toUtf8();
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < texts.size(); ++i) {
                bool added = false;
                QCOMPARE(table.insert(texts[i].constData(), texts[i].size(), added), i);
                // On the second round every text is already stored, so insert returns the same
                // number and reports nothing added.
                QCOMPARE(added, round == 0);
                // idOf calls the lambda only for a text it has not met, and the lambda counts each
                // call in made; the final check that made is 5000 shows the second round never
                // called it.
                const int k = keys.idOf(texts[i].constData(), texts[i].size(), [&](QByteArrayView t) {
                    ++made;
                    return Guid::fromText(QString::fromUtf8(t));
                });
                QCOMPARE(k, i);
                // The test expects the Guid's text form to match the input bytes exactly, upper
                // case and braces included.
                QCOMPARE(keys[k].text().toUtf8(), texts[i]);
            }
        QCOMPARE(table.count(), 5000);
        QCOMPARE(made, 5000);
        QCOMPARE(table.find(texts[4321].constData(), texts[4321].size()), 4321);
    }
};

QTEST_GUILESS_MAIN(TestTextTable)
#include "tst_texttable.moc"
