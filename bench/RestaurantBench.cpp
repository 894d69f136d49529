// The restaurant on the benchmark shop, grown to `foodBills` food bills of five lines
// (1 000 000 bill lines at 200 000 bills): colouring the map of 200 tables, opening a
// table's bill, saving a new 30-line bill; posting a backlog of 20 000 bills (100 000
// lines, a menu of 500 dishes of which 50 are manufactured); both reports over the
// whole year and over a month. Each figure comes with the processor time of this
// process (user + system; a server's own time is not in it) and the load average.
#include "core/Database.h"
#include "core/Transaction.h"
#include "core/Users.h"
#include "demo/DemoRestaurant.h"
#include "manufacturing/BillsOfMaterials.h"
#include "restaurant/FoodBills.h"
#include "restaurant/FoodReports.h"
#include "restaurant/RestaurantPosting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace tavrix::bench {

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

struct Figure {
    double wallMs = 0;
    double cpuMs = 0;
};

// The median run by wall time, with its processor time.
Figure median(int runs, const std::function<void()>& work) {
    QList<Figure> all;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double cpu = cpuSeconds();
        t.start();
        work();
        all << Figure{double(t.nsecsElapsed()) / 1e6, (cpuSeconds() - cpu) * 1000};
    }
    std::sort(all.begin(), all.end(), [](const Figure& a, const Figure& b) { return a.wallMs < b.wallMs; });
    return all[all.size() / 2];
}

void print(const QString& engine, const char* name, const Figure& f, qint64 lines) {
    std::printf("restaurant-bench engine=%s bill_lines=%lld %s wall_ms=%.1f cpu_ms=%.1f load=%s\n",
                qPrintable(engine), static_cast<long long>(lines), name, f.wallMs, f.cpuMs,
                qPrintable(loadAverage()));
    std::fflush(stdout);
}

Guid firstKey(Database& db, const QString& sql, const QVariantList& params = {}) {
    return Guid::fromText(db.scalar(sql, params).toString());
}

}  // namespace

void benchRestaurant(Database& db, const QString& engine, int foodBills) {
    const Guid user = UserStore(db).list().first().guid;
    QElapsedTimer t;
    const int have = db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodAu00")).toInt();
    if (have < foodBills) {
        t.start();
        demo::FoodBillsSize size;
        size.bills = foodBills - have;
        size.openTables = 60;
        int lastPercent = -1;
        demo::addFoodBills(db, size, [&](const QString&, qint64 done, qint64 total) {
            const int percent = int(done * 100 / std::max<qint64>(1, total));
            if (percent / 10 != lastPercent / 10)
                std::fprintf(stderr, "  %s food bills %d%% %.0f s\n", qPrintable(engine), percent, t.elapsed() / 1000.0);
            lastPercent = percent;
        });
        if (db.engine() == Engine::Postgresql) db.execDirect(QStringLiteral("VACUUM ANALYZE"));
        std::fprintf(stderr, "%s: %d food bills added in %.1f s\n", qPrintable(engine), size.bills, t.elapsed() / 1000.0);
    }
    db.exec(QStringLiteral("UPDATE Option_Table SET NumTables = 200"));
    const qint64 lines = db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodBu00")).toLongLong();

    restaurant::FoodBills bills(db);
    print(engine, "colour_200_tables", median(21, [&] { bills.openTables(); }), lines);
    const QList<restaurant::OpenTable> open = bills.openTables();
    int next = 0;
    print(engine, "open_table_bill",
          median(21, [&] {
              if (!open.isEmpty()) bills.openBillOf(open[next++ % open.size()].table);
          }),
          lines);

    // New 30-line bills on free tables, closed again afterwards.
    const Guid customer = firstKey(db, QStringLiteral("SELECT guid FROM Customer00 WHERE Customer = 1 ORDER BY guid LIMIT 1"));
    QList<Guid> dishes;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT guid FROM mat00 ORDER BY matnum, guid LIMIT 700"));
        while (q.next()) dishes << Guid::fromText(q.value(0).toString());
    }
    int table = 150;
    QList<int> used;
    print(engine, "save_30_line_bill",
          median(11, [&] {
              restaurant::FoodBillDraft d;
              d.table = table;
              d.customer = customer;
              for (int i = 0; i < 30; ++i) {
                  restaurant::FoodBillLine l;
                  l.material = dishes[(table * 7 + i) % dishes.size()];
                  l.amount = 1 + i % 3;
                  l.price = 2.5;
                  d.lines << l;
              }
              bills.save(d);
              used << table++;
          }),
          lines);
    for (int k : used) bills.closeTable(k);

    // Both reports: the whole year and its last month.
    const QDate first = db.scalar(QStringLiteral("SELECT MIN(BDate) FROM FoodAu00")).toDate();
    const QDate last = QDate::currentDate();
    print(engine, "food_amounts_year", median(3, [&] { restaurant::foodAmounts(db, first, last); }), lines);
    print(engine, "food_amounts_month", median(5, [&] { restaurant::foodAmounts(db, last.addDays(-30), last); }), lines);
    print(engine, "food_bills_year", median(3, [&] { restaurant::foodBillsReport(db, first, last); }), lines);
    print(engine, "food_bills_month", median(5, [&] { restaurant::foodBillsReport(db, last.addDays(-30), last); }),
          lines);

    // The posting of a backlog: 20 000 bills of five lines on a menu of 500 dishes, 50
    // of them made of three components each.
    if (dishes.size() < 700) {
        std::fprintf(stderr, "%s: the shop has fewer than 700 materials, posting skipped\n", qPrintable(engine));
        return;
    }
    manufacturing::BillsOfMaterials boms(db);
    for (int i = 0; i < 50; ++i) {
        manufacturing::BomDraft d;
        d.material = dishes[i * 10];
        for (int c = 0; c < 3; ++c) d.rows << manufacturing::BomRow{c + 1, dishes[500 + i * 3 + c], QStringLiteral("0.25"), {}};
        try {
            boms.save(d);
        } catch (const UserError&) {
            // defined already on a reused shop
        }
    }
    db.exec(QStringLiteral("UPDATE Option_Table SET winingsAcountGuid = ?"), {dishes[699]});
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Depot00 WHERE nnum = 1")).isValid())
        db.exec(QStringLiteral("UPDATE Depot00 SET nnum = 1 WHERE guid = ?"),
                {firstKey(db, QStringLiteral("SELECT guid FROM Depot00 ORDER BY guid LIMIT 1"))});
    demo::FoodBillsSize backlog;
    backlog.bills = 20000;
    backlog.menu = 500;
    backlog.openTables = 0;
    backlog.posted = false;
    backlog.first = backlog.last = QDate::currentDate();
    backlog.seed = 11;
    demo::addFoodBills(db, backlog);
    const int waiting = db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodAu00 WHERE IsTravel = 0 AND IsOpen <> 1")).toInt();
    restaurant::PostingResult posted;
    const Figure post = median(1, [&] { posted = restaurant::RestaurantPosting(db).post(user); });
    std::printf("restaurant-bench engine=%s bill_lines=%lld post_backlog bills=%d invoice_lines=%d wall_ms=%.1f "
                "cpu_ms=%.1f load=%s\n",
                qPrintable(engine), static_cast<long long>(lines + 100000), waiting, posted.lines, post.wallMs,
                post.cpuMs, qPrintable(loadAverage()));
    std::fflush(stdout);
}

}  // namespace tavrix::bench
