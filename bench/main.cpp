// tavrix-bench: speed measurements on a large shop (never part of the tests).
//
//   tavrix-bench [--engine sqlite|postgresql|both] [--materials N] [--depots N]
//                [--lines N] [--lines-per-document K] [--sample N] [--db FILE]
//                [--only reports|safety|rollover|accounts|cash|restaurant|workshop]
//                [--food-bills N] [--cards N]  (rollover empties the year: a copy only)
//
// For each engine it fills a new database with the demo shop (or reuses the embedded
// one given with --db) and measures:
//   - the floor: one plain pass over every document line, reading the columns any
//     per-line computation of stock needs;
//   - the computed stock quantity of every material in every depot;
//   - the old per-line loop on a sample of material and depot pairs, extrapolated;
//   - saving a 50-line invoice, refreshing the stock alerts, the start-up up to the
//     sign-in, and a barcode scan up to its line with the stock warnings;
//   - saving a 50-line depot transfer, changing it, loading it and moving in the list.
//   - saving and converting a 50-line order, the order list's first and next step,
//     the number search and the next number.
// PostgreSQL is reached through TAVRIX_BENCH_PG_HOST / _PORT / _USER (scripts/bench
// starts a throwaway server and sets them); TAVRIX_BENCH_PG_DB reuses a kept shop database.
#include "../tests/trading/ReferenceStock.h"
#include "accounts/AccountStatement.h"
#include "accounts/PaymentStore.h"
#include "core/Database.h"
#include "core/PgRows.h"
#include "core/DbError.h"
#include "core/ProgramHome.h"
#include "core/Startup.h"
#include "core/UserError.h"
#include "core/Users.h"
#include "demo/DemoShop.h"
#include "trading/InvoiceEntry.h"
#include "trading/InvoiceLines.h"
#include "core/Transaction.h"
#include "trading/DocumentSums.h"
#include "trading/InvoiceStore.h"
#include "trading/StockAlerts.h"
#include "trading/StockQuantity.h"
#include "trading/TransferStore.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace tavrix::bench {
// Bulk price change and price list on the shop (PricingBench.cpp).
void benchPricing(Database& db, const QString& engine, const QString& tempDir);
// Closing a repair card and the card's drop lists (WorkshopBench.cpp).
void benchWorkshop(Database& db, const QString& engine);
void benchWorkshopReports(Database& db, const QString& engine, int cards);
void benchReports(Database& db, const QString& engine, int lines, const QString& tempDir);
// The cash box and the sundry expenses (CashBench.cpp).
void benchCash(Database& db, const QString& engine);
// Bills of materials and the conversions report (ManufacturingBench.cpp).
void benchManufacturing(Database& db, const QString& engine);
void benchSafety(Database& db, const QString& engine, const QString& tempDir);
// The table map, the food bill, the posting and the restaurant's reports (RestaurantBench.cpp).
void benchRestaurant(Database& db, const QString& engine, int foodBills);
void benchRollover(Database& db, const QString& engine, const QString& tempDir);
}  // namespace tavrix::bench

using namespace tavrix;

namespace {

struct Args {
    QStringList engines{QStringLiteral("sqlite"), QStringLiteral("postgresql")};
    int materials = 10000;
    int depots = 5;
    int lines = 1000000;
    int linesPerDocument = 10;
    int sample = 200;
    QString sqliteFile;  // --db FILE: keep the embedded shop there and reuse it
    QString only;        // --only reports|safety|rollover|accounts|cash|restaurant|workshop: only those figures
    int foodBills = 200000;  // --food-bills N: the restaurant's bills (five lines each)
    int cards = 100000;  // --only workshop: the repair cards the shop holds
};

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The median time of `runs` calls, in milliseconds.
double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The floor, through the same interface the program reads lines with on each engine:
// each engine's own client interface (eachSqliteRow's, eachPgRow).
double floorScan(Database& db) {
    const char* sql = "SELECT pguid, matguid, depGuid, unitguid, nunit, amount, geft FROM pu00";
    QElapsedTimer t;
    t.start();
    double checksum = 0;
    size_t bytes = 0;
    if (db.engine() == Engine::Sqlite) {
        sqlite3* h = *static_cast<sqlite3* const*>(db.handle().driver()->handle().data());
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 5; ++c) {
                sqlite3_column_text(st, c);
                bytes += size_t(sqlite3_column_bytes(st, c));
            }
            checksum += sqlite3_column_double(st, 5) + sqlite3_column_double(st, 6);
        }
        sqlite3_finalize(st);
    } else {
        eachPgRow(db, QString::fromLatin1(sql), {}, [&](const PgRow& row) {
            for (int c = 0; c < 5; ++c) bytes += size_t(row.text(c).size());
            checksum += row.toDouble(5) + row.toDouble(6);
        });
    }
    const double s = seconds(t);
    std::fprintf(stderr, "  floor read %zu characters, checksum %.1f\n", bytes, checksum);
    return s;
}

// Accounts: the credit bills of both kinds, the busiest customer's statement and
// balance, the payment window's three figures.
void benchAccounts(Database& db, const QString& engine, int lines) {
    const Guid busiest = Guid::fromText(
        db.scalar(QStringLiteral("SELECT cguid FROM Au00 WHERE typef = 1 AND ch = 1 AND typepay = 1 "
                                  "GROUP BY cguid ORDER BY COUNT(*) DESC LIMIT 1"))
            .toString());
    const double creditBillsMs = medianMs(3, [&] {
        creditBills(db, AccountKind::Supplier);
        creditBills(db, AccountKind::Customer);
    });
    const double statementMs = medianMs(3, [&] {
        AccountStatement(db).compute(AccountKind::Customer, busiest, StatementInvoices::Both, QDate(), QDate());
    });
    const double balanceMs = medianMs(3, [&] { AccountBalances(db).balance(AccountKind::Customer, busiest); });
    const double figuresMs = medianMs(5, [&] { paymentFigures(db, AccountKind::Customer, busiest); });

    std::printf("accounts-bench engine=%s lines=%d credit_bills_ms=%.1f statement_ms=%.1f "
                "account_balance_ms=%.1f payment_figures_ms=%.1f\n",
                qPrintable(engine), lines, creditBillsMs, statementMs, balanceMs, figuresMs);
    std::fflush(stdout);
}

ConnectionSettings settingsFor(const QString& engine, const Args& args, const QString& tempDir) {
    ConnectionSettings s;
    if (engine == u"postgresql") {
        s.engine = Engine::Postgresql;
        s.serverName = qEnvironmentVariable("TAVRIX_BENCH_PG_HOST");
        s.port = qEnvironmentVariableIntValue("TAVRIX_BENCH_PG_PORT");
        s.windowsSignIn = false;
        s.loginName = qEnvironmentVariable("TAVRIX_BENCH_PG_USER", QStringLiteral("postgres"));
        // TAVRIX_BENCH_PG_DB names a shop database to reuse (and keep); otherwise a new
        // one is filled and dropped at the end.
        s.catalog = qEnvironmentVariable("TAVRIX_BENCH_PG_DB");
        if (s.catalog.isEmpty())
            s.catalog = QStringLiteral("tavrix_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    } else {
        s.sqliteFile = args.sqliteFile.isEmpty() ? tempDir + QStringLiteral("/bench.db") : args.sqliteFile;
    }
    return s;
}

void benchEngine(const QString& engine, const Args& args) {
    QTemporaryDir dir;
    const ConnectionSettings settings = settingsFor(engine, args, dir.path());
    const bool keepShop = !qEnvironmentVariableIsEmpty("TAVRIX_BENCH_PG_DB");
    if (settings.engine == Engine::Postgresql && settings.serverName.isEmpty()) {
        std::fprintf(stderr, "postgresql: TAVRIX_BENCH_PG_HOST not set, skipped\n");
        return;
    }
    StartupOptions options;
    options.connection = settings;
    options.bootScriptPath = bootScriptPath();
    auto db = openShopDatabase(options);
    const Guid user = UserStore(*db).list().first().guid;

    QElapsedTimer t;
    t.start();
    if (!db->scalar(QStringLiteral("SELECT 1 FROM pu00 LIMIT 1")).isValid()) {
        demo::DemoSize size;
        size.materials = args.materials;
        size.depots = args.depots;
        size.customers = std::max(1, args.materials / 20);
        size.suppliers = std::max(1, args.materials / 150);
        size.linesPerDocument = args.linesPerDocument;
        size.documents = args.lines / args.linesPerDocument;
        int lastPercent = -1;
        demo::buildDemoShop(*db, user, size, [&](const QString& stage, qint64 done, qint64 total) {
            const int percent = int(done * 100 / std::max<qint64>(1, total));
            if (percent / 10 != lastPercent / 10)
                std::fprintf(stderr, "  %s %s %d%% %.0f s\n", qPrintable(engine), qPrintable(stage),
                             percent, seconds(t));
            lastPercent = percent;
        });
        if (settings.engine == Engine::Postgresql) db->execDirect(QStringLiteral("VACUUM ANALYZE"));
        std::fprintf(stderr, "%s: demo shop built in %.1f s\n", qPrintable(engine), seconds(t));
    }
    if (args.only == u"safety" || args.only == u"rollover") {
        if (args.only == u"safety")
            bench::benchSafety(*db, engine, dir.path());
        else
            bench::benchRollover(*db, engine, dir.path());
        db.reset();
        if (settings.engine == Engine::Postgresql) {
            auto admin = Database::open(settings, QStringLiteral("postgres"));
            if (!keepShop) admin->execDirect(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(settings.catalog));
        }
        return;
    }
    const int lines = db->scalar(QStringLiteral("SELECT COUNT(*) FROM pu00")).toInt();
    {
        // A shop reused from before documents kept their line sums gets them once here.
        t.restart();
        int filled = 0;
        writeTransaction(*db, [&] { filled = fillDocumentLineSums(*db); });
        if (filled) std::fprintf(stderr, "%s: line sums kept for %d documents in %.1f s\n",
                                 qPrintable(engine), filled, seconds(t));
    }
    auto dropShop = [&] {
        db.reset();
        if (settings.engine == Engine::Postgresql) {
            auto admin = Database::open(settings, QStringLiteral("postgres"));
            if (!keepShop) admin->execDirect(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(settings.catalog));
        }
    };
    if (args.only == u"reports") {
        // The floor first, its processor time beside the reports' own under the same load.
        const std::clock_t floorCpu = std::clock();
        const double floor = floorScan(*db);
        std::fprintf(stderr, "  %s line_floor %.3f s (processor %.3f s)\n", qPrintable(engine), floor,
                     double(std::clock() - floorCpu) / CLOCKS_PER_SEC);
        bench::benchReports(*db, engine, lines, dir.path());
        dropShop();
        return;
    }
    if (args.only == u"accounts" || args.only == u"cash") {
        if (args.only == u"accounts")
            benchAccounts(*db, engine, lines);
        else
            bench::benchCash(*db, engine);
        dropShop();
        return;
    }
    if (args.only == u"workshop") {
        bench::benchWorkshopReports(*db, engine, args.cards);
        dropShop();
        return;
    }
    if (args.only == u"restaurant") {
        bench::benchRestaurant(*db, engine, args.foodBills);
        dropShop();
        return;
    }

    const double floor = floorScan(*db);
    StockQuantities stock(*db);
    t.restart();
    const auto all = stock.byMaterialAndDepot({});
    const double full = seconds(t);

    QList<Guid> mats, depots;
    for (QSqlQuery q = db->exec(QStringLiteral("SELECT guid FROM mat00")); q.next();)
        mats << Guid::fromText(q.value(0).toString());
    for (QSqlQuery q = db->exec(QStringLiteral("SELECT guid FROM Depot00")); q.next();)
        depots << Guid::fromText(q.value(0).toString());
    QRandomGenerator rng(7);
    int mismatches = 0;
    t.restart();
    for (int i = 0; i < args.sample; ++i) {
        const Guid& m = mats[rng.bounded(int(mats.size()))];
        const Guid& d = depots[rng.bounded(int(depots.size()))];
        if (qAbs(test::referenceStock(*db, m, d, false) - all.value({m, d})) > 1e-6) ++mismatches;
    }
    const double reference = seconds(t) / args.sample * double(mats.size()) * double(depots.size());
    if (mismatches) std::fprintf(stderr, "WARNING: %d sampled pairs differ from the reference\n", mismatches);

    // Saving a 50-line sales invoice (each run a new document).
    const Guid customer = Guid::fromText(
        db->scalar(QStringLiteral("SELECT guid FROM Customer00 WHERE Customer = 1 LIMIT 1")).toString());
    InvoiceStore invoices(*db);
    const double save50 = medianMs(5, [&] {
        InvoiceDraft d;
        d.kind = DocumentKind::SalesInvoice;
        d.counterparty = customer;
        d.depot = depots.first();
        for (int r = 1; r <= 50; ++r) {
            InvoiceLine l;
            l.row = r;
            l.material = mats[rng.bounded(int(mats.size()))];
            l.unit = Guid::fromText(db->scalar(QStringLiteral("SELECT u1guid FROM mat00 WHERE guid = ?"),
                                               {l.material}).toString());
            l.amount = 1;
            l.price = 1000;
            d.lines << l;
        }
        invoices.save(d, user);
    });
    // Orders: a 50-line sales order saved, then converted; the order list's first and
    // next step, the number search and the next number.
    auto fiftyLines = [&](DocumentKind kind) {
        InvoiceDraft d;
        d.kind = kind;
        d.counterparty = customer;
        d.depot = depots.first();
        for (int r = 1; r <= 50; ++r) {
            InvoiceLine l;
            l.row = r;
            l.material = mats[rng.bounded(int(mats.size()))];
            l.unit = Guid::fromText(db->scalar(QStringLiteral("SELECT u1guid FROM mat00 WHERE guid = ?"),
                                               {l.material}).toString());
            l.amount = 1;
            l.price = 1000;
            d.lines << l;
        }
        return d;
    };
    QList<Guid> newOrders;
    const double saveOrder = medianMs(5, [&] { newOrders << invoices.save(fiftyLines(DocumentKind::SalesOrder), user).guid; });
    const double convertOrder = medianMs(5, [&] { invoices.convertOrder(newOrders.takeFirst(), user); });
    const double orderList = medianMs(args.sample, [&] {
        const auto first = invoices.navigate(DocumentKind::SalesOrder, NavigationMove::First);
        invoices.navigate(DocumentKind::SalesOrder, NavigationMove::Next, first);
    });
    const QString someNumber =
        db->scalar(QStringLiteral("SELECT ordernum FROM Au00 WHERE typef = 1 AND ch = 0 ORDER BY num DESC LIMIT 1"))
            .toString();
    const double numberSearch =
        medianMs(args.sample, [&] { invoices.findByNumber(DocumentKind::SalesOrder, someNumber); });
    const double nextNumber = medianMs(args.sample, [&] { invoices.nextNumber(1); });
    const double alerts = medianMs(3, [&] { StockAlerts(*db).list(); });
    const double startup = medianMs(3, [&] {
        auto again = openShopDatabase(options);
        readProgramValues(*again);
        readStoreInfo(*again);
    });
    // A barcode scan on a sales invoice: the code entered on the first empty row, then
    // the stock warnings the window shows for it.
    QStringList codes;
    for (QSqlQuery q = db->exec(QStringLiteral("SELECT Barcode FROM Barcode00")); q.next();)
        codes << q.value(0).toString().trimmed();
    InvoiceEntry entry(*db, DocumentKind::SalesInvoice);
    InvoiceLines grid;
    const double scan = medianMs(args.sample, [&] {
        const int row = std::max(1, grid.firstEmptyRow());
        if (row >= InvoiceLines::kRows - 1) grid.clear();
        grid.setCell(row, 1, codes[rng.bounded(int(codes.size()))]);
        const EntryOutcome outcome = entry.enterText(grid, row, EntryOptions{});
        if (outcome.kind == EntryOutcome::Entered || outcome.kind == EntryOutcome::Counted)
            entry.stockWarnings(grid.material(outcome.row), depots.first());
    });

    // Depot transfers of 50 lines: a new one saved, a loaded one changed (every amount),
    // loading, and a step in the list.
    TransferStore transfers(*db);
    auto transferDraft = [&] {
        TransferDraft d;
        d.source = depots.first();
        d.destination = depots.value(1, depots.first());
        for (int r = 1; r <= 50; ++r) {
            TransferLine l;
            l.num = r;
            l.material = mats[rng.bounded(int(mats.size()))];
            l.unit = Guid::fromText(db->scalar(QStringLiteral("SELECT u1guid FROM mat00 WHERE guid = ?"),
                                               {l.material}).toString());
            l.amount = QString::number(1 + rng.bounded(9));
            d.lines << l;
        }
        return d;
    };
    QList<TransferDraft> drafts;
    for (int i = 0; i < 5; ++i) drafts << transferDraft();
    int next = 0;
    Guid lastTransfer;
    const double saveTransfer = medianMs(5, [&] { lastTransfer = transfers.save(drafts[next++], user).guid; });
    TransferDraft loaded = transfers.load(lastTransfer)->draft();
    const double changeTransfer = medianMs(5, [&] {
        for (TransferLine& l : loaded.lines) l.amount = QString::number(1 + rng.bounded(9));
        transfers.save(loaded, user);
    });
    const double loadTransfer = medianMs(20, [&] { transfers.load(lastTransfer); });
    std::optional<DocumentPosition> at = transfers.navigate(NavigationMove::First);
    const double navigateTransfer = medianMs(20, [&] {
        at = transfers.navigate(NavigationMove::Next, at);
        transfers.load(at->guid);
    });

    benchAccounts(*db, engine, lines);
    std::printf("stock-bench engine=%s lines=%d floor_s=%.3f full_s=%.3f reference_s=%.1f "
                "ratio_to_floor=%.2f speedup=%.0f\n",
                qPrintable(engine), lines, floor, full, reference, full / floor, reference / full);
    std::printf("ops-bench engine=%s lines=%d save_invoice_50_lines_ms=%.1f alert_refresh_ms=%.1f "
                "startup_to_sign_in_ms=%.1f barcode_to_line_ms=%.2f\n",
                qPrintable(engine), lines, save50, alerts, startup, scan);
    std::printf("transfer-bench engine=%s lines=%d save_transfer_50_lines_ms=%.1f change_transfer_50_lines_ms=%.1f "
                "load_transfer_ms=%.2f navigate_and_load_ms=%.2f\n",
                qPrintable(engine), lines, saveTransfer, changeTransfer, loadTransfer, navigateTransfer);
    std::printf("order-bench engine=%s lines=%d save_order_50_lines_ms=%.1f convert_order_50_lines_ms=%.1f "
                "order_list_first_next_ms=%.2f order_number_search_ms=%.2f next_number_ms=%.2f\n",
                qPrintable(engine), lines, saveOrder, convertOrder, orderList, numberSearch, nextNumber);
    std::fflush(stdout);

    bench::benchPricing(*db, engine, dir.path());
    bench::benchWorkshop(*db, engine);
    bench::benchCash(*db, engine);
    bench::benchManufacturing(*db, engine);
    bench::benchReports(*db, engine, lines, dir.path());
    bench::benchSafety(*db, engine, dir.path());
    bench::benchRestaurant(*db, engine, args.foodBills);
    dropShop();
}

}  // namespace

int main(int argc, char** argv) {
    // The price list's PDF is drawn with real fonts even without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList argv2 = QCoreApplication::arguments().mid(1);
    static const char kUsage[] =
        "usage: tavrix-bench [--engine sqlite|postgresql|both] [--materials N] [--depots N]\n"
        "                    [--lines N] [--lines-per-document K] [--sample N] [--db FILE]\n"
        "                    [--only reports|safety|rollover|accounts|cash|restaurant|workshop]\n"
        "                    [--food-bills N] [--cards N]\n"
        "Fills a demo shop on each engine and prints the measured times.\n";
    if (argv2.contains(u"--help") || argv2.contains(u"-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Args args;
    for (qsizetype i = 0; i < argv2.size(); i += 2) {
        const QString& k = argv2[i];
        if (i + 1 >= argv2.size()) {
            std::fprintf(stderr, "%s needs a value\n%s", qPrintable(k), kUsage);
            return 2;
        }
        const QString& v = argv2[i + 1];
        if (k == u"--engine") args.engines = v == u"both" ? args.engines : QStringList{v};
        else if (k == u"--materials") args.materials = v.toInt();
        else if (k == u"--depots") args.depots = v.toInt();
        else if (k == u"--lines") args.lines = v.toInt();
        else if (k == u"--lines-per-document") args.linesPerDocument = v.toInt();
        else if (k == u"--sample") args.sample = v.toInt();
        else if (k == u"--db") args.sqliteFile = v;
        else if (k == u"--only") args.only = v;
        else if (k == u"--food-bills") args.foodBills = v.toInt();
        else if (k == u"--cards") args.cards = v.toInt();
        else {
            std::fprintf(stderr, "unknown option %s\n%s", qPrintable(k), kUsage);
            return 2;
        }
    }
    try {
        for (const QString& engine : args.engines) benchEngine(engine, args);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const UserError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const StartupError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
