/*
 * Runs the tavrix-cli stock command as a child process against a TestShop's home directory and
 * checks its CSV output. runStock starts the program from the test binary's folder, waits up to a
 * minute and splits standard output into non-empty lines, the first being the header row. The test
 * writes two materials, two depots and one invoice line. It then checks the full listing, a
 * filtered listing with gifts, and the exit code for a bad depot key.
 */
#include "core/Numbers.h"
#include "support/TestShop.h"
#include "trading/StockQuantity.h"

#include <QProcess>
#include <QSqlQuery>

using namespace tavrix;
using test::TestShop;

namespace {

Guid insertReturning(Database& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q = db.exec(sql + QStringLiteral(" RETURNING guid"), params);
    q.next();
    return Guid::fromText(q.value(0).toString());
}

}  // namespace

class TestStockCli : public QObject {
    Q_OBJECT

    QStringList runStock(TestShop& shop, const QStringList& args, int* exitCode = nullptr) {
        QProcess cli;
        cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"),
                  QStringList{QStringLiteral("--home"), shop.home().dir(), QStringLiteral("stock")} + args);
        cli.waitForFinished(60000);
        // exitCode is optional; callers that pass nullptr ignore how the program ended.
        if (exitCode) *exitCode = cli.exitCode();
        // SkipEmptyParts drops the empty piece after the final newline, so the list holds only
        // printed rows.
        return QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void printsEveryMaterialInEveryDepot() {
        TestShop shop;
        Database& db = shop.db();
        QSqlQuery units = db.exec(QStringLiteral(
            "INSERT INTO mat00(matnum, mn, unit1, unit2, fact2) VALUES('1', 1, 'قطعة', 'علبة', 12) "
            "RETURNING guid, u2guid"));
        units.next();
        const Guid mat = Guid::fromText(units.value(0).toString());
        const Guid box = Guid::fromText(units.value(1).toString());
        // Releases the query's result before more statements run on the same database.
        units.finish();
        // idle has no units and no lines, yet it must still be listed with 0 in each depot.
        const Guid idle = insertReturning(db, QStringLiteral("INSERT INTO mat00(matnum, mn) VALUES('2', 2)"), {});
        const Guid d1 = insertReturning(db, QStringLiteral("INSERT INTO Depot00(num, nnum) VALUES('1', 1)"), {});
        const Guid d2 = insertReturning(db, QStringLiteral("INSERT INTO Depot00(num, nnum) VALUES('2', 2)"), {});
        const Guid doc = insertReturning(db, QStringLiteral("INSERT INTO Au00(typef, ch) VALUES(0, 1)"), {});
        // 2.5 boxes at fact2 12 is 30 pieces in d2, plus a gift of 1; d1 gets nothing.
        db.exec(QStringLiteral("INSERT INTO pu00(pguid, matguid, depGuid, unitguid, nunit, amount, geft) "
                               "VALUES(?, ?, ?, ?, 'علبة', 2.5, 1)"),
                {doc, mat, d2, box});

        int rc = -1;
        const QStringList all = runStock(shop, {}, &rc);
        QCOMPARE(rc, 0);
        QCOMPARE(all.value(0), QStringLiteral("matguid,depguid,quantity"));
        // Every material is paired with every depot, zeros included, and the order is checked: mat
        // before idle, and d1 before d2 for each. The gift is left out by default.
        const QStringList expected{
            mat.text() + u',' + d1.text() + QStringLiteral(",0"),
            mat.text() + u',' + d2.text() + QStringLiteral(",30"),
            idle.text() + u',' + d1.text() + QStringLiteral(",0"),
            idle.text() + u',' + d2.text() + QStringLiteral(",0")};
        QCOMPARE(all.mid(1), expected);

        const QStringList one = runStock(shop, {QStringLiteral("--material"), mat.text(),
                                                QStringLiteral("--depot"), d2.text(),
                                                QStringLiteral("--gifts")});
        // --gifts adds the gift of 1 as one base unit, so 30 + 1 = 31, and the two filters leave a
        // single row.
        QCOMPARE(one.mid(1), QStringList{mat.text() + u',' + d2.text() + QStringLiteral(",31")});

        runStock(shop, {QStringLiteral("--depot"), QStringLiteral("not-a-key")}, &rc);
        // A depot value that is not a key must end the program with exit code 2.
        QCOMPARE(rc, 2);
    }
};

QTEST_GUILESS_MAIN(TestStockCli)
#include "tst_stockcli.moc"
