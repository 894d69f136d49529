// The repair workshop on the benchmark shop: closing a card of 20 parts and 5 works
// (card, lines, billing invoice in one unit of work), and refilling the card's customer
// and part drop lists with the shop at 50 000 customers.
#include "core/Database.h"
#include "core/Transaction.h"
#include "core/Users.h"
#include "maintenance/CardStore.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace tavrix::bench {

namespace {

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

Guid key(QSqlQuery q) {
    q.next();
    return Guid::fromText(q.value(0).toString());
}

}  // namespace

void benchWorkshop(Database& db, const QString& engine) {
    const User user = UserStore(db).list().first();
    // The shop grows to 50 000 customers; the workshop's catalogue is small.
    Guid customer, device, brand, model, problem, depot, parts, wages;
    QList<Guid> partKeys, technicians;
    writeTransaction(db, [&] {
        const int have = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Customer00 WHERE Customer = 1")).toInt();
        QSqlQuery add = db.prepare(QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname, mob) "
                                                  "VALUES(1, ?, ?, ?, ?)"));
        for (int i = have; i < 50000; ++i)
            db.run(add, {QString::number(700000 + i), 700000 + i, QStringLiteral("زبون ورشة %1").arg(i),
                         QStringLiteral("09%1").arg(i, 8, 10, QLatin1Char('0'))});
        customer = key(db.exec(QStringLiteral("SELECT guid FROM Customer00 WHERE Customer = 1 LIMIT 1")));
        depot = key(db.exec(QStringLiteral("SELECT guid FROM Depot00 LIMIT 1")));
        auto category = [&](const QString& name, const Guid& parent) {
            const Guid c = key(db.exec(QStringLiteral("INSERT INTO Category00(cname) VALUES(?) RETURNING guid"), {name}));
            db.exec(QStringLiteral("INSERT INTO TreeView(CatGuidGuid, parentGuid, levl, num, id, ParentId) "
                                   "VALUES(?, ?, 1, 0, 0, -1)"),
                    {c, parent});
            return c;
        };
        auto material = [&](const QString& name, const Guid& cat) {
            return key(db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, catguid, unit1, salp, CBVirt) "
                                              "VALUES(?, ?, ?, ?, 5, 1) RETURNING guid"),
                               {QString(QStringLiteral("W") + name), name, cat, QStringLiteral("قطعة")}));
        };
        const Guid devices = category(QStringLiteral("اجهزة الورشة"), Guid::zero());
        device = category(QStringLiteral("موبايل"), devices);
        brand = category(QStringLiteral("ماركة"), device);
        model = material(QStringLiteral("موديل"), brand);
        problem = key(db.exec(QStringLiteral("INSERT INTO Problem00(num, MatGuid, NotesS) VALUES(1, ?, ?) RETURNING guid"),
                              {device, QStringLiteral("عطل")}));
        parts = category(QStringLiteral("قطع الورشة"), Guid::zero());
        for (int i = 0; i < 20; ++i) partKeys << material(QStringLiteral("قطعة %1").arg(i), parts);
        wages = material(QStringLiteral("اجور"), Guid::zero());
        for (int i = 0; i < 5; ++i)
            technicians << key(db.exec(QStringLiteral("INSERT INTO Fanie_Table00(fnum, fname) VALUES(?, ?) RETURNING guid"),
                                       {i + 1, QStringLiteral("فني %1").arg(i)}));
    });
    const Guid work = key(db.exec(QStringLiteral("INSERT INTO Work_Table00(wnum, wname) VALUES(1, ?) RETURNING guid"),
                                  {QStringLiteral("عمل")}));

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
    for (const Guid& p : partKeys) {
        CardPartLine l;
        l.material = p;
        l.amount = QStringLiteral("2");
        l.price = QStringLiteral("7.5");
        d.parts << l;
    }
    for (const Guid& t : technicians) {
        CardWorkLine l;
        l.technician = t;
        l.work = work;
        l.wage = QStringLiteral("12");
        d.works << l;
    }
    QList<Guid> open;
    for (int i = 0; i < 5; ++i) open << store.save(d, user.guid).guid;
    const double close = medianOf(5, [&] {
        CardDraft c = d;
        c.guid = open.takeFirst();
        c = store.load(c.guid)->draft;
        c.partsCategory = parts;
        c.wagesAccount = wages;
        c.close = true;
        store.save(c, user.guid);
    });
    auto customers = card_lookups::customers(db);
    auto partLookup = card_lookups::parts(db, [&] { return parts; });
    const double customerRefill = medianOf(21, [&] { customers(QStringLiteral("زبون ورشة 12")); });
    const double partRefill = medianOf(21, [&] { partLookup(QStringLiteral("قطعة 1")); });
    std::printf("workshop-bench engine=%s close_card_20_parts_5_works_ms=%.1f customer_refill_ms=%.1f "
                "part_refill_ms=%.1f\n",
                qPrintable(engine), close, customerRefill, partRefill);
    std::fflush(stdout);
}

}  // namespace tavrix::bench
