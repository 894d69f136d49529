#include "restaurant/RestaurantPosting.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "manufacturing/BillsOfMaterials.h"
#include "restaurant/FoodBills.h"
#include "trading/InvoiceStore.h"
#include "trading/InvoiceTotals.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace tavrix::restaurant {

namespace posting_text {
namespace {
QString tr(const char* text) { return QCoreApplication::translate("RestaurantPosting", text); }
}  // namespace
QString question() { return tr("هل تريد ترحيل إلى المحاسبة؟"); }
QString noProfitMaterial() { return tr("يجب تحديد حساب ارباح التصنيع من الاعدادات"); }
QString nothingToPost() { return tr("لايوجد فواتير للترحيل"); }
QString noDepotOne() { return tr("لا يوجد مستودع رقمه 1"); }
QString missingMaterial(int bill) { return tr("مادة غير موجودة في الفاتورة رقم %1").arg(bill); }
QString failed() { return tr("حدث خطأ اثناء عملية الترحيل"); }
}  // namespace posting_text

namespace {

Guid guidOf(const QVariant& v) { return Guid::fromText(v.toString()); }

// Bills marked per statement: well inside every engine's limit of bound values.
constexpr int kMarkChunk = 500;

struct TakenBill {
    int num = 0;
    double discount = 0;
};

}  // namespace

QList<PostingLine> postingLines(const QList<DishTotal>& plain, const QList<ManufacturedDish>& manufactured,
                                const Guid& profitMaterial) {
    QList<PostingLine> lines;
    for (const DishTotal& d : plain)
        lines << PostingLine{d.dish, d.amount, d.amount == 0 ? 0.0 : d.value / d.amount};
    double sold = 0, cost = 0;
    for (const ManufacturedDish& m : manufactured) {
        sold += m.dish.value;
        for (const ComponentLine& c : m.components) {
            lines << PostingLine{c.material, c.amount, c.price};
            // Valued as the invoice values the line, so the lines add up to the sales.
            cost += lineNet(LineFigures{c.amount, c.price});
        }
    }
    // The profit line carries what the manufactured plates brought beyond their
    // components' cost; without a manufactured dish there is nothing to carry, and a
    // line would only take a unit of the profit material out of its stock.
    if (!manufactured.isEmpty()) lines << PostingLine{profitMaterial, 1, sold - cost};
    return lines;
}

PostingResult RestaurantPosting::post(const Guid& user) {
    try {
        return writeTransaction(m_db, [&] { return write(user); });
    } catch (const DbError& e) {
        throw PostingError(e.message());
    }
}

PostingResult RestaurantPosting::write(const Guid& user) {
    // The sales side's numbers first (as every writer of documents), then the food
    // bills: a bill saved or a table closed meanwhile waits for the posting to end.
    lockDocumentNumbers(m_db, 1);
    lockFoodBills(m_db);

    const Guid profit = guidOf(m_db.scalar(QStringLiteral("SELECT winingsAcountGuid FROM Option_Table LIMIT 1")));
    if (profit.isNone() || !m_db.exec(QStringLiteral("SELECT 1 FROM mat00 WHERE guid = ?"), {profit}).next())
        throw UserError(posting_text::noProfitMaterial());

    // The bills taken, read once: every later step works on exactly these.
    QHash<Guid, TakenBill> bills;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, Num, DisAmount FROM FoodAu00 "
                                               "WHERE IsTravel = 0 AND IsOpen <> 1"));
        while (q.next()) bills.insert(guidOf(q.value(0)), TakenBill{q.value(1).toInt(), q.value(2).toDouble()});
    }
    if (bills.isEmpty()) throw UserError(posting_text::nothingToPost());

    Guid depot;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid FROM Depot00 WHERE nnum = 1 ORDER BY guid LIMIT 1"));
        if (q.next()) depot = guidOf(q.value(0));
    }
    if (depot.isNone()) throw UserError(posting_text::noDepotOne());

    // Their lines grouped by dish. The condition is the bills' own, and the lock keeps
    // it from changing; a line of any other bill would still be left out by its key.
    QHash<Guid, DishTotal> dishes;
    QSet<Guid> missing;
    {
        QSqlQuery q = m_db.exec(QStringLiteral(
            "SELECT l.ParentGuid, l.matguid, l.amount, l.price, m.guid, m.matname "
            "FROM FoodAu00 b JOIN FoodBu00 l ON l.ParentGuid = b.guid LEFT JOIN mat00 m ON m.guid = l.matguid "
            "WHERE b.IsTravel = 0 AND b.IsOpen <> 1"));
        while (q.next()) {
            const auto bill = bills.constFind(guidOf(q.value(0)));
            if (bill == bills.constEnd()) continue;
            const Guid material = guidOf(q.value(1));
            DishTotal& d = dishes[material];
            if (d.dish.isNull()) {
                d.dish = material;
                d.name = q.value(5).toString().trimmed();
                d.firstBill = bill->num;
                if (q.value(4).isNull()) missing.insert(material);
            }
            const double amount = q.value(2).toDouble();
            d.amount += amount;
            d.value += amount * q.value(3).toDouble();
            d.firstBill = std::min(d.firstBill, bill->num);
        }
    }
    auto refuseMissing = [](const QList<int>& billNumbers) {
        if (!billNumbers.isEmpty())
            throw UserError(posting_text::missingMaterial(*std::min_element(billNumbers.begin(), billNumbers.end())));
    };
    {
        QList<int> gone;
        for (const Guid& m : std::as_const(missing)) gone << dishes.value(m).firstBill;
        refuseMissing(gone);
    }

    // Every quantity has at most three decimals, so the exact sum does too; the binary
    // noise of adding (7.3999999999999995) would make the invoice refuse the line.
    for (DishTotal& d : dishes) d.amount = roundHalfEven(d.amount, 3) + 0.0;
    QList<DishTotal> ordered = dishes.values();
    std::sort(ordered.begin(), ordered.end(), [](const DishTotal& a, const DishTotal& b) {
        if (const int c = a.name.compare(b.name); c != 0) return c < 0;
        return a.dish.text() < b.dish.text();
    });

    // The manufactured dishes among them, with what their plates take.
    QSet<Guid> defined;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT DISTINCT matguid FROM BuildMat"));
        while (q.next()) defined.insert(guidOf(q.value(0)));
    }
    manufacturing::BillsOfMaterials boms(m_db);
    QList<DishTotal> plain;
    QList<ManufacturedDish> manufactured;
    QHash<Guid, double> purchasePrices;
    QSqlQuery price = m_db.prepare(QStringLiteral("SELECT price1 FROM mat00 WHERE guid = ?"));
    QList<int> gone;
    for (const DishTotal& d : std::as_const(ordered)) {
        const QList<manufacturing::ComponentNeed> needs =
            defined.contains(d.dish) ? boms.componentsFor(d.dish, d.amount) : QList<manufacturing::ComponentNeed>{};
        if (needs.isEmpty()) {
            plain << d;
            continue;
        }
        ManufacturedDish m{d, {}};
        for (const manufacturing::ComponentNeed& n : needs) {
            auto known = purchasePrices.constFind(n.material);
            if (known == purchasePrices.constEnd()) {
                m_db.run(price, {n.material});
                const bool found = price.next();
                const double p = found ? price.value(0).toDouble() : 0;
                price.finish();
                if (!found) {
                    gone << d.firstBill;
                    continue;
                }
                known = purchasePrices.insert(n.material, p);
            }
            m.components << ComponentLine{n.material, n.amount, *known};
        }
        manufactured << m;
    }
    refuseMissing(gone);

    InvoiceDraft invoice;
    invoice.kind = DocumentKind::RestaurantPosting;
    invoice.counterparty = reserved::restaurantPosting();
    invoice.depot = depot;
    invoice.orderDate = invoice.validDate = invoice.date = QDate::currentDate();
    invoice.payment = 0;
    invoice.discountPercent = 0;
    invoice.po = 0;
    invoice.notes = restaurantNote();
    double discounts = 0;
    for (const TakenBill& b : std::as_const(bills)) discounts += b.discount;
    invoice.discountAmount = discounts;
    int row = 0;
    for (const PostingLine& p : postingLines(plain, manufactured, profit)) {
        InvoiceLine l;
        l.row = ++row;
        l.material = p.material;  // unit: null, so the material's unit 1
        l.amount = p.amount;
        l.price = p.price;
        l.depot = depot;
        l.currency = Guid::zero();
        invoice.lines << l;
    }
    const SavedInvoice saved = InvoiceStore(m_db).writeGenerated(invoice, user);

    // Exactly the bills taken become posted, each once: a bill not marked here would be
    // counted in this invoice and posted again by the next one.
    const QList<Guid> keys = bills.keys();
    int marked = 0;
    for (int from = 0; from < keys.size(); from += kMarkChunk) {
        const int n = std::min<int>(kMarkChunk, int(keys.size()) - from);
        QStringList marks(n, QStringLiteral("?"));
        QVariantList params;
        for (int i = 0; i < n; ++i) params << keys[from + i];
        QSqlQuery q = m_db.exec(QStringLiteral("UPDATE FoodAu00 SET IsTravel = 1 WHERE IsTravel = 0 AND guid IN (") +
                                    marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                                params);
        marked += q.numRowsAffected();
    }
    if (marked != keys.size())
        throw DbError(QStringLiteral("%1 of %2 food bills were marked posted").arg(marked).arg(keys.size()));

    return PostingResult{saved.guid, saved.number, int(keys.size()), int(invoice.lines.size())};
}

}  // namespace tavrix::restaurant
