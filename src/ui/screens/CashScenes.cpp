// Scenes of the cash box, sundry and supplier-customer windows and of their printed
// reports: a small shop with cash and credit invoices, payments, sundry expenses, an
// adjustment and a linked supplier and customer.
#include <QSqlQuery>
#include <tuple>

#include "accounts/CashBox.h"
#include "accounts/SundryStore.h"
#include "accounts/SupplierCustomerReport.h"
#include "core/Transaction.h"
#include "print/CashReports.h"
#include "ui/accounts/TBoxForm.h"
#include "ui/accounts/TRep_Connect_Form.h"
#include "ui/accounts/TSundres_Form.h"
#include "ui/accounts/TSundres_Pay_Form.h"
#include "ui/accounts/TUpBox_Form.h"
#include "ui/core/WindowModes.h"
#include "ui/print/ReportPreview.h"
#include "ui/screens/Scenes.h"
#include "ui/widgets/LookupField.h"

namespace tavrix::ui::screens {

namespace {

// The supplier half of the linked supplier–customer pair, which the connect and statement scenes
// look up.
struct CashShop {
    Guid supplier;
    QString supplierName;
};

// Reads the first row's column 0 as a Guid, as the single-row RETURNING inserts below need.
Guid key(QSqlQuery q) {
    q.next();
    return Guid::fromText(q.value(0).toString());
}

// Both reports cover all of March 2026, and every seeded date below falls inside it: documents on
// days 2 to 24, payments on 12 and 20, sundries on 3 to 23, adjustments on 1 and 28.
const QDate kFrom(2026, 3, 1), kTo(2026, 3, 31);

// Writes the shop once per session.
CashShop& cashShop(Session& s) {
    // The static shop keeps its supplier guid, and a non-null guid means everything below has been
    // written already, so nothing is written twice.
    static CashShop shop;
    if (!shop.supplier.isNull()) return shop;
    Database& db = *s.db;
    User user = s.user.value_or(User{});
    // This copy of the user is given every permission before it is passed to the sundry and cash
    // box stores below.
    user.permissions = Permissions::all();
    writeTransaction(db, [&] {
        // Kind 0 is used for the supplier and kind 1 for the customer. The text number and nnum
        // share one value, so the supplier is number 21.
        auto account = [&](int kind, const QString& name, int n) {
            return key(db.exec(QStringLiteral("INSERT INTO Customer00(Customer, cname, num, nnum) "
                                              "VALUES(?, ?, ?, ?) RETURNING guid"),
                               {kind, name, QString::number(n), n}));
        };
        shop.supplierName = QStringLiteral("مؤسسة الخيرات للتجارة");
        shop.supplier = account(0, shop.supplierName, 21);
        const Guid customer = account(1, QStringLiteral("مؤسسة الخيرات - حساب المبيعات"), 22);
        // This Connect_Table row links the supplier to its customer account, which gives the
        // supplier-customer statement both sides.
        db.exec(QStringLiteral("INSERT INTO Connect_Table(SupGuid, CoustGuid, num) VALUES(?, ?, 1)"),
                {shop.supplier, customer});
        // num is pre-incremented in the lambda, so the five documents are numbered 701 to 705, and
        // each number also serves as its order number.
        int num = 700;
        // Writes one document with a single line of 3 units at the given price, dated the given
        // day of March 2026.
        auto document = [&](int typef, const Guid& cguid, int typepay, double price, int day) {
            const Guid doc = key(db.exec(
                QStringLiteral("INSERT INTO Au00(typef, num, cguid, ch, typepay, bdisc, pr, chdate, "
                               "ordernum) VALUES(?, ?, ?, 1, ?, 0, 0, ?, ?) RETURNING guid"),
                {typef, ++num, cguid, typepay, QDate(2026, 3, day), QString::number(num)}));
            db.exec(QStringLiteral("INSERT INTO pu00(pguid, amount, price, bdisc, currval) "
                                   "VALUES(?, 3, ?, 0, 1)"),
                    {doc, price});
        };
        // Two purchases (typef 0) go to the supplier and three sales (typef 1) to the customer,
        // and each side mixes typepay 1 and 0.
        document(0, shop.supplier, 1, 1250.75, 2);
        document(0, shop.supplier, 0, 480, 9);
        document(1, customer, 1, 615.5, 11);
        document(1, customer, 0, 92.25, 17);
        document(1, customer, 0, 1330, 24);
        // Two payments: 1500 to the supplier on 12 March with customer flag 0, and 900 from the
        // customer on 20 March with flag 1.
        for (const auto& [who, amount, kind, day] :
             {std::tuple{shop.supplier, 1500.0, 0, 12}, std::tuple{customer, 900.0, 1, 20}})
            db.exec(QStringLiteral("INSERT INTO PayT00(pguid, amount, customer, pdate) VALUES(?, ?, ?, ?)"),
                    {who, amount, kind, QDate(2026, 3, day)});
    });
    // The sundry and cash box writes below happen after the transaction, through the stores' own
    // calls.
    SundryStore sundries(db);
    // Each new kind goes in with a null guid and 0, and the kinds are read back just after this.
    sundries.saveKinds({{Guid(), 0, QStringLiteral("كهرباء")},
                        {Guid(), 0, QStringLiteral("ماء")},
                        {Guid(), 0, QStringLiteral("ضيافة")},
                        {Guid(), 0, QStringLiteral("أجور نقل")}},
                       user);
    // Reading the kinds back gives the guids the store assigned, which the expense rows need.
    const QList<SundryKind> kinds = sundries.kinds();
    QList<SundryExpenseRow> rows;
    const char* notes[] = {"فاتورة شهر آذار", "", "ضيافة الزبائن", "نقل بضاعة من المرفأ", "", "صيانة"};
    // The six expenses cycle through the kinds with i % size, so the last two reuse the first two
    // kinds. Amounts are 25·(i+1), plus 5 on odd i: 25, 55, 75, 105, 125 and 155, dated 3, 7, 11,
    // 15, 19 and 23 March.
    for (int i = 0; i < 6; ++i) {
        SundryExpenseRow r;
        r.kind = kinds[i % kinds.size()].guid;
        r.name = kinds[i % kinds.size()].name;
        r.amount = QString::number(25 * (i + 1) + (i % 2 ? 5 : 0));
        r.date = QDate(2026, 3, 3 + i * 4);
        r.notes = QString::fromUtf8(notes[i]);
        rows << r;
    }
    sundries.saveExpenses(rows, user);
    // The cash box gets an increase of 5000 on 1 March and a decrease of 750 on 28 March.
    CashBox(db).adjust(CashAdjustment::Increase, QStringLiteral("5000"), QDate(2026, 3, 1),
                       QStringLiteral("راس مال"), user);
    CashBox(db).adjust(CashAdjustment::Decrease, QStringLiteral("750"), QDate(2026, 3, 28),
                       QString(), user);
    return shop;
}

std::unique_ptr<QWidget> previewOf(Session& s, const print::Report& report) {
    auto w = std::make_unique<ReportPreview>(s, report);
    // The window state is cleared first so that the fixed 1200×950 size below takes effect.
    w->setWindowState(Qt::WindowNoState);
    w->resize(1200, 950);
    return w;
}

}  // namespace

void addCashScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TBoxForm"), [](Session& s) {
                          cashShop(s);
                          return std::make_unique<TBoxForm>(s, WindowModes::forCommand(u"N33"));
                      }});
    scenes.push_back({QStringLiteral("TUpBox_Form"), [](Session& s) {
                          cashShop(s);
                          return std::make_unique<TUpBox_Form>(s, WindowModes::forCommand(u"N45"));
                      }});
    scenes.push_back({QStringLiteral("TSundres_Form"), [](Session& s) {
                          cashShop(s);
                          return std::make_unique<TSundres_Form>(s, WindowModes::forCommand(u"N34"));
                      }});
    scenes.push_back({QStringLiteral("TSundres_Pay_Form"), [](Session& s) {
                          cashShop(s);
                          return std::make_unique<TSundres_Pay_Form>(s, WindowModes::forCommand(u"N35"));
                      }});
    scenes.push_back({QStringLiteral("TRep_Connect_Form"), [](Session& s) {
                          cashShop(s);
                          auto w = std::make_unique<TRep_Connect_Form>(s, WindowModes::forCommand(u"N88"));
                          auto* name = w->findChild<LookupField*>(QStringLiteral("PName"));
                          // 21 is the supplier's number, and runLookup resolves it in the field
                          // the way a typed entry would.
                          name->setText(QStringLiteral("21"));
                          name->runLookup();
                          return w;
                      }});
    scenes.push_back({QStringLiteral("ReportPreview_CashBox"), [](Session& s) {
                          cashShop(s);
                          // The cash box flows between kFrom and kTo feed the printed cash box
                          // report.
                          return previewOf(s, print::cashBoxReport(CashBox(*s.db).flows(kFrom, kTo),
                                                                   kFrom, kTo));
                      }});
    scenes.push_back({QStringLiteral("ReportPreview_SupplierCustomer"), [](Session& s) {
                          CashShop& shop = cashShop(s);
                          // The statement uses both invoice kinds. The supplier's label is
                          // replaced by its number (21) and its name.
                          SupplierCustomerData d = SupplierCustomerReport(*s.db).compute(
                              shop.supplier, StatementInvoices::Both, kFrom, kTo);
                          d.supplierName = QStringLiteral("21 - ") + shop.supplierName;
                          return previewOf(s, print::supplierCustomerReport(d));
                      }});
}

}  // namespace tavrix::ui::screens
