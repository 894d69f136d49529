#include "core/LargeArrays.h"

#include <QTest>

#include <cstdint>
#include <numeric>

using namespace tavrix;

// Large working arrays come from their own mapping, put on a 2 MB border; what is
// asked is all there, and the memory around it is given back without touching theirs.
class TestLargeArrays : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizes_data() {
        QTest::addColumn<qint64>("bytes");
        const qint64 mb = 1 << 20;
        QTest::newRow("small, from the heap") << qint64(1000);
        QTest::newRow("just below the border") << 4 * mb - 1;
        QTest::newRow("at the border") << 4 * mb;
        QTest::newRow("a huge page and a byte over") << 6 * mb + 1;
        QTest::newRow("tens of megabytes") << 40 * mb + 12345;
    }
    void sizes() {
        QFETCH(qint64, bytes);
        // Two at once, so that a wrong give-back of one's slack would hit the other.
        char* a = static_cast<char*>(allocateLarge(std::size_t(bytes)));
        char* b = static_cast<char*>(allocateLarge(std::size_t(bytes)));
        for (char* p : {a, b}) {
            for (qint64 i = 0; i < bytes - 1; i += 4096) p[i] = char(i / 4096);
            p[bytes - 1] = 'z';
        }
        for (char* p : {a, b}) {
            for (qint64 i = 0; i < bytes - 1; i += 4096) QCOMPARE(p[i], char(i / 4096));
            QCOMPARE(p[bytes - 1], 'z');
            if (bytes >= 4 << 20) QCOMPARE(reinterpret_cast<std::uintptr_t>(p) % (2u << 20), std::uintptr_t(0));
        }
        freeLarge(a, std::size_t(bytes));
        freeLarge(b, std::size_t(bytes));
    }

    void growingVector() {
        LargeVector<qint64> v;
        for (qint64 i = 0; i < 3'000'000; ++i) v.push_back(i);
        QCOMPARE(std::accumulate(v.begin(), v.end(), qint64(0)), qint64(3'000'000) * 2'999'999 / 2);
    }
};

QTEST_GUILESS_MAIN(TestLargeArrays)
#include "tst_largearrays.moc"
