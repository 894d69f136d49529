// The workshop's five reports on one small workshop, as golden CSV: works by card
// state, technicians' dues, a customer's works (both pages), spare-part expenses and
// the workshop's profit; the material path walk; and the same reports through
// tavrix-cli, their CSV and their PDFs read back.
#include "CardWorld.h"
#include "maintenance/WorkshopReports.h"
#include "print/PdfText.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace tavrix;
using test::CardWorld;

namespace {

// Four cards of two customers:
//  1 the billing example (profit 9, parts 1 x 10, 2 x 20, 1 x 5, wages 15 + 25, discount
//    5: 99), received 2026-03-01, promised 03-04, delivered, closed and billed 03-05;
//  2 under repair, received 03-02, promised 03-10, delivery date 03-20, part 1 x 3,
//    technician 1 wage 7.5 (an open card: its wages are due but not billed);
//  3 waiting, received 04-10, promised 04-12, delivery date 03-05, part 2 x 1;
//  4 another customer's, delivered (state 3) but not closed, 03-05, technician 2 wage 30.
// The parts cost Price1 4, 6 and 2; the wages material 0.
struct Workshop : CardWorld {
    Guid other = test::addCounterparty(db, 1, 14, QStringLiteral("ليلى"));
    QList<SavedCard> cards;

    Workshop() {
        const std::pair<Guid, int> prices[] = {{part1.guid, 4}, {part2.guid, 6}, {part3.guid, 2}, {wages.guid, 0}};
        for (const auto& [m, price] : prices)
            db.exec(QStringLiteral("UPDATE mat00 SET price1 = ? WHERE guid = ?"), {price, m});
        CardDraft a = example();
        set(a, {2026, 3, 1}, {2026, 3, 4}, {2026, 3, 5}, 3);
        a.close = true;
        CardDraft b = draft();
        set(b, {2026, 3, 2}, {2026, 3, 10}, {2026, 3, 20}, 1);
        b.parts = {part(part1, "3", "10")};
        b.works = {work(tech1, work2, "7.5")};
        CardDraft c = draft();
        set(c, {2026, 4, 10}, {2026, 4, 12}, {2026, 3, 5}, 2);
        c.parts = {part(part2, "1", "20")};
        CardDraft d = draft();
        d.customer = other;
        set(d, {2026, 3, 3}, {2026, 3, 4}, {2026, 3, 5}, 3);
        d.works = {work(tech2, work1, "30")};
        for (const CardDraft& x : {a, b, c, d}) cards << save(x);
    }
    static void set(CardDraft& d, QDate from, QDate to, QDate delivery, int state) {
        d.fromDate = from;
        d.toDate = to;
        d.deliveryDate = delivery;
        d.workStat = state;
    }
};

QString csvOf(const WorkshopReportTable& t) {
    QStringList lines{t.header.join(u',')};
    for (const QStringList& r : t.rows) lines << r.join(u',');
    return lines.join(u'\n') + u'\n';
}

QString lines(std::initializer_list<const char*> rows) {
    QString s;
    for (const char* r : rows) s += QString::fromUtf8(r) + u'\n';
    return s;
}

QDate day(int m, int d) { return QDate(2026, m, d); }

// One report of the shared report command.
test::CliRun report(CardWorld& w, const QStringList& args) {
    return test::cli(w, QStringList{QStringLiteral("report")} + args);
}

}  // namespace

class TestWorkshopReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Delivered cards by their delivery date, the others by the date promised; by number.
    void cardsByState() {
        Workshop w;
        WorkshopReports r(w.db);
        QCOMPARE(csvOf(cardsByStateTable(r.cardsByState(3))),
                 lines({"num,customer,mdate", "1,سامر,2026-03-05", "4,ليلى,2026-03-05"}));
        QCOMPARE(csvOf(cardsByStateTable(r.cardsByState(2))), lines({"num,customer,mdate", "3,سامر,2026-04-12"}));
        QCOMPARE(csvOf(cardsByStateTable(r.cardsByState(0))), lines({"num,customer,mdate"}));
        QVERIFY_THROWS_EXCEPTION(UserError, r.cardsByState(4));
    }

    // The wages of the cards received in the period, open cards too; none without works.
    void technicianDues_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("onlySecond");
        QTest::addColumn<QString>("csv");
        QTest::newRow("march, open cards too") << day(3, 1) << day(3, 31) << false
                                               << lines({"fname,amount", "احمد,22.5", "خالد,55"});
        QTest::newRow("one technician") << day(3, 1) << day(3, 31) << true << lines({"fname,amount", "خالد,55"});
        QTest::newRow("received, not delivered, dates") << day(3, 2) << day(3, 2) << false
                                                        << lines({"fname,amount", "احمد,7.5"});
        QTest::newRow("a period without works") << day(4, 1) << day(5, 31) << false << lines({"fname,amount"});
    }
    void technicianDues() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, onlySecond);
        QFETCH(QString, csv);
        Workshop w;
        const TechnicianDues dues = WorkshopReports(w.db).technicianDues(
            from, to, onlySecond ? std::optional<Guid>(w.tech2) : std::nullopt);
        WorkshopReportTable t = technicianDuesTable(dues);
        // The key column is the technician's: checked here, then left out of the golden text.
        for (qsizetype i = 0; i < t.rows.size(); ++i)
            QCOMPARE(t.rows[i].takeFirst(), dues.rows[i].name == u"احمد" ? w.tech1.text() : w.tech2.text());
        t.header.removeFirst();
        QCOMPARE(csvOf(t), csv);
    }

    // Both pages over the customer's cards in the state, by their own dates.
    void customerWorks() {
        Workshop w;
        WorkshopReports r(w.db);
        const QString header = QStringLiteral("page,num,mdate,state,device,fault,wings,row,name,work,amount,price,notes\n");
        QCOMPARE(csvOf(customerWorksTable(r.customerWorks(w.customer, day(3, 5), day(3, 5), 3))),
                 QString(header + lines({"parts,1,2026-03-05,3,اجهزة-موبايل-سامسونج-جالاكسي,الشاشة لا تعمل,9,1,بطارية,,1,10,",
                                 "parts,1,2026-03-05,3,اجهزة-موبايل-سامسونج-جالاكسي,الشاشة لا تعمل,9,2,شاشة,,2,20,",
                                 "parts,1,2026-03-05,3,اجهزة-موبايل-سامسونج-جالاكسي,الشاشة لا تعمل,9,3,سماعة,,1,5,",
                                 "works,1,2026-03-05,3,اجهزة-موبايل-سامسونج-جالاكسي,الشاشة لا تعمل,9,1,احمد,تبديل شاشة,15,,",
                                 "works,1,2026-03-05,3,اجهزة-موبايل-سامسونج-جالاكسي,الشاشة لا تعمل,9,2,خالد,فحص,25,,"})));
        // Waiting cards go by the promised date: card 3's delivery date 03-05 does not count.
        QCOMPARE(csvOf(customerWorksTable(r.customerWorks(w.customer, day(3, 5), day(3, 5), 2))), header);
        QCOMPARE(csvOf(customerWorksTable(r.customerWorks(w.customer, day(4, 12), day(4, 12), 2))),
                 QString(header + lines({"parts,3,2026-04-12,2,اجهزة-موبايل-سامسونج-جالاكسي,الشاشة لا تعمل,0,1,شاشة,,1,20,",
                                 "works,3,2026-04-12,2,اجهزة-موبايل-سامسونج-جالاكسي,الشاشة لا تعمل,0,,,,,,"})));
        QVERIFY_THROWS_EXCEPTION(UserError, r.customerWorks(Guid::zero(), day(3, 1), day(3, 1), 3));
    }

    // The model's path: root category first; the walk ends at a category without a tree
    // row and at a loop in the tree.
    void materialPaths() {
        CardWorld w;
        const Guid a = test::addCategoryUnder(w.db, 40, QStringLiteral("أ"), Guid::zero());
        const Guid b = test::addCategoryUnder(w.db, 41, QStringLiteral("ب"), a);
        w.db.exec(QStringLiteral("UPDATE TreeView SET parentGuid = ? WHERE CatGuidGuid = ?"), {b, a});  // a loop
        const Guid loose = test::insertReturningGuid(
            w.db, QStringLiteral("INSERT INTO Category00(cnum, nnum, cname) VALUES('50', 50, 'حر')"), {});
        const auto inLoop = test::addMaterialIn(w.db, QStringLiteral("801"), QStringLiteral("م1"), b);
        const auto inLoose = test::addMaterialIn(w.db, QStringLiteral("802"), QStringLiteral("م2"), loose);
        const QHash<Guid, QString> paths =
            WorkshopReports(w.db).materialPaths({w.model.guid, inLoop.guid, inLoose.guid, Guid::zero()});
        QCOMPARE(paths.value(w.model.guid), QStringLiteral("اجهزة-موبايل-سامسونج-جالاكسي"));
        QCOMPARE(paths.value(inLoop.guid), QStringLiteral("أ-ب-م1"));
        QCOMPARE(paths.value(inLoose.guid), QStringLiteral("حر-م2"));
        QCOMPARE(paths.value(Guid::zero()), QString());
    }

    // The count of each material fitted on the cards received in the period.
    void partExpenses_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("material");  // 0 all, else the part's number
        QTest::addColumn<QString>("csv");
        QTest::newRow("march") << day(3, 1) << day(3, 31) << 0
                               << lines({"matname,amount", "بطارية,4", "شاشة,2", "سماعة,1"});
        QTest::newRow("april") << day(4, 1) << day(4, 30) << 0 << lines({"matname,amount", "شاشة,1"});
        QTest::newRow("one material") << day(3, 1) << day(3, 31) << 1 << lines({"matname,amount", "بطارية,4"});
        QTest::newRow("one material at 0") << day(4, 1) << day(4, 30) << 3 << lines({"matname,amount", "سماعة,0"});
        QTest::newRow("nothing") << day(5, 1) << day(5, 31) << 0 << lines({"matname,amount"});
    }
    void partExpenses() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, material);
        QFETCH(QString, csv);
        Workshop w;
        const QList<Guid> parts{w.part1.guid, w.part2.guid, w.part3.guid};
        const PartExpenses data = WorkshopReports(w.db).partExpenses(
            from, to, material ? std::optional<Guid>(parts[material - 1]) : std::nullopt);
        WorkshopReportTable t = partExpensesTable(data);
        for (qsizetype i = 0; i < t.rows.size(); ++i) QCOMPARE(t.rows[i].takeFirst(), data.rows[i].material.text());
        t.header.removeFirst();
        QCOMPARE(csvOf(t), csv);
    }

    // The example billed in the period: sales 99, the parts at Price1 18, no expenses,
    // wages 40, profit 41. The open card 2 and the unbilled card 4 (delivery dates in
    // the period) bring neither sales nor wages.
    void profit_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("row");
        QTest::newRow("march") << day(3, 1) << day(3, 31) << QStringLiteral("99,18,0,40,41");
        QTest::newRow("the delivery day") << day(3, 5) << day(3, 5) << QStringLiteral("99,18,0,40,41");
        QTest::newRow("april") << day(4, 1) << day(4, 30) << QStringLiteral("0,0,0,0,0");
    }
    void profit() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, row);
        Workshop w;
        QCOMPARE(csvOf(workshopProfitTable(WorkshopReports(w.db).profit(from, to))),
                 QString(QStringLiteral("sales,cost,expenses,wages,profit\n") + row + u'\n'));
    }

    // Sundry expenses of the period and a rounding at a half.
    void profitWithExpenses() {
        Workshop w;
        w.db.exec(QStringLiteral("INSERT INTO Sundres_Pay00(snum, amount, sdate) VALUES(1, 0.4995, ?)"), {day(3, 9)});
        const WorkshopProfit p = WorkshopReports(w.db).profit(day(3, 1), day(3, 31));
        QCOMPARE(p.expenses, 0.5);  // 0.4995 taken to three decimals, half to even
        QCOMPARE(p.profit, 40.5);
    }

    // The command line: the CSV of each report, refusals, and the PDFs read back.
    void commandLine() {
        Workshop w;
        QTemporaryDir dir;
        const QString customer = w.customer.text();
        test::CliRun r = report(w, {QStringLiteral("workshop-profit"), QStringLiteral("--from"), QStringLiteral("2026-03-01"),
                        QStringLiteral("--to"), QStringLiteral("2026-03-31"), QStringLiteral("--csv"), QStringLiteral("-")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("sales,cost,expenses,wages,profit\n99,18,0,40,41\n"));
        r = report(w, {QStringLiteral("cards-by-state"), QStringLiteral("--state"), QStringLiteral("1"),
                    QStringLiteral("--csv"), QStringLiteral("-")});
        QCOMPARE(r.out, lines({"num,customer,mdate", "2,سامر,2026-03-10"}));

        // Refused: the message, a non-zero exit, no file.
        const QString refusedFile = dir.filePath(QStringLiteral("refused.csv"));
        struct Refusal {
            QStringList args;
            QString message;
        };
        const QList<Refusal> refusals{
            {{QStringLiteral("cards-by-state"), QStringLiteral("--state"), QStringLiteral("7")},
             workshop_texts::badState()},
            {{QStringLiteral("customer-works"), QStringLiteral("--state"), QStringLiteral("3")},
             workshop_texts::enterCustomer()},
            {{QStringLiteral("technician-dues"), QStringLiteral("--from"), QStringLiteral("2026-04-01"),
              QStringLiteral("--to"), QStringLiteral("2026-03-01")},
             workshop_texts::periodReversed()},
            {{QStringLiteral("part-expenses"), QStringLiteral("--material"), w.customer.text()},
             QStringLiteral("المادة غير موجودة")}};
        for (const Refusal& f : refusals) {
            r = report(w, f.args + QStringList{QStringLiteral("--csv"), refusedFile});
            QVERIFY2(r.code != 0, qPrintable(f.args.join(u' ')));
            QVERIFY2(r.err.contains(f.message), qPrintable(r.err));
            QVERIFY(!QFile::exists(refusedFile));
        }

        // The five printed forms.
        struct Printed {
            QStringList args;
            QStringList texts;  // each on some line of the PDF
            int pages;
        };
        const QStringList march{QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--to"),
                                QStringLiteral("2026-03-31")};
        const QList<Printed> prints{
            {{QStringLiteral("cards-by-state"), QStringLiteral("--state"), QStringLiteral("3")},
             {QStringLiteral("مسلم"), QStringLiteral("تم التسليم"), QStringLiteral("ليلى")},
             1},
            {QStringList{QStringLiteral("technician-dues")} + march,
             {QStringLiteral("استحقاقات الفنيين"), QStringLiteral("المبلغ المترتب"), QStringLiteral("22.5")},
             1},
            {QStringList{QStringLiteral("customer-works"), QStringLiteral("--customer"), customer,
                         QStringLiteral("--state"), QStringLiteral("3")} +
                 march,
             {QStringLiteral("القطع المستبدلة للزبون"), QStringLiteral("السعر الافرادي"),
              QStringLiteral("الاعمال المنجزة للزبون"), QStringLiteral("تبديل شاشة"), QStringLiteral("جالاكسي")},
             2},
            {QStringList{QStringLiteral("part-expenses")} + march,
             {QStringLiteral("مصاريف قطع الصيانة"), QStringLiteral("عدد القطع المستهلكة"), QStringLiteral("بطارية")},
             1},
            {QStringList{QStringLiteral("workshop-profit")} + march,
             {QStringLiteral("اجور الفنيين"), QStringLiteral("قيمة الارباح"), QStringLiteral("41")},
             1}};
        for (const Printed& p : prints) {
            const QString pdf = dir.filePath(p.args.first() + QStringLiteral(".pdf"));
            r = report(w, p.args + QStringList{QStringLiteral("--pdf"), pdf});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QCOMPARE(test::pdfPageCount(pdf), p.pages);
            const QStringList text = test::pdfLines(pdf);
            for (const QString& t : p.texts)
                QVERIFY2(!test::lineWith(text, t).isEmpty(), qPrintable(QString(p.args.first() + u' ' + t)));
            if (!qEnvironmentVariableIsEmpty("TAVRIX_KEEP_PDF"))
                QFile::copy(pdf, QDir(qEnvironmentVariable("TAVRIX_KEEP_PDF")).filePath(QString(p.args.first() + u".pdf")));
        }
        // The customer's works: the parts on the first page, the works on the second.
        const QString works = dir.filePath(QStringLiteral("customer-works.pdf"));
        QVERIFY(!test::lineWith(test::pdfPageLines(works, 1), QStringLiteral("بطارية")).isEmpty());
        QVERIFY(test::lineWith(test::pdfPageLines(works, 1), QStringLiteral("خالد")).isEmpty());
        QVERIFY(!test::lineWith(test::pdfPageLines(works, 2), QStringLiteral("خالد")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWorkshopReports)
#include "tst_workshopreports.moc"
