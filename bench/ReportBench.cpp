// The stock, movement, purchase and sales reports on the benchmark shop: each report's
// rows for the last month and for the whole year, and the full quantity report's PDF.
#include "core/Database.h"
#include "print/ReportRenderer.h"
#include "reports/ReportForms.h"
#include "reports/ReportLines.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cstdio>
#include <ctime>
#include <functional>

#include <unistd.h>

namespace tavrix::bench {

namespace {

double timed(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

// The process's processor time: on a machine shared with other work the wall time
// says more about the others than about the report.
double processorSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// The processor time of the PostgreSQL server process serving this connection, when
// that server runs on this machine (its /proc entry is readable); negative otherwise.
double serverSeconds(qint64 backend) {
    if (backend <= 0) return -1;
    QFile f(QStringLiteral("/proc/%1/stat").arg(backend));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = f.readAll();
    // Fields after the command's closing parenthesis; utime and stime are the 14th and
    // 15th fields of the line, in clock ticks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

void benchReports(Database& db, const QString& engine, int lines, const QString& tempDir) {
    using namespace reports;
    QDate last = QDate::fromString(db.scalar(QStringLiteral("SELECT MAX(chdate) FROM Au00")).toString().left(10),
                                   Qt::ISODate);
    if (!last.isValid()) last = QDate::currentDate();
    const QDate monthFrom = last.addDays(-30), yearFrom = last.addYears(-1).addDays(1);
    const Guid depot = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM Depot00 ORDER BY nnum LIMIT 1")).toString());
    const Guid material = Guid::fromText(
        db.scalar(QStringLiteral("SELECT matguid FROM pu00 GROUP BY matguid ORDER BY COUNT(*) DESC LIMIT 1")).toString());

    // On PostgreSQL the server's share is measured too: the session's own server process
    // (parallel workers switched off for it, so that the whole query runs there).
    qint64 backend = 0;
    if (db.engine() == Engine::Postgresql) {
        backend = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        db.execDirect(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
        if (serverSeconds(backend) < 0) backend = 0;
    }
    QStringList figures;
    // TAVRIX_BENCH_REPORTS (a pattern) measures only the reports whose names match, to
    // look at one under a profiler.
    const QRegularExpression only(qEnvironmentVariable("TAVRIX_BENCH_REPORTS"));
    auto measure = [&](const QByteArray& name, const std::function<void()>& work) {
        if (!only.match(QString::fromLatin1(name)).hasMatch()) return;
        const double cpu = processorSeconds(), server = serverSeconds(backend);
        const double s = timed(work);
        const double cpuS = processorSeconds() - cpu;
        figures << QStringLiteral("%1_s=%2 %1_cpu_s=%3").arg(QString::fromLatin1(name)).arg(s, 0, 'f', 3).arg(cpuS, 0, 'f', 3);
        if (backend) {
            const double serverS = serverSeconds(backend) - server;
            figures << QStringLiteral("%1_server_cpu_s=%2").arg(QString::fromLatin1(name)).arg(serverS, 0, 'f', 3);
            std::fprintf(stderr, "  %s %s %.3f s (processor %.3f s, server %.3f s)\n", qPrintable(engine),
                         name.constData(), s, cpuS, serverS);
        } else {
            std::fprintf(stderr, "  %s %s %.3f s (processor %.3f s)\n", qPrintable(engine), name.constData(), s, cpuS);
        }
    };
    // The report line reader alone over every line, all columns and none: what each
    // whole-year report pays before its own work.
    measure("line_reader_all_columns", [&] { readLines(db, LineQuery{}, [](const ReportLine&) {}); });
    measure("line_reader_no_columns", [&] {
        LineQuery q;
        q.columns = 0;
        readLines(db, q, [](const ReportLine&) {});
    });
    StockQuantityData quantities;
    measure("stock_quantities", [&] { quantities = StockQuantityReport(db).compute({}); });
    measure("stock_at_date_month", [&] { StockAtDate(db, monthFrom).at(material, last); });
    measure("stock_at_date_year", [&] { StockAtDate(db, yearFrom).at(material, last); });
    for (const auto& [suffix, from] : {std::pair{"month", monthFrom}, std::pair{"year", yearFrom}}) {
        const QByteArray s(suffix);
        measure(QByteArray("depot_movement_") + s, [&] { DepotMovementReport(db).compute({from, last, depot, {}}); });
        measure(QByteArray("stock_card_") + s, [&] { StockCardReport(db).compute(from, last, material); });
        measure(QByteArray("materials_movement_") + s, [&] { StockCardReport(db).compute(from, last); });
        measure(QByteArray("most_sold_") + s, [&] { MostSoldReport(db).compute(from, last); });
        measure(QByteArray("trade_cross_") + s,
                [&] { TradeCrossTable(db).compute(TradeMode::Purchases, from, last, Status::All); });
        measure(QByteArray("profit_") + s, [&] { ProfitReport(db).compute(from, last); });
    }
    measure("expiring", [&] { ExpiringLotsReport(db).compute(last); });
    measure("supplier_stock", [&] { SupplierStockReport(db).compute(); });
    measure("reorder", [&] { ReorderList(db).compute(Status::All); });
    measure("yearly_sales", [&] { YearlySalesReport(db).compute(last.year(), depot); });

    const print::Report form = stockQuantityForm(quantities);
    int pages = 0;
    const QString pdf = QDir(tempDir).filePath(QStringLiteral("quantities.pdf"));
    const double pdfS = timed([&] {
        QPdfWriter writer(pdf);
        pages = print::renderReport(form, writer);
    });
    std::printf("report-bench engine=%s lines=%d %s quantity_pdf_s=%.3f quantity_pdf_pages=%d "
                "quantity_pdf_pages_per_s=%.1f\n",
                qPrintable(engine), lines, qPrintable(figures.join(u' ')), pdfS, pages, pages / pdfS);
    std::fflush(stdout);
}

}  // namespace tavrix::bench
