// The repair workshop on the benchmark shop: closing a card of 20 parts and 5 works
// (card, lines, billing invoice in one unit of work), and refilling the card's customer
// and part drop lists with the shop at 50 000 customers.
#include "core/Database.h"
#include "core/Transaction.h"
#include "core/Users.h"
#include "demo/DemoWorkshop.h"
#include "maintenance/CardSearch.h"
#include "maintenance/CardStore.h"
#include "maintenance/WorkshopReports.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace tavrix::bench {

namespace {

// Runs `work` `runs` times, timing each call in milliseconds, then sorts the times and returns the
// element at index size/2. With 5 runs that is index 2, the middle time; with an even count it is
// the upper of the two middle times. `runs` must be at least 1, or the index reads an empty list.
double medianOf(int runs, const std::function<void()>& work) {
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Processor time (user + system) of this process so far, in milliseconds.
double cpuMs() {
    // Zero-initialised, so if `getrusage` fails the result reads 0 ms.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Adds user and system time in both parts. For example, 1 s user and 500 000 µs system give 1
    // 000 + 500 = 1 500 ms.
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Steps the query to its first row and reads column 0 as a Guid. Any further rows are ignored.
// Callers pass `LIMIT 1` selects or `INSERT … RETURNING guid`.
Guid key(QSqlQuery q) {
    q.next();
    return Guid::fromText(q.value(0).toString());
}

}  // namespace

// Seeding runs in one write transaction. Five open cards are then saved, and closing them is
// timed. Last, the refill of the customer and part drop lists is timed.
void benchWorkshop(Database& db, const QString& engine) {
    // Takes the first listed user, so the shop needs at least one user.
    const User user = UserStore(db).list().first();
    // The shop grows to 50 000 customers; the workshop's catalogue is small.
    Guid customer, device, brand, model, problem, depot, parts, wages;
    QList<Guid> partKeys, technicians;
    writeTransaction(db, [&] {
        // Counts the customers already present, so a reused shop is only topped up to 50 000. If
        // it already holds that many, the loop does not run.
        const int have = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Customer00 WHERE Customer = 1")).toInt();
        QSqlQuery add = db.prepare(QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname, mob) "
                                                  "VALUES(1, ?, ?, ?, ?)"));
        // For i = 12 the row gets num "700012", nnum 700012, the name with 12, and mobile "09"
        // followed by "00000012" (zero-padded to 8 digits).
        for (int i = have; i < 50000; ++i)
            db.run(add, {QString::number(700000 + i), 700000 + i, QStringLiteral("زبون ورشة %1").arg(i),
                         QStringLiteral("09%1").arg(i, 8, 10, QLatin1Char('0'))});
        customer = key(db.exec(QStringLiteral("SELECT guid FROM Customer00 WHERE Customer = 1 LIMIT 1")));
        depot = key(db.exec(QStringLiteral("SELECT guid FROM Depot00 LIMIT 1")));
        // Inserts the category, then a TreeView row that hangs it under `parent` at level 1. A
        // zero parent is used for roots.
        auto category = [&](const QString& name, const Guid& parent) {
            const Guid c = key(db.exec(QStringLiteral("INSERT INTO Category00(cname) VALUES(?) RETURNING guid"), {name}));
            db.exec(QStringLiteral("INSERT INTO TreeView(CatGuidGuid, parentGuid, levl, num, id, ParentId) "
                                   "VALUES(?, ?, 1, 0, 0, -1)"),
                    {c, parent});
            return c;
        };
        // Inserts a material numbered "W" + name, with sale price 5, under category `cat`.
        auto material = [&](const QString& name, const Guid& cat) {
            return key(db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, catguid, unit1, salp, CBVirt) "
                                              "VALUES(?, ?, ?, ?, 5, 1) RETURNING guid"),
                               {QString(QStringLiteral("W") + name), name, cat, QStringLiteral("قطعة")}));
        };
        // Builds the device tree: the root, then device under it, then brand. The model is a
        // material under brand.
        const Guid devices = category(QStringLiteral("اجهزة الورشة"), Guid::zero());
        device = category(QStringLiteral("موبايل"), devices);
        brand = category(QStringLiteral("ماركة"), device);
        model = material(QStringLiteral("موديل"), brand);
        // Numbered after what a reused shop holds already (the numbers are unique).
        problem = key(db.exec(QStringLiteral("INSERT INTO Problem00(num, MatGuid, NotesS) VALUES(?, ?, ?) RETURNING guid"),
                              {db.nextNumber(QStringLiteral("Problem00"), QStringLiteral("num")), device,
                               QStringLiteral("عطل")}));
        parts = category(QStringLiteral("قطع الورشة"), Guid::zero());
        // Twenty part materials, each in the parts category.
        for (int i = 0; i < 20; ++i) partKeys << material(QStringLiteral("قطعة %1").arg(i), parts);
        wages = material(QStringLiteral("اجور"), Guid::zero());
        // Five technicians, each numbered with the table's next `fnum`.
        for (int i = 0; i < 5; ++i)
            technicians << key(db.exec(QStringLiteral("INSERT INTO Fanie_Table00(fnum, fname) VALUES(?, ?) RETURNING guid"),
                                       {db.nextNumber(QStringLiteral("Fanie_Table00"), QStringLiteral("fnum")),
                                        QStringLiteral("فني %1").arg(i)}));
    });
    // Inserted outside the seeding transaction. A new work row is added on every call.
    const Guid work = key(db.exec(QStringLiteral("INSERT INTO Work_Table00(wnum, wname) VALUES(?, ?) RETURNING guid"),
                                  {db.nextNumber(QStringLiteral("Work_Table00"), QStringLiteral("wnum")),
                                   QStringLiteral("عمل")}));

    CardStore store(db);
    CardDraft d;
    d.customer = customer;
    d.device = device;
    d.brand = brand;
    d.model = model;
    d.problem = problem;
    d.depot = depot;
    d.partsCategory = parts;
    d.wagesAccount = wages;
    d.profit = QStringLiteral("10");
    // Twenty part lines, each amount 2 at price 7.5.
    for (const Guid& p : partKeys) {
        CardPartLine l;
        l.material = p;
        l.amount = QStringLiteral("2");
        l.price = QStringLiteral("7.5");
        d.parts << l;
    }
    // One work line per technician, all for the same work, each with wage 12.
    for (const Guid& t : technicians) {
        CardWorkLine l;
        l.technician = t;
        l.work = work;
        l.wage = QStringLiteral("12");
        d.works << l;
    }
    QList<Guid> open;
    // All five cards are saved open before timing. Each timed run then takes a different card off
    // `open`, so the run count below must not exceed five.
    for (int i = 0; i < 5; ++i) open << store.save(d, user.guid).guid;
    const double close = medianOf(5, [&] {
        CardDraft c = d;
        c.guid = open.takeFirst();
        // The copied draft is replaced by the stored card's draft. The `load` result is
        // dereferenced without a check.
        c = store.load(c.guid)->draft;
        // Parts category and wages account are assigned on the loaded draft before it is saved
        // closed.
        c.partsCategory = parts;
        c.wagesAccount = wages;
        c.close = true;
        store.save(c, user.guid);
    });
    // Both lookups are built once, outside the timing, so each timed run measures only a refill.
    auto customers = card_lookups::customers(db);
    auto partLookup = card_lookups::parts(db, [&] { return parts; });
    // With 21 runs the median is the 11th time after sorting.
    const double customerRefill = medianOf(21, [&] { customers(QStringLiteral("زبون ورشة 12")); });
    const double partRefill = medianOf(21, [&] { partLookup(QStringLiteral("قطعة 1")); });
    // One key=value line per engine, flushed at once so it is not held in a buffer.
    std::printf("workshop-bench engine=%s close_card_20_parts_5_works_ms=%.1f customer_refill_ms=%.1f "
                "part_refill_ms=%.1f\n",
                qPrintable(engine), close, customerRefill, partRefill);
    std::fflush(stdout);
}

namespace {

// Opens the filter's first card and steps to the next one, as the card window does.
void searchAndStep(Database& db, const CardFilter& filter) {
    CardStore store(db);
    const CardList list = CardSearch::listOf(filter);
    const std::optional<Guid> first = store.first(list);
    // An empty result list stops here, and nothing is loaded.
    if (!first) return;
    store.load(*first);
    // The second load happens only when `step` finds a card after the first.
    if (const std::optional<Guid> next = store.step(list, catalogue::Step::Next, first)) store.load(*next);
}

}  // namespace

// The workshop's reports with `cards` repair cards (the demo workshop is added when the
// shop has fewer): each report's median wall time over a few runs and its processor time.
void benchWorkshopReports(Database& db, const QString& engine, int cards) {
    const User user = UserStore(db).list().first();
    // Compares the current card count with `cards`. Only the shortfall, `cards - have`, is built,
    // with 7 passed to the builder.
    const int have = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Conserving00")).toInt();
    if (have < cards) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpuMs();
        int lastPercent = -1;
        demo::buildDemoWorkshop(db, user.guid, cards - have, 7, [&](const QString&, qint64 done, qint64 total) {
            // The max guards against division by zero when total is 0. Progress prints only when
            // the tens digit changes, e.g. from 19 % to 20 %.
            const int percent = int(done * 100 / std::max<qint64>(1, total));
            if (percent / 10 != lastPercent / 10)
                std::fprintf(stderr, "  %s repair cards %d%% %.0f s\n", qPrintable(engine), percent, t.elapsed() / 1e3);
            lastPercent = percent;
        });
        // Refreshes PostgreSQL's planner statistics after the bulk inserts, before anything is
        // measured.
        if (db.engine() == Engine::Postgresql) db.execDirect(QStringLiteral("VACUUM ANALYZE"));
        std::fprintf(stderr, "%s: %d repair cards added in %.1f s (cpu %.1f s)\n", qPrintable(engine), cards - have,
                     t.elapsed() / 1e3, (cpuMs() - cpu0) / 1e3);
    }
    const int cardCount = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Conserving00")).toInt();
    // Card lines are the part lines plus the charge lines.
    const int lineCount = db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM ConvPart00) + "
                                                   "(SELECT COUNT(*) FROM Charges00)")).toInt();
    const int docLines = db.scalar(QStringLiteral("SELECT COUNT(*) FROM pu00")).toInt();
    // Year is 366 days back, month 30 days back, both ending today.
    const QDate today = QDate::currentDate(), yearAgo = today.addDays(-366), monthAgo = today.addDays(-30);
    // The customer with the most delivered cards, and the most used part.
    const Guid customer = key(db.exec(QStringLiteral(
        "SELECT GuidCoustomer FROM Conserving00 WHERE WorkStat = 3 GROUP BY GuidCoustomer ORDER BY COUNT(*) DESC LIMIT 1")));
    // The part with the most card part lines. If there are no rows, `key` reads a query with no
    // current row.
    const Guid part = key(db.exec(QStringLiteral(
        "SELECT matguid FROM ConvPart00 GROUP BY matguid ORDER BY COUNT(*) DESC LIMIT 1")));
    WorkshopReports reports(db);
    // A named case whose `run` is handed to `medianOf` for timing.
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const QList<Case> cases{
        {"cards_by_state_2", [&] { cardsByStateForm(reports.cardsByState(2)); }},
        {"cards_by_state_3", [&] { cardsByStateForm(reports.cardsByState(3)); }},
        {"technician_dues_year", [&] { technicianDuesForm(reports.technicianDues(yearAgo, today)); }},
        {"technician_dues_month", [&] { technicianDuesForm(reports.technicianDues(monthAgo, today)); }},
        {"customer_works_year", [&] { customerWorksForm(reports.customerWorks(customer, yearAgo, today, 3)); }},
        {"part_expenses_year", [&] { partExpensesForm(reports.partExpenses(yearAgo, today)); }},
        {"part_expenses_one", [&] { partExpensesForm(reports.partExpenses(yearAgo, today, part)); }},
        {"workshop_profit_month", [&] { workshopProfitForm(reports.profit(monthAgo, today)); }},
        {"workshop_profit_year", [&] { workshopProfitForm(reports.profit(yearAgo, today)); }},
        // The card window's search: the boxes become a filter, the window opens on the
        // filter's first card and steps to the next one.
        {"search_no_box", [&] { searchAndStep(db, CardFilter{}); }},
        {"search_state_1", [&] {
             CardFilter f;
             f.state = 1;
             searchAndStep(db, f);
         }},
        {"search_customer", [&] {
             CardFilter f;
             f.customer = customer;
             searchAndStep(db, f);
         }},
        // A keystroke of the quick search (at most its 1 000 rows).
        {"quick_search_name", [&] { CardSearch(db).byName(QStringLiteral("زبون ورشة 1")); }},
        {"quick_search_mobile", [&] { CardSearch(db).byMobile(QStringLiteral("09")); }},
    };
    QString figures;
    for (const Case& c : cases) {
        // The warm-up run is not counted in either figure.
        c.run();  // warm the caches once
        const double cpu0 = cpuMs();
        const double wall = medianOf(5, c.run);
        // Processor time spans all five timed runs and is divided by five to give a per-run
        // average.
        const double cpu = (cpuMs() - cpu0) / 5;
        // `%1` is used twice, so each case adds e.g. " cards_by_state_2_ms=3.4
        // cards_by_state_2_cpu_ms=3.1".
        figures += QStringLiteral(" %1_ms=%2 %1_cpu_ms=%3")
                       .arg(QString::fromLatin1(c.name), QString::number(wall, 'f', 1), QString::number(cpu, 'f', 1));
    }
    double load[3] = {0, 0, 0};
    // The one-minute load average is printed beside the figures. If the call fails, the zeros
    // stay.
    getloadavg(load, 3);
    std::printf("workshop-reports-bench engine=%s cards=%d card_lines=%d document_lines=%d load=%.2f%s\n",
                qPrintable(engine), cardCount, lineCount, docLines, load[0], qPrintable(figures));
    std::fflush(stdout);
}

}  // namespace tavrix::bench
