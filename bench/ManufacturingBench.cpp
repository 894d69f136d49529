// Manufacturing on the benchmark shop: the invoice panel's list with 500 bills of
// materials, and the conversions report (with names) over 100 000 conversions.
#include "core/Database.h"
#include "core/Transaction.h"
#include "manufacturing/BillsOfMaterials.h"
#include "manufacturing/ConversionReport.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <ctime>

namespace tavrix::bench {

void benchManufacturing(Database& db, const QString& engine) {
    using namespace manufacturing;
    QList<Guid> materials;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT guid FROM mat00 ORDER BY matnum LIMIT 510"));
        while (q.next()) materials << Guid::fromText(q.value(0).toString());
    }
    if (materials.size() < 510) return;
    BillsOfMaterials boms(db);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 500; ++i)
        boms.save({materials[i], {{1, materials[500 + i % 10], QStringLiteral("2"), {}},
                                  {2, materials[(i + 1) % 500], QStringLiteral("0.5"), {}}},
                   {}});
    const double defineS = double(t.nsecsElapsed()) / 1e9;

    // 100 000 conversions over a year, written as rows (their documents are not what
    // the report reads).
    constexpr int kConversions = 100000;
    writeTransaction(db, [&] {
        QSqlQuery insert = db.prepare(QStringLiteral(
            "INSERT INTO Convert_Table(num, matguid1, matguid2, condate, amount1, amount2) VALUES(?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < kConversions; ++i)
            db.run(insert, {i + 1, materials[i % 510], materials[(i * 7) % 510], QDate(2025, 1, 1).addDays(i % 365),
                            double(i % 50) + 0.5, double(i % 20) + 1});
    });

    t.restart();
    const QList<BomListEntry> list = boms.list();
    const double listMs = double(t.nsecsElapsed()) / 1e6;
    // CPU time beside the wall time: on a shared machine the wall time mostly measures
    // the other processes (the database engine of SQLite runs in this process).
    t.restart();
    const std::clock_t cpu = std::clock();
    const ConversionReportData all = conversionReport(db, QDate(2025, 1, 1), QDate(2025, 12, 31));
    const double reportS = double(t.nsecsElapsed()) / 1e9;
    const double reportCpuS = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    t.restart();
    const ConversionReportData one = conversionReport(db, QDate(2025, 1, 1), QDate(2025, 12, 31), materials[7]);
    const double oneMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    const print::Report printed = conversionPrint(all);
    const double printS = double(t.nsecsElapsed()) / 1e9;
    std::printf("manufacturing-bench engine=%s definitions=%d define_500_s=%.2f panel_list_ms=%.1f conversions=%d "
                "report_rows=%d report_s=%.3f report_cpu_s=%.3f report_one_material_rows=%d report_one_material_ms=%.1f "
                "report_build_s=%.3f\n",
                qPrintable(engine), int(list.size()), defineS, listMs, kConversions, int(all.rows.size()), reportS, reportCpuS,
                int(one.rows.size()), oneMs, printS);
    std::fflush(stdout);
}

}  // namespace tavrix::bench
