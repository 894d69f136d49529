/*
 * Fills a database with a demo repair workshop. In one write transaction it reuses the existing
 * customers (or adds 60) and the first depot (or adds one), then adds technicians, works, a device
 * category tree with model materials and faults per kind, 60 spare parts and a wages material. It
 * then writes the requested number of repair cards in batches of kCardBatch, each batch in its own
 * transaction. Every third card is saved through CardStore as delivered and billed, and the rest
 * are written directly as open cards. One seeded generator makes every random choice, and the
 * counts gathered in the summary are returned.
 */
#include "demo/DemoWorkshop.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "demo/DemoNames.h"
#include "maintenance/CardStore.h"
#include "maintenance/OpenCards.h"
#include "trading/DocumentKind.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace tavrix::demo {

namespace {

// Cards written per unit of work.
constexpr int kCardBatch = 250;

// Moves the query to its first row and reads column 0 as a Guid; with no row it returns a
// default-constructed Guid.
Guid keyOf(QSqlQuery& q) {
    if (!q.next()) return {};
    return Guid::fromText(q.value(0).toString());
}

// The lists filled by counterparties and catalogue (customers, technicians, works, devices, parts)
// are what draftFor picks from by random index, so both must run before cards.
class WorkshopBuilder {
public:
    WorkshopBuilder(Database& db, const Guid& user, int cards, std::uint32_t seed, const Progress& progress)
        : m_db(db), m_user(user), m_cards(cards), m_rng(seed), m_progress(progress) {}

    // The catalogue and counterparties commit together in one unit of work; the cards follow in
    // their own batched transactions.
    DemoWorkshopSummary run() {
        writeTransaction(m_db, [&] {
            counterparties();
            catalogue();
        });
        cards();
        return m_summary;
    }

private:
    // Appending RETURNING guid yields the new row's key from the same statement, with no second
    // lookup.
    Guid insert(const QString& sql, const QVariantList& params) {
        QSqlQuery q = m_db.exec(sql + QStringLiteral(" RETURNING guid"), params);
        return keyOf(q);
    }

    // The category takes the next nnum, stored both as the number and as its text in cnum. Its
    // tree node takes TreeView's next num for both num and id, with ParentId fixed at -1. Root
    // categories pass Guid::zero() and level 0.
    Guid category(const QString& name, const Guid& parent, int level) {
        const int n = m_db.nextNumber(QStringLiteral("Category00"), QStringLiteral("nnum"));
        const Guid c = insert(QStringLiteral("INSERT INTO Category00(cnum, nnum, cname) VALUES(?, ?, ?)"),
                              {QString::number(n), n, name});
        const int t = m_db.nextNumber(QStringLiteral("TreeView"), QStringLiteral("num"));
        m_db.exec(QStringLiteral("INSERT INTO TreeView(CatGuidGuid, parentGuid, levl, num, id, ParentId, TypeNode) "
                                 "VALUES(?, ?, ?, ?, ?, -1, 0)"),
                  {c, parent, level, t, t});
        return c;
    }

    // Numbers run on from m_materialNumber; for example 42 becomes 43 and "WS00043". Every
    // material gets the same fixed unit and CBVirt 1.
    Guid material(const QString& name, const Guid& cat, double cost, double price) {
        ++m_materialNumber;
        return insert(QStringLiteral("INSERT INTO mat00(matnum, matname, catguid, unit1, price1, salp, CBVirt) "
                                     "VALUES(?, ?, ?, ?, ?, ?, 1)"),
                      {QStringLiteral("WS%1").arg(m_materialNumber, 5, 10, QLatin1Char('0')), name, cat,
                       QStringLiteral("قطعة"), cost, price});
    }

    // Only customers flagged Customer = 1 are reused, in nnum order. When there are none, 60 are
    // added with consecutive numbers from the next nnum, the number also stored as text in num.
    void counterparties() {
        for (QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid FROM Customer00 WHERE Customer = 1 ORDER BY nnum"));
             q.next();)
            m_customers << Guid::fromText(q.value(0).toString());
        if (m_customers.isEmpty()) {
            const int first = m_db.nextNumber(QStringLiteral("Customer00"), QStringLiteral("nnum"));
            for (int i = 0; i < 60; ++i)
                m_customers << insert(QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname, mob) "
                                                     "VALUES(1, ?, ?, ?, ?)"),
                                      {QString::number(first + i), first + i, personName(m_rng), mobileNumber(m_rng)});
        }
        QSqlQuery d = m_db.exec(QStringLiteral("SELECT guid FROM Depot00 ORDER BY nnum LIMIT 1"));
        m_depot = keyOf(d);
        // Finishing the depot query releases it before the possible insert below.
        d.finish();
        if (m_depot.isNull())
            m_depot = insert(QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES('1', 1, ?)"),
                             {QStringLiteral("المستودع الرئيسي")});
    }

    void catalogue() {
        // Material numbers "WS…" follow the count of materials, so a second workshop's differ.
        m_materialNumber = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM mat00")).toInt();
        // Technicians and works straight into their tables, numbered after what is there.
        const QStringList technicians{QStringLiteral("احمد الحلبي"), QStringLiteral("خالد منصور"),
                                      QStringLiteral("سامر يوسف"),  QStringLiteral("مازن العلي"),
                                      QStringLiteral("رامي حداد"),  QStringLiteral("فادي سليمان"),
                                      QStringLiteral("باسل خوري"),  QStringLiteral("وسيم ديب")};
        // Technicians take consecutive fnum values, and each mobile number is 933000000 plus its
        // fnum.
        int fnum = m_db.nextNumber(QStringLiteral("Fanie_Table00"), QStringLiteral("fnum"));
        for (const QString& name : technicians) {
            m_technicians << insert(QStringLiteral("INSERT INTO Fanie_Table00(fnum, fname, mob, Address) VALUES(?, ?, ?, ?)"),
                                    {fnum, name, 933000000 + fnum, address(m_rng)});
            ++fnum;
        }
        const QStringList works{QStringLiteral("تبديل شاشة"),    QStringLiteral("تبديل بطارية"), QStringLiteral("فحص عام"),
                                QStringLiteral("تنظيف من الرطوبة"), QStringLiteral("تبديل منفذ شحن"),
                                QStringLiteral("تحديث النظام"),   QStringLiteral("فك وتركيب"),    QStringLiteral("لحام قطعة"),
                                QStringLiteral("تبديل سماعة"),    QStringLiteral("تبديل كاميرا"),  QStringLiteral("برمجة"),
                                QStringLiteral("تبديل زر"),       QStringLiteral("تبديل غطاء"),    QStringLiteral("صيانة لوحة"),
                                QStringLiteral("نقل بيانات")};
        int wnum = m_db.nextNumber(QStringLiteral("Work_Table00"), QStringLiteral("wnum"));
        for (const QString& name : works)
            m_works << insert(QStringLiteral("INSERT INTO Work_Table00(wnum, wname, notes) VALUES(?, ?, '')"), {wnum++, name});

        // Devices: kinds, brands under each kind, models (materials) under each brand,
        // and the faults of each kind.
        const Guid devices = category(QStringLiteral("اجهزة الصيانة"), Guid::zero(), 0);
        const QStringList kinds{QStringLiteral("موبايل"), QStringLiteral("حاسب محمول"), QStringLiteral("تابلت"),
                                QStringLiteral("شاشة تلفاز"), QStringLiteral("طابعة"), QStringLiteral("ساعة ذكية")};
        const QStringList brandNames{QStringLiteral("سامسونج"), QStringLiteral("ابل"), QStringLiteral("هواوي"),
                                     QStringLiteral("لينوفو")};
        const QStringList faults{QStringLiteral("لا يعمل"), QStringLiteral("شاشة مكسورة"), QStringLiteral("لا يشحن"),
                                 QStringLiteral("دخول ماء"), QStringLiteral("صوت منخفض")};
        // Problem numbers run on across all kinds. Each fault row is tied to its kind's category
        // through MatGuid.
        int problemNumber = m_db.nextNumber(QStringLiteral("Problem00"), QStringLiteral("num"));
        // 6 kinds, 4 brands and 3 models give 72 model materials, all with zero cost and price,
        // and 30 faults.
        for (const QString& kind : kinds) {
            Device d;
            d.kind = category(kind, devices, 1);
            for (const QString& brand : brandNames) {
                const Guid b = category(kind + u' ' + brand, d.kind, 2);
                for (int m = 1; m <= 3; ++m)
                    d.models << Model{b, material(QStringLiteral("%1 %2 موديل %3").arg(kind, brand).arg(m), b, 0, 0)};
            }
            for (const QString& fault : faults)
                d.faults << insert(QStringLiteral("INSERT INTO Problem00(num, MatGuid, NotesS, NotesL) VALUES(?, ?, ?, ?)"),
                                   {problemNumber++, d.kind, fault, QString(kind + QStringLiteral(": ") + fault)});
            m_devices << d;
            m_summary.faults += faults.size();
        }
        m_partsCategory = category(QStringLiteral("قطع الصيانة"), Guid::zero(), 0);
        const QStringList partNames{QStringLiteral("شاشة"), QStringLiteral("بطارية"), QStringLiteral("منفذ شحن"),
                                    QStringLiteral("سماعة"), QStringLiteral("كاميرا"), QStringLiteral("غطاء خلفي"),
                                    QStringLiteral("زر تشغيل"), QStringLiteral("ذاكرة"), QStringLiteral("لوحة مفاتيح"),
                                    QStringLiteral("مروحة")};
        // The 60 parts cycle through the 10 names. Cost is a whole number from 2 to 61 and price
        // is 1.5 times it, e.g. cost 10 gives price 15. The price is kept in Part so card lines
        // can use it.
        for (int i = 0; i < 60; ++i) {
            const double cost = 2 + m_rng.bounded(60);
            m_parts << Part{material(QStringLiteral("%1 قطعة %2").arg(partNames[i % partNames.size()]).arg(i + 1),
                                     m_partsCategory, cost, cost * 1.5),
                            cost * 1.5};
        }
        // The wages material sits at the root (zero category) and is passed to every card as its
        // wages account.
        m_wages = material(QStringLiteral("اجور الصيانة"), Guid::zero(), 0, 0);
        m_summary.technicians = m_technicians.size();
        m_summary.works = m_works.size();
    }

    // Picks a device kind, then a model and a fault of that same kind, so brand, model and problem
    // always match the device.
    CardDraft draftFor(int i) {
        const Device& device = m_devices[m_rng.bounded(int(m_devices.size()))];
        const Model& model = device.models[m_rng.bounded(int(device.models.size()))];
        CardDraft d;
        d.customer = m_customers[m_rng.bounded(int(m_customers.size()))];
        d.device = device.kind;
        d.brand = model.brand;
        d.model = model.guid;
        d.problem = device.faults[m_rng.bounded(int(device.faults.size()))];
        d.depot = m_depot;
        d.partsCategory = m_partsCategory;
        d.wagesAccount = m_wages;
        // Received over the last year, older cards first.
        const QDate today = QDate::currentDate();
        // Card i of m_cards lands at i/m_cards of the way through the year. With 1000 cards, card
        // 500 gets today minus 183 days. The qint64 keeps i*365 from overflowing, and max(1, …)
        // avoids dividing by zero.
        d.fromDate = today.addDays(-365 + int(qint64(i) * 365 / std::max(1, m_cards)));
        // Hours 9 to 17 and any minute, so 9:00 to 17:59.
        d.time = QTime(9 + m_rng.bounded(9), m_rng.bounded(60));
        // Due 2 to 5 days after receipt. Delivery is up to 3 days later still, but capped at today
        // so recent cards are not dated in the future.
        d.toDate = d.fromDate.addDays(2 + m_rng.bounded(4));
        d.deliveryDate = std::min(today, d.toDate.addDays(m_rng.bounded(4)));
        // About one card in four gets payment 1.
        d.payment = m_rng.bounded(4) == 0 ? 1 : 0;
        // Profit is 0, 5, 10, 15 or 20. About one card in three gets a discount of 0 to 4, the
        // rest 0.
        d.profit = QString::number(5 * m_rng.bounded(5));
        d.discount = QString::number(m_rng.bounded(3) == 0 ? m_rng.bounded(5) : 0);
        // Each card has 1 to 4 part lines and 1 to 4 work lines, each numbered from 1.
        const int partCount = 1 + m_rng.bounded(4), workCount = 1 + m_rng.bounded(4);
        for (int p = 0; p < partCount; ++p) {
            const Part& part = m_parts[m_rng.bounded(int(m_parts.size()))];
            CardPartLine l;
            l.material = part.guid;
            l.amount = QString::number(1 + m_rng.bounded(2));
            l.price = formatNumber(part.price);
            l.num = p + 1;
            d.parts << l;
        }
        for (int w = 0; w < workCount; ++w) {
            CardWorkLine l;
            l.technician = m_technicians[m_rng.bounded(int(m_technicians.size()))];
            l.work = m_works[m_rng.bounded(int(m_works.size()))];
            // Wages run from 5 to 40 in steps of 5.
            l.wage = QString::number(5 * (1 + m_rng.bounded(8)));
            l.num = w + 1;
            d.works << l;
        }
        return d;
    }

    // An open card written directly: header, parts and works.
    void writeOpen(const CardDraft& d, int num) {
        // The row takes the discount, total, profit and per-line amount, price and wage from
        // CardStore::figures rather than the draft's text fields. guidBill is set to the
        // unbilled-card marker.
        const CardFigures f = CardStore::figures(d);
        QSqlQuery& card = m_db.kept(QStringLiteral(
            "INSERT INTO Conserving00(MatGuid, GuidProblem, GuidCoustomer, TypeP, FromDate, todate, WorkStat, Disc, "
            "TAmount, depguid, notes, fdate, wings, devguid, markguid, HTime, Serials, SubAmount, CHClose, Num, "
            "guidBill) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, '', 0, 0, ?, ?) RETURNING guid"));
        m_db.run(card, {d.model, d.problem, d.customer, d.payment, d.fromDate, d.toDate, d.workStat, f.discount,
                        f.totals.total, d.depot, d.deliveryDate, f.profit, d.device, d.brand,
                        QDateTime(d.fromDate, d.time), num, reserved::unbilledCard()});
        // The key is read before finish() resets the kept statement for the next card.
        const Guid key = keyOf(card);
        card.finish();
        QSqlQuery& part = m_db.kept(
            QStringLiteral("INSERT INTO ConvPart00(matguid, pguid, amount, price, num) VALUES(?, ?, ?, ?, ?)"));
        for (qsizetype i = 0; i < d.parts.size(); ++i)
            m_db.run(part, {d.parts[i].material, key, f.parts[i].amount, f.parts[i].price, d.parts[i].num});
        QSqlQuery& work = m_db.kept(QStringLiteral(
            "INSERT INTO Charges00(GuidFane, pguid, GuidWork, amount, notes, num) VALUES(?, ?, ?, ?, '', ?)"));
        for (qsizetype i = 0; i < d.works.size(); ++i)
            m_db.run(work, {d.works[i].technician, key, d.works[i].work, f.wages[i], d.works[i].num});
    }

    void cards() {
        CardStore store(m_db);
        // Open cards are numbered first + i from the number read once before any card is written.
        const int first = store.nextNumber();
        for (int done = 0; done < m_cards;) {
            const int end = std::min(m_cards, done + kCardBatch);
            writeTransaction(m_db, [&] {
                for (int i = done; i < end; ++i) {
                    CardDraft d = draftFor(i);
                    m_summary.lines += d.parts.size() + d.works.size();
                    // Every third card is delivered, closed and billed; the others are
                    // finished, under repair or waiting.
                    if (i % 3 == 0) {
                        d.workStat = int(CardState::Delivered);
                        d.close = true;
                        store.save(d, m_user);
                        ++m_summary.billed;
                    } else {
                        // Cards not on a multiple of three get states 0, 1 or 2 in runs: i = 1 and
                        // 2 give 0, 4 and 5 give 1, 7 and 8 give 2, then the cycle repeats.
                        d.workStat = (i / 3) % 3;
                        writeOpen(d, first + i);
                    }
                }
            });
            // Progress is reported after each batch commits, so its done count matches what is
            // stored.
            done = end;
            m_summary.cards = done;
            if (m_progress) m_progress(QStringLiteral("repair cards"), done, m_cards);
        }
    }

    // A model material together with the brand category it sits under.
    struct Model {
        Guid brand, guid;
    };
    struct Device {
        Guid kind;
        QList<Model> models;
        QList<Guid> faults;
    };
    // price is the part's sale price, used on card lines.
    struct Part {
        Guid guid;
        double price = 0;
    };

    Database& m_db;
    Guid m_user;
    int m_cards;
    QRandomGenerator m_rng;
    // Held by reference, so the Progress passed in must outlive the builder; buildDemoWorkshop
    // keeps the builder inside its own call.
    const Progress& m_progress;
    DemoWorkshopSummary m_summary;
    QList<Guid> m_customers, m_technicians, m_works;
    QList<Device> m_devices;
    QList<Part> m_parts;
    Guid m_depot, m_partsCategory, m_wages;
    int m_materialNumber = 0;
};

}  // namespace

// Builds a workshop builder for this call, runs it and returns its summary.
DemoWorkshopSummary buildDemoWorkshop(Database& db, const Guid& user, int cards, std::uint32_t seed,
                                      const Progress& progress) {
    return WorkshopBuilder(db, user, cards, seed, progress).run();
}

}  // namespace tavrix::demo
