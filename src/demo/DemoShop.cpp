#include "demo/DemoShop.h"

#include "catalogue/Counterparties.h"
#include "catalogue/DepotsCurrencies.h"
#include "catalogue/MaterialTree.h"
#include "catalogue/Materials.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "demo/DemoNames.h"
#include "accounts/PaymentStore.h"
#include "core/Users.h"
#include "trading/InvoiceStore.h"
#include "trading/InvoiceTotals.h"
#include "trading/StockQuantity.h"
#include "trading/TransferStore.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace tavrix::demo {

namespace {

// Documents and catalogue entries written per unit of work. On SQLite large units keep
// the index pages a unit touches in the page cache until it commits once, and each
// commit writes every page the unit changed (random keys touch most index pages). On
// PostgreSQL the server plans a unit's statements from what committed units left in
// its statistics, so a long unit over fast-growing tables runs on plans made for
// small ones (100 000 lines: 64 s in units of 2 000, 82 s in units of 10 000).
int unitSize(const Database& db) { return db.engine() == Engine::Sqlite ? 10000 : 2000; }
// Progress is told this often within a unit.
constexpr int kProgressStep = 1000;
// SQLite's page cache while the demo is built (KiB, as PRAGMA cache_size takes it):
// 1 GiB holds the whole million-line shop (about 640 MB), so an insert at a random key
// never waits for a page to come back from the file. Given back when the build ends.
constexpr int kBuildCacheKiB = 1048576;
// One sales line in this many is priced in the reference currency.
constexpr int kForeignLineEvery = 150;

struct DemoMaterial {
    Guid guid;
    std::array<Guid, 3> units;
    std::array<QString, 3> unitNames;
    std::array<double, 3> factors;   // base units in one unit
    std::array<double, 3> purchase;  // price per unit
    std::array<double, 3> retail;
    std::vector<double> stock;  // what the demo believes is on hand per depot, in base units
};

double money(double value) { return std::round(value / 25.0) * 25.0; }

constexpr double kDollarRate = 14500;

class Builder {
public:
    Builder(Database& db, const Guid& user, const DemoSize& size, const Progress& progress)
        : m_db(db), m_user(user), m_size(size), m_progress(progress), m_rng(size.seed) {}

    DemoSummary run() {
        refuseFilledDatabase();
        const CacheWhileBuilding cache(m_db);
        if (const auto user = UserStore(m_db).find(m_user)) m_payer = *user;
        shopAndCurrencies();
        depots();
        categories();
        materials();
        counterparties();
        documents();
        transfers();
        return m_summary;
    }

private:
    // A unit of the build: its saves nest in it without savepoints of their own (a
    // savepoint per document costs more than the document on a server), and it keeps
    // or drops all of them together.
    template <typename Work>
    void unit(Work&& work) {
        writeTransaction(m_db, std::forward<Work>(work), Transaction::Nesting::Shared);
    }

    void report(const QString& stage, qint64 done, qint64 total) {
        if (m_progress) m_progress(stage, done, total);
    }

    void refuseFilledDatabase() {
        const bool filled =
            m_db.scalar(QStringLiteral("SELECT 1 FROM mat00 LIMIT 1")).isValid() ||
            m_db.scalar(QStringLiteral("SELECT 1 FROM Au00 LIMIT 1")).isValid();
        if (filled)
            throw UserError(QCoreApplication::translate(
                "Demo", "قاعدة البيانات ليست فارغة: البيانات التجريبية تملأ قاعدة بيانات جديدة فقط"));
    }

    void shopAndCurrencies() {
        unit([&] {
            catalogue::StoreAddressStore(m_db).save(
                {QStringLiteral("محلات النور للمواد الغذائية"),
                 QStringLiteral("دمشق - الحميدية - بناء 12 - هاتف 011 2212345"),
                 QStringLiteral("شكرا لزيارتكم"), QStringLiteral("البضاعة المباعة لا ترد ولا تبدل")});
            catalogue::CurrencyStore(m_db).save(
                {{1, QStringLiteral("دولار أمريكي"), QString::number(kDollarRate), {}},
                 {2, QStringLiteral("ليرة سورية"), QStringLiteral("1"), {}},
                 {3, QStringLiteral("يورو"), QStringLiteral("15800"), {}}});
        });
        for (const catalogue::CurrencyRow& c : catalogue::CurrencyStore(m_db).list())
            if (c.row == 1) m_dollar = c.guid;
    }

    void depots() {
        static const QStringList names = {"المستودع الرئيسي", "مستودع الصالة", "مستودع الفرع",
                                          "مستودع المرفأ", "مستودع الأمانات"};
        unit([&] {
            catalogue::DepotStore store(m_db);
            for (int i = 0; i < m_size.depots; ++i) {
                catalogue::DepotDraft d = store.newDraft();
                d.name = i < names.size() ? names[i] : QStringLiteral("مستودع %1").arg(i + 1);
                m_depots << store.save(d);
            }
        });
    }

    void categories() {
        unit([&] {
            catalogue::MaterialTreeStore tree(m_db);
            QHash<QString, Guid> parents;
            int id = 1;
            for (const GoodsFamily& family : goodsFamilies()) {
                if (!parents.contains(family.parent)) {
                    const Guid top = tree.addCategory({Guid::zero(), 1, id++, 0});
                    tree.renameCategory(top, family.parent);
                    parents.insert(family.parent, top);
                    ++m_summary.categories;
                }
                const Guid leaf = tree.addCategory({parents.value(family.parent), 2, id++, 0});
                tree.renameCategory(leaf, family.category);
                m_leaves << leaf;
                ++m_summary.categories;
            }
        });
    }

    void materials() {
        catalogue::MaterialStore store(m_db);
        // Every card starts from the same defaults: asked for once.
        m_materialDefaults = store.newDraft();
        const auto& families = goodsFamilies();
        for (int start = 0; start < m_size.materials; start += m_unit) {
            unit([&] {
                for (int i = start; i < std::min(m_size.materials, start + m_unit); ++i) {
                    m_materials << material(store, families, i);
                    if ((i + 1) % kProgressStep == 0) report(QStringLiteral("materials"), i + 1, m_size.materials);
                }
            });
            report(QStringLiteral("materials"), std::min(m_size.materials, start + m_unit),
                   m_size.materials);
        }
        m_summary.materials = int(m_materials.size());
    }

    DemoMaterial material(catalogue::MaterialStore& store, const QList<GoodsFamily>& families, int i) {
        const int f = int(m_rng.bounded(int(families.size())));
        const GoodsFamily& family = families[f];
        const QString& product = family.products[m_rng.bounded(int(family.products.size()))];
        const QString name = product + u' ' + brands()[m_rng.bounded(int(brands().size()))] + u' ' +
                             sizes()[m_rng.bounded(int(sizes().size()))];
        const int pack = family.packMin + int(m_rng.bounded(family.packMax - family.packMin + 1));
        const int packsPerCarton = 2 + int(m_rng.bounded(5));
        const double piece = money(family.priceMin + m_rng.bounded(family.priceMax - family.priceMin));

        DemoMaterial m;
        m.stock.assign(size_t(m_depots.size()), 0.0);
        m.unitNames = {family.unit1, family.unit2, QStringLiteral("كرتونة")};
        m.factors = {1.0, double(pack), double(pack * packsPerCarton)};
        for (int u = 0; u < 3; ++u) {
            m.purchase[u] = money(piece * m.factors[u] * (u == 0 ? 1.0 : 0.97));
            m.retail[u] = money(m.purchase[u] * 1.18);
        }

        catalogue::MaterialDraft d = m_materialDefaults;
        d.number = QString::number(i + 1);
        d.name = name;
        d.category = m_leaves[f];
        d.validity = QDate::currentDate().addYears(1 + int(m_rng.bounded(2)));
        d.unitNames = m.unitNames;
        d.factor2 = formatNumber(m.factors[1]);
        d.factor3 = formatNumber(m.factors[2]);
        for (int u = 0; u < 3; ++u) {
            d.purchasePrices[u] = formatNumber(m.purchase[u]);
            d.halfWholesalePrices[u] = formatNumber(money(m.purchase[u] * 1.08));
            d.retailPrices[u] = formatNumber(m.retail[u]);
        }
        if (m_rng.bounded(5) == 0) {  // some materials carry stock limits
            d.minLimit = QString::number(pack * 2);
            d.maxLimit = QString::number(pack * packsPerCarton * 8);
        }
        d.defaultUnit = m_rng.bounded(4) == 0 ? 2 : 1;
        catalogue::BarcodeLine piece1;
        piece1.row = 1;
        piece1.code = ean13(QStringLiteral("621%1").arg(i + 1, 9, 10, QLatin1Char('0')));
        d.barcodes << piece1;
        m.guid = store.save(d);
        const QList<catalogue::MaterialUnit> units = store.units(m.guid);
        for (const catalogue::MaterialUnit& u : units)
            if (u.index >= 1 && u.index <= 3) m.units[u.index - 1] = u.guid;
        return m;
    }

    void counterparties() {
        unit([&] {
            catalogue::CounterpartyStore store(m_db);
            auto add = [&](catalogue::CounterpartyKind kind, const QString& name) {
                catalogue::CounterpartyDraft d = store.newDraft(kind);
                d.name = name;
                d.address = address(m_rng);
                d.mobile = mobileNumber(m_rng);
                return store.save(d);
            };
            for (int i = 0; i < m_size.suppliers; ++i)
                m_suppliers << add(catalogue::CounterpartyKind::Supplier, companyName(m_rng));
            for (int i = 0; i < m_size.customers; ++i)
                m_customers << add(catalogue::CounterpartyKind::Customer,
                                   m_rng.bounded(3) == 0 ? companyName(m_rng) : personName(m_rng));
        });
        m_summary.counterparties = int(m_suppliers.size() + m_customers.size());
    }

    // The year's documents in date order: one opening-stock document on the first day,
    // then purchases, sales, returns and orders, with purchases keeping ahead of sales.
    void documents() {
        const QDate first = QDate::currentDate().addDays(-364);
        const int total = m_size.documents;
        if (total == 0) return;
        InvoiceStore invoices(m_db);
        unit([&] { openingStock(invoices, first); });
        int purchaseNumber = 0, saleNumber = 0;
        for (int start = 1; start < total; start += m_unit) {
            unit([&] {
                // The unit's lines count in the kept stock sums once, at its end.
                KeptSumTriggersOff sums(m_db);
                QList<Guid> written;
                for (int n = start; n < std::min(total, start + m_unit); ++n) {
                    const QDate date = first.addDays(int(qint64(n) * 364 / total));
                    const int roll = int(m_rng.bounded(100));
                    DocumentKind kind;
                    if (roll < 5) kind = DocumentKind::SalesOrder;
                    else if (roll < 7) kind = DocumentKind::PurchaseOrder;
                    else if (roll < 11) kind = DocumentKind::SalesReturn;
                    else if (roll < 13) kind = DocumentKind::PurchaseReturn;
                    else if (roll < 38) kind = DocumentKind::PurchaseInvoice;
                    else kind = DocumentKind::SalesInvoice;
                    const int side = sideOf(kind);
                    const QString number = QString::number(side == 0 ? ++purchaseNumber : ++saleNumber);
                    written << (isOrder(kind) ? order(invoices, kind, date, number)
                                              : invoice(invoices, kind, date, number));
                    if (n % kProgressStep == 0) report(QStringLiteral("documents"), n, total);
                }
                sums.addDocuments(written);
            });
            report(QStringLiteral("documents"), std::min(total, start + m_unit), total);
        }
    }

    // The goods on the shelves when the books were opened: a share of the materials,
    // a few cartons each, in the main depot and now and then in another.
    void openingStock(InvoiceStore& store, const QDate& date) {
        InvoiceDraft d;
        d.kind = DocumentKind::OpeningStock;
        d.date = d.orderDate = d.validDate = date;
        d.depot = m_depots.first();
        const qsizetype count = std::min<qsizetype>(
            m_materials.size(), std::max(m_size.linesPerDocument, m_size.documents * m_size.linesPerDocument / 20));
        for (qsizetype i = 0; i < count; ++i) {
            DemoMaterial& m = m_materials[i];
            InvoiceLine l;
            l.row = int(i + 1);
            l.material = m.guid;
            l.unit = m.units[2];
            l.amount = 1 + m_rng.bounded(4);
            l.price = m.purchase[2];
            int depot = 0;
            if (i % 3 == 2 && m_depots.size() > 1) {
                depot = 1 + int(i / 3 % (m_depots.size() - 1));
                l.depot = m_depots[depot];
            }
            m.stock[depot] += l.amount * m.factors[2];
            d.lines << l;
        }
        store.save(d, m_user);
        ++m_summary.documents;
        m_summary.lines += d.lines.size();
        report(QStringLiteral("documents"), 1, m_size.documents);
    }

    // A material for a line: sales and purchase returns take the best stocked of several
    // in the document's depot, purchases restock the worst stocked of a few.
    DemoMaterial& pickMaterial(bool goodsIn, int depot) {
        DemoMaterial* best = nullptr;
        for (int tries = 0; tries < (goodsIn ? 3 : 8); ++tries) {
            DemoMaterial* m = &m_materials[m_rng.bounded(int(m_materials.size()))];
            if (!best || (goodsIn ? m->stock[depot] < best->stock[depot] : m->stock[depot] > best->stock[depot]))
                best = m;
        }
        return *best;
    }

    // `movesStock`: the document moves the goods (the demo's own estimate follows it).
    QList<InvoiceLine> lines(DocumentKind kind, int depot, bool movesStock = true) {
        QList<InvoiceLine> out;
        const bool goodsIn = sideOf(kind) == 0;
        const bool purchase = kind == DocumentKind::PurchaseInvoice || kind == DocumentKind::PurchaseOrder;
        const bool atPurchasePrice = purchase || kind == DocumentKind::PurchaseReturn;
        const int count = std::max(1, m_size.linesPerDocument);
        for (int r = 1; r <= count; ++r) {
            DemoMaterial& m = pickMaterial(goodsIn, depot);
            const int roll = int(m_rng.bounded(10));
            int u = purchase ? (roll < 5 ? 2 : roll < 8 ? 1 : 0) : (roll < 7 ? 0 : roll < 9 ? 1 : 2);
            const double amount = 1 + m_rng.bounded(purchase ? 12 : 4);
            if (!goodsIn)  // no more than is on hand, where a smaller unit allows it
                while (u > 0 && amount * m.factors[u] > m.stock[depot]) --u;
            InvoiceLine l;
            l.row = r;
            l.material = m.guid;
            l.unit = m.units[u];
            l.amount = amount;
            l.price = atPurchasePrice ? m.purchase[u] : m.retail[u];
            if (kind == DocumentKind::SalesInvoice && m_rng.bounded(12) == 0) l.discount = 5;
            if (kind == DocumentKind::SalesInvoice && !m_dollar.isNull() && m_rng.bounded(kForeignLineEvery) == 0) {
                // Priced in dollars at the day's rate.
                l.currency = m_dollar;
                l.rate = kDollarRate;
                l.price = std::round(l.price / kDollarRate * 100) / 100;
            }
            if (purchase && m_rng.bounded(10) == 0) l.gift = 1;
            int lineDepot = depot;
            if (purchase && m_depots.size() > 1 && m_rng.bounded(15) == 0) {
                lineDepot = int(m_rng.bounded(int(m_depots.size())));
                l.depot = m_depots[lineDepot];
            }
            const double base = amount * m.factors[u] + l.gift;
            if (movesStock) m.stock[lineDepot] += goodsIn ? base : -base;
            out << l;
        }
        return out;
    }

    Guid invoice(InvoiceStore& store, DocumentKind kind, const QDate& date, const QString& number) {
        InvoiceDraft d;
        d.kind = kind;
        d.number = number;
        d.date = d.orderDate = d.validDate = date;
        // Most trade goes through the main depot.
        const int depot = m_rng.bounded(10) < 7 ? 0 : int(m_rng.bounded(int(m_depots.size())));
        d.depot = m_depots[depot];
        switch (kind) {
            case DocumentKind::PurchaseInvoice:
                d.counterparty = m_suppliers[m_rng.bounded(int(m_suppliers.size()))];
                d.payment = m_rng.bounded(10) < 7 ? 1 : 0;
                break;
            case DocumentKind::SalesInvoice:
                d.counterparty = m_customers[m_rng.bounded(int(m_customers.size()))];
                d.payment = m_rng.bounded(10) < 4 ? 1 : 0;
                if (m_rng.bounded(20) == 0) d.discountPercent = 2;
                break;
            default:
                d.counterparty = *reservedCounterparty(kind);
                break;
        }
        d.notes = QStringLiteral("14500");  // the reference currency's rate of the day
        d.lines = lines(kind, depot);
        const Guid saved = store.save(d, m_user).guid;
        ++m_summary.documents;
        m_summary.lines += d.lines.size();
        if (d.payment == 1 && m_rng.bounded(3) != 0) payment(kind, d, date);
        return saved;
    }

    // Depot transfers through the year, one for every hundred documents: goods on hand
    // in the main depot sent to another one, now and then some sent back.
    void transfers() {
        const int total = m_depots.size() > 1 ? m_size.documents / 100 : 0;
        if (total == 0) return;
        const QDate first = QDate::currentDate().addDays(-364);
        TransferStore store(m_db);
        for (int start = 0; start < total; start += m_unit) {
            unit([&] {
                for (int n = start; n < std::min(total, start + m_unit); ++n) {
                    const int other = 1 + int(m_rng.bounded(int(m_depots.size()) - 1));
                    const bool back = m_rng.bounded(5) == 0;
                    const int from = back ? other : 0, to = back ? 0 : other;
                    TransferDraft d;
                    d.source = m_depots[from];
                    d.destination = m_depots[to];
                    d.date = first.addDays(int(qint64(n) * 364 / total));
                    for (int r = 1, count = 1 + int(m_rng.bounded(5)); r <= count; ++r) {
                        DemoMaterial& m = pickMaterial(false, from);
                        int u = int(m_rng.bounded(2));
                        const double amount = 1 + m_rng.bounded(6);
                        while (u > 0 && amount * m.factors[u] > m.stock[from]) --u;
                        m.stock[from] -= amount * m.factors[u];
                        m.stock[to] += amount * m.factors[u];
                        d.lines << TransferLine{{}, r, m.guid, m.units[u], QString::number(amount), {}};
                    }
                    store.save(d, m_user);
                    ++m_summary.transfers;
                }
            });
            report(QStringLiteral("transfers"), std::min(total, start + m_unit), total);
        }
    }

    // Orders go through the order window's save and move no stock; every second order of
    // a side is then converted into an invoice, as the goods arrive or leave.
    Guid order(InvoiceStore& store, DocumentKind kind, const QDate& date, const QString& number) {
        InvoiceDraft d;
        d.kind = kind;
        d.number = number;
        d.date = d.orderDate = d.validDate = date;
        const int depot = m_rng.bounded(10) < 7 ? 0 : int(m_rng.bounded(int(m_depots.size())));
        d.depot = m_depots[depot];
        d.counterparty = sideOf(kind) == 0 ? m_suppliers[m_rng.bounded(int(m_suppliers.size()))]
                                           : m_customers[m_rng.bounded(int(m_customers.size()))];
        const bool convert = ++m_ordersOfSide[sideOf(kind)] % 2 == 0;
        d.lines = lines(kind, depot, convert);
        const SavedInvoice saved = store.save(d, m_user);
        if (convert) store.convertOrder(saved.guid, m_user);
        ++m_summary.documents;
        m_summary.lines += d.lines.size();
        return saved.guid;
    }

    // A payment towards a credit invoice, some days after it, through the payment
    // window's save.
    void payment(DocumentKind kind, const InvoiceDraft& d, const QDate& date) {
        double value = 0;
        for (const InvoiceLine& l : d.lines)
            value += lineNet(LineFigures{l.amount, l.price, l.rate, l.discount});
        const bool fromCustomer = kind == DocumentKind::SalesInvoice;
        const double paid = money(value * (0.3 + m_rng.bounded(70) / 100.0));
        PaymentStore(m_db).add(d.counterparty, QString::number(paid, 'f', 0),
                               std::min(QDate::currentDate(), date.addDays(3 + int(m_rng.bounded(40)))),
                               fromCustomer ? QStringLiteral("دفعة على الحساب") : QStringLiteral("تسديد للمورد"),
                               m_payer);
        ++m_summary.payments;
    }

    // A larger SQLite page cache for the build, the connection's own one afterwards.
    class CacheWhileBuilding {
    public:
        explicit CacheWhileBuilding(Database& db) : m_db(db) {
            if (db.engine() != Engine::Sqlite) return;
            m_before = db.scalar(QStringLiteral("PRAGMA cache_size"));
            db.execDirect(QStringLiteral("PRAGMA cache_size = -%1").arg(kBuildCacheKiB));
        }
        ~CacheWhileBuilding() {
            if (m_before.isValid())
                m_db.execDirect(QStringLiteral("PRAGMA cache_size = %1").arg(m_before.toLongLong()));
        }
        CacheWhileBuilding(const CacheWhileBuilding&) = delete;
        CacheWhileBuilding& operator=(const CacheWhileBuilding&) = delete;

    private:
        Database& m_db;
        QVariant m_before;
    };

    Database& m_db;
    Guid m_user;
    DemoSize m_size;
    const Progress& m_progress;
    QRandomGenerator m_rng;
    DemoSummary m_summary;
    QList<Guid> m_depots, m_leaves, m_suppliers, m_customers;
    QList<DemoMaterial> m_materials;
    catalogue::MaterialDraft m_materialDefaults;
    const int m_unit = unitSize(m_db);
    int m_ordersOfSide[2] = {0, 0};
    User m_payer;
    Guid m_dollar;
};

}  // namespace

DemoSummary buildDemoShop(Database& db, const Guid& user, const DemoSize& size, const Progress& progress) {
    if (size.materials < 1 || size.depots < 1 || size.customers < 1 || size.suppliers < 1 ||
        size.documents < 0 || size.linesPerDocument < 1)
        throw UserError(QCoreApplication::translate(
            "Demo", "أعداد البيانات التجريبية يجب ان تكون اكبر من الصفر"));
    return Builder(db, user, size, progress).run();
}

}  // namespace tavrix::demo
