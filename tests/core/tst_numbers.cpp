/*
 * Tests the number, date and key helpers through QTest data tables, where each _data method lists
 * named rows that its test method fetches one at a time. It covers half-to-even rounding, strict
 * parsing of decimals, rates and whole numbers, formatting that parses back to the same value,
 * date reading compared with Qt's own parser, and Guid reading, text form, ordering and hashing.
 */
#include "core/Guid.h"
#include "core/Numbers.h"

#include <QTest>

#include <algorithm>

using namespace tavrix;

class TestNumbers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rounding_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // With no places given, roundHalfEven rounds to three decimals, as 12.3456 giving 12.346
        // shows. An exact half goes to the even digit: 0.0015 rises to 0.002, and 0.0025 falls to
        // 0.002.
        QTest::newRow("half to even up") << 0.0015 << 0.002;
        QTest::newRow("half to even down") << 0.0025 << 0.002;
        QTest::newRow("negative half") << -0.0015 << -0.002;
        QTest::newRow("above half") << 12.3456 << 12.346;
        QTest::newRow("below half") << 12.3454 << 12.345;
        // The double sum 0.1 + 0.2 lies just above 0.3; rounding to three places brings it back to
        // 0.3.
        QTest::newRow("binary noise") << 0.1 + 0.2 << 0.3;
        // Rounding the last place up carries through every nine: 9.9995 becomes 10.000.
        QTest::newRow("carry through nines") << 9.9995 << 10.0;
        QTest::newRow("exact") << 40500.0 << 40500.0;
        // Any tail past the half, here 0.00000001, rounds up; the bare half 1.0005 keeps the even
        // 0 and gives 1.0.
        QTest::newRow("half with tail rounds up") << 1.00050001 << 1.001;
        QTest::newRow("even stays") << 1.0005 << 1.0;
    }
    void rounding() {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(roundHalfEven(value), expected);
    }

    // With two places the half in 2.345 keeps the even 4: 2.34.
    void roundingTwoDecimals() { QCOMPARE(roundHalfEven(2.345, 2), 2.34); }

    void parsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("expected");
        // parseNumber returns an empty optional for refused text. Empty or blank text counts as 0
        // and not as a failure, only a dot separates decimals, and only ASCII digits are taken.
        QTest::newRow("empty is zero") << "" << true << 0.0;
        QTest::newRow("blanks are zero") << "  " << true << 0.0;
        QTest::newRow("decimal") << "1500.25" << true << 1500.25;
        QTest::newRow("leading dot") << ".5" << true << 0.5;
        QTest::newRow("comma is not a separator") << "1,5" << false << 0.0;
        QTest::newRow("two dots") << "1.2.3" << false << 0.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("dot alone") << "." << false << 0.0;
        QTest::newRow("arabic digits refused") << "١٢" << false << 0.0;
    }
    void parsing() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, expected);
        const auto v = parseNumber(text);
        QCOMPARE(v.has_value(), valid);
        if (valid) QCOMPARE(*v, expected);
    }

    // An empty rate reads as 1.0, the neutral factor, while other text parses as a plain number.
    void emptyRateIsOne() {
        QCOMPARE(*parseRate(QString()), 1.0);
        QCOMPARE(*parseRate(QStringLiteral("1500")), 1500.0);
    }

    void wholeNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "12" << true;
        QTest::newRow("decimal") << "12.5" << false;
        // parseWholeNumber takes only unsigned digits that fit an int, so 3000000000, above
        // 2147483647, is refused like the twelve-digit text and the sign.
        QTest::newRow("too many digits") << "123456789012" << false;
        QTest::newRow("over int range") << "3000000000" << false;
        QTest::newRow("sign") << "-3" << false;
    }
    void wholeNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(parseWholeNumber(text).has_value(), valid);
    }

    void formatting_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1500.0 << "1500";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // Negative zero prints as plain 0; formatting never switches to an exponent, as the small
        // and large rows show.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("small") << 0.0000001 << "0.0000001";
        QTest::newRow("large") << 40500000.5 << "40500000.5";
    }
    void formatting() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatNumber(value), text);
        // Parsing the formatted text must give the value back; 0.0 stands in for negative zero
        // because "0" reads back as positive zero.
        QCOMPARE(*parseNumber(text), value == 0 ? 0.0 : value);
    }

    // formatDate pads month and day to two digits, and parseDate also accepts a date followed by a
    // T and a time.
    void dates() {
        QCOMPARE(formatDate(QDate(2022, 1, 9)), QStringLiteral("2022-01-09"));
        QCOMPARE(parseDate(u"2022-01-09"), QDate(2022, 1, 9));
        QCOMPARE(parseDate(u"2022-01-09T00:00:00"), QDate(2022, 1, 9));
        QVERIFY(!parseDate(u"not a date").isValid());
    }

    // The quick reading of "yyyy-MM-dd" gives what Qt's own parser of the three
    // accepted forms gives, for good dates and for near misses.
    void datesAsQtReadsThem_data() {
        QTest::addColumn<QString>("text");
        // Near misses include impossible days and months, year 0, one-digit fields, other
        // separators, padding, time suffixes, a sign in the year, and cut-off or empty text.
        for (const char* t : {"2022-01-09", " 2024-02-29 ", "2023-02-29", "2022-13-01", "2022-00-10", "0000-01-01",
                              "9999-12-31", "2022-1-09", "2022-01-9", "2022/01/09", "9/1/2022", "2022-01-09 10:30:00",
                              "2022-01-09T23:59:59.123", "2022-01-0x", "+022-01-09", "", "2022-01"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void datesAsQtReadsThem() {
        QFETCH(QString, text);
        // Reference reading: trim, then yyyy-MM-dd on the first 10 characters, then yyyy/MM/dd,
        // then d/M/yyyy on the whole text. For example "2022-01-09 10:30:00" is read from
        // "2022-01-09" alone.
        const QString t = text.trimmed();
        QDate qt = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!qt.isValid()) qt = QDate::fromString(t, QStringLiteral("yyyy/MM/dd"));
        if (!qt.isValid()) qt = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
        QCOMPARE(parseDate(text), qt);
    }

    // fromText trims blanks and accepts braced or bare keys in either case; text() always writes
    // braces and capitals, and any refused text gives an empty key whose text is empty.
    void guids_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("braced upper") << "{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}"
                                      << "{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}";
        QTest::newRow("bare lower, padded") << "  1b4e28ba-2fa1-11d2-883f-0016d3cca427  "
                                            << "{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}";
        QTest::newRow("not hex") << "{1B4E28BA-2FA1-11D2-883F-0016D3CCA42G}" << "";
        QTest::newRow("short") << "{1B4E28BA}" << "";
        QTest::newRow("empty") << "" << "";
        // A non-ASCII letter in a hex place is refused and not mapped onto a hex digit.
        QTest::newRow("a letter beyond ASCII") << QString::fromUtf8("{1B4E28BA-2FA1-11D2-883F-0016D3CCA42\u0130}") << "";
        QTest::newRow("a dash out of place") << "{1B4E28BA2-FA1-11D2-883F-0016D3CCA427}" << "";
        QTest::newRow("one brace") << "{1B4E28BA-2FA1-11D2-883F-0016D3CCA427" << "";
    }
    void guids() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Guid::fromText(text).text(), expected);
        // The same key from the bytes a database's own interface hands over.
        QCOMPARE(Guid::fromLatin1(text.toUtf8()), Guid::fromText(text));
    }

    // Keys are held as numbers; ordering them must still be ordering their texts, as
    // the database orders them.
    void keysOrderAsTheirTexts() {
        // The null QString reads as the empty key, whose empty text sorts first; the all-zero key
        // comes right after it.
        const QStringList texts{
            QStringLiteral("{FFFFFFFF-0000-0000-0000-000000000000}"), QStringLiteral("{00000000-0000-0000-0000-000000000001}"),
            QStringLiteral("{0000000A-0000-0000-0000-000000000000}"), QStringLiteral("{00000009-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"),
            QStringLiteral("{12345678-9ABC-DEF0-1234-56789ABCDEF0}"), QStringLiteral("{12345678-9ABC-DEF0-1234-56789ABCDEF1}"),
            QStringLiteral("{12345678-9ABC-DEF1-0000-000000000000}"), QStringLiteral("{00000000-0000-0000-0000-000000000000}"),
            QString()};
        QList<Guid> keys;
        for (const QString& t : texts) keys << Guid::fromText(t);
        // Sorting the keys as numbers must give the same order as sorting their upper-case texts.
        std::sort(keys.begin(), keys.end());
        QStringList sorted = texts;
        std::sort(sorted.begin(), sorted.end());
        QStringList back;
        for (const Guid& g : keys) back << g.text();
        QCOMPARE(back, sorted);
        // The empty key differs from the zero key and sorts before it, matching the empty text
        // sorting before any braced text.
        QVERIFY(Guid() != Guid::zero() && Guid() < Guid::zero());
        // Hashes agree across letter case because both texts parse to the same key.
        QCOMPARE(qHash(Guid::fromText(texts[4])), qHash(Guid::fromText(texts[4].toLower())));
    }

    void zeroAndReservedKeys() {
        QVERIFY(Guid::zero().isZero());
        QVERIFY(Guid().isNone() && Guid::zero().isNone());
        // reserved(11) writes 11 as the key's last two digits, as the expected text shows.
        QCOMPARE(Guid::reserved(11).text(), QStringLiteral("{00000000-0000-0000-0000-000000000011}"));
        // An empty key turned into a QVariant reads back as the zero key's text, not as empty
        // text.
        QCOMPARE(QVariant(Guid()).toString(), Guid::zero().text());
    }
};

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
