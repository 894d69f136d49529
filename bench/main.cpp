// tavrix-bench: speed measurements on a large shop (never part of the tests).
//   tavrix-bench stock [--engine sqlite|postgresql|both] [--materials N] [--depots N]
//                      [--lines N] [--sample N] [--keep DIR]
// PostgreSQL is reached through TAVRIX_BENCH_PG_HOST / _PORT / _USER (scripts/bench
// starts a throwaway server and sets them).
#include "SyntheticShop.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/ProgramHome.h"
#include "core/Startup.h"
#include "trading/StockQuantity.h"
#include "../tests/trading/ReferenceStock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>

#include <cstdio>

using namespace tavrix;

namespace {

struct Args {
    QStringList engines{QStringLiteral("sqlite"), QStringLiteral("postgresql")};
    bench::ShopSize size;
    int sample = 200;
    QString sqliteFile;  // --db FILE: keep the embedded shop there and reuse it
};

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The floor: one plain pass over every document line, reading the columns any
// per-line computation of stock needs, through the same interface the computation
// reads them with (SQLite's own on the embedded database, the query layer on a server).
double floorScan(Database& db) {
    QElapsedTimer t;
    t.start();
    if (db.engine() == Engine::Sqlite) {
        sqlite3* h = *static_cast<sqlite3* const*>(db.handle().driver()->handle().data());
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT pguid, matguid, depGuid, unitguid, nunit, amount, geft FROM pu00",
                           -1, &st, nullptr);
        size_t bytes = 0;
        double checksum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 5; ++c) {
                sqlite3_column_text(st, c);
                bytes += size_t(sqlite3_column_bytes(st, c));
            }
            checksum += sqlite3_column_double(st, 5) + sqlite3_column_double(st, 6);
        }
        sqlite3_finalize(st);
        const double s = seconds(t);
        std::fprintf(stderr, "  floor read %zu bytes, checksum %.1f\n", bytes, checksum);
        return s;
    }
    QSqlQuery q = db.stream(QStringLiteral(
        "SELECT pguid, matguid, depGuid, unitguid, nunit, amount, geft FROM pu00"));
    double checksum = 0;
    qsizetype chars = 0;
    while (q.next()) {
        chars += q.value(0).toString().size() + q.value(1).toString().size() +
                 q.value(2).toString().size() + q.value(3).toString().size() +
                 q.value(4).toString().size();
        checksum += q.value(5).toDouble() + q.value(6).toDouble();
    }
    const double s = seconds(t);
    std::fprintf(stderr, "  floor read %lld chars, checksum %.1f\n", (long long)chars, checksum);
    return s;
}

int stockBench(const Args& args) {
    for (const QString& engine : args.engines) {
        QTemporaryDir dir;
        ConnectionSettings settings;
        if (engine == u"postgresql") {
            settings.engine = Engine::Postgresql;
            settings.serverName = qEnvironmentVariable("TAVRIX_BENCH_PG_HOST");
            settings.port = qEnvironmentVariableIntValue("TAVRIX_BENCH_PG_PORT");
            settings.windowsSignIn = false;
            settings.loginName = qEnvironmentVariable("TAVRIX_BENCH_PG_USER", QStringLiteral("postgres"));
            settings.catalog = QStringLiteral("tavrix_bench_") +
                               QUuid::createUuid().toString(QUuid::Id128).left(10);
            if (settings.serverName.isEmpty()) {
                std::fprintf(stderr, "postgresql: TAVRIX_BENCH_PG_HOST not set, skipped\n");
                continue;
            }
        } else {
            settings.sqliteFile = args.sqliteFile.isEmpty() ? dir.filePath(QStringLiteral("bench.db"))
                                                            : args.sqliteFile;
        }
        StartupOptions options;
        options.connection = settings;
        options.bootScriptPath = bootScriptPath();
        auto db = openShopDatabase(options);

        QElapsedTimer t;
        t.start();
        const bool reuse = engine == u"sqlite" && !args.sqliteFile.isEmpty() &&
                           db->scalar(QStringLiteral("SELECT COUNT(*) FROM pu00")).toInt() > 0;
        if (!reuse) bench::fillSyntheticShop(*db, args.size);
        if (engine == u"postgresql") db->execDirect(QStringLiteral("ANALYZE"));
        std::fprintf(stderr, "%s: filled %d lines in %.1f s\n", qPrintable(engine), args.size.lines,
                     seconds(t));

        const double floor = floorScan(*db);
        StockQuantities stock(*db);
        t.restart();
        const auto all = stock.byMaterialAndDepot({});
        const double full = seconds(t);

        // The per-line reference on a sample of material and depot pairs, extrapolated
        // to every pair.
        QList<Guid> mats, depots;
        for (QSqlQuery q = db->exec(QStringLiteral("SELECT guid FROM mat00")); q.next();)
            mats << Guid::fromText(q.value(0).toString());
        for (QSqlQuery q = db->exec(QStringLiteral("SELECT guid FROM Depot00")); q.next();)
            depots << Guid::fromText(q.value(0).toString());
        QRandomGenerator rng(7);
        t.restart();
        int mismatches = 0;
        for (int i = 0; i < args.sample; ++i) {
            const Guid& m = mats[rng.bounded(int(mats.size()))];
            const Guid& d = depots[rng.bounded(int(depots.size()))];
            const double ref = test::referenceStock(*db, m, d, false);
            if (!qFuzzyCompare(1 + ref, 1 + all.value({m, d}))) ++mismatches;
        }
        const double reference = seconds(t) / args.sample * double(mats.size()) * double(depots.size());
        if (mismatches) std::fprintf(stderr, "WARNING: %d sampled pairs differ\n", mismatches);
        std::printf("stock-bench engine=%s lines=%d floor_s=%.3f full_s=%.3f reference_s=%.1f "
                    "ratio_to_floor=%.2f speedup=%.0f\n",
                    qPrintable(engine), args.size.lines, floor, full, reference, full / floor,
                    reference / full);
        std::fflush(stdout);
        const QString catalog = settings.catalog;
        db.reset();
        if (engine == u"postgresql") {
            auto admin = Database::open(settings, QStringLiteral("postgres"));
            admin->execDirect(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(catalog));
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList argv2 = QCoreApplication::arguments().mid(1);
    if (argv2.isEmpty() || argv2.takeFirst() != u"stock") {
        std::fprintf(stderr, "usage: tavrix-bench stock [--engine E] [--materials N] [--depots N] "
                             "[--lines N] [--sample N]\n");
        return 2;
    }
    Args args;
    for (qsizetype i = 0; i + 1 < argv2.size(); i += 2) {
        const QString& k = argv2[i];
        const QString& v = argv2[i + 1];
        if (k == u"--engine") args.engines = v == u"both" ? args.engines : QStringList{v};
        else if (k == u"--materials") args.size.materials = v.toInt();
        else if (k == u"--depots") args.size.depots = v.toInt();
        else if (k == u"--lines") args.size.lines = v.toInt();
        else if (k == u"--sample") args.sample = v.toInt();
        else if (k == u"--db") args.sqliteFile = v;
    }
    try {
        return stockBench(args);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
