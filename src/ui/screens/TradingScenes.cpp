#include "core/Numbers.h"
#include "core/TextFiles.h"
#include "trading/InvoiceStore.h"
#include "trading/TransferStore.h"
#include "ui/screens/Scenes.h"
#include "ui/trading/InvoiceGrid.h"
#include "ui/trading/TRecForm.h"
#include "ui/trading/TTrans_Form.h"
#include "ui/trading/TTalabeaForm.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrix::ui::screens {

namespace {

// A small shop to show invoices of: materials with three units, depots, a customer,
// a supplier, two currencies and the quick-access buttons.
struct DemoShop {
    QList<Guid> materials;  // with their units: [material, u1, u2, u3] per entry
    QHash<Guid, QList<Guid>> units;
    Guid depot, depot2, customer, supplier, dollar;
};

Guid returning(Database& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q = db.exec(sql + QStringLiteral(" RETURNING guid"), params);
    q.next();
    return Guid::fromText(q.value(0).toString());
}

DemoShop& demoShop(Session& s) {
    static DemoShop shop;
    if (!shop.materials.isEmpty()) return shop;
    Database& db = *s.db;
    const struct {
        const char* number;
        const char* name;
        double price1, salp;
        int maxm, minm;
    } items[] = {
        {"6291041500213", "سكر ابيض ناعم", 9.5, 11, 0, 0},  {"6281007023415", "رز بسمتي هندي", 14, 16.25, 0, 0},
        {"6223001360025", "زيت دوار الشمس", 21, 24.5, 200, 20}, {"6297000211015", "شاي اخضر", 6, 7.75, 0, 0},
        {"6281073210019", "حليب مجفف كامل الدسم", 32, 36, 50, 10}, {"5449000000996", "مشروب غازي", 1.25, 1.5, 0, 0},
        {"6291100140120", "معكرونة", 2.5, 3, 0, 0},
    };
    for (const auto& it : items) {
        QSqlQuery q = db.exec(
            QStringLiteral("INSERT INTO mat00(matnum, matname, unit1, unit2, unit3, fact2, fact3, price1, price2, "
                           "price3, salp, salp2, salp3, CBVirt, maxm, minm) VALUES(?, ?, ?, ?, ?, 12, 48, ?, ?, ?, "
                           "?, ?, ?, 1, ?, ?) RETURNING guid, u1guid, u2guid, u3guid"),
            {QString::fromUtf8(it.number), QString::fromUtf8(it.name), QStringLiteral("قطعة"),
             QStringLiteral("علبة"), QStringLiteral("كرتونة"), it.price1, it.price1 * 12, it.price1 * 48, it.salp,
             it.salp * 12, it.salp * 48, it.maxm, it.minm});
        q.next();
        const Guid m = Guid::fromText(q.value(0).toString());
        shop.materials << m;
        shop.units[m] = {Guid::fromText(q.value(1).toString()), Guid::fromText(q.value(2).toString()),
                         Guid::fromText(q.value(3).toString())};
        db.exec(QStringLiteral("INSERT INTO Food_Buttun_Table(num, BName, BCaption, mattguid, SenderForm) "
                               "VALUES(?, ?, ?, ?, '-1')"),
                {int(shop.materials.size()), QString::fromUtf8(it.name), QString::fromUtf8(it.name), m});
    }
    shop.depot = returning(db, QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES('1', 1, ?)"),
                           {QStringLiteral("المستودع الرئيسي")});
    shop.depot2 = returning(db, QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES('2', 2, ?)"),
                            {QStringLiteral("مستودع الميناء")});
    shop.customer = returning(db, QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname) VALUES(1, '7', 7, ?)"),
                              {QStringLiteral("محلات النور التجارية")});
    shop.supplier = returning(db, QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname) VALUES(0, '3', 3, ?)"),
                              {QStringLiteral("شركة الامل للتوزيع")});
    db.exec(QStringLiteral("INSERT INTO Currency00(num, curname, BalLEB) VALUES(1, ?, 1)"), {QStringLiteral("ليرة")});
    shop.dollar = returning(db, QStringLiteral("INSERT INTO Currency00(num, curname, BalLEB) VALUES(2, ?, 1500)"),
                            {QStringLiteral("دولار")});
    return shop;
}

InvoiceLine demoLine(DemoShop& shop, int material, int unit, double amount, double price, int gift = 0) {
    InvoiceLine l;
    l.material = shop.materials[material];
    l.unit = shop.units[l.material][unit - 1];
    l.amount = amount;
    l.price = price;
    l.gift = gift;
    return l;
}

// The invoice window inside a plain frame, which the screenshot program may close
// without the window's close confirmation.
std::unique_ptr<QWidget> framed(std::unique_ptr<TRecForm> form) {
    auto frame = std::make_unique<QWidget>();
    frame->setLayoutDirection(Qt::RightToLeft);
    frame->setWindowTitle(form->windowTitle());
    frame->resize(form->size());
    form->setParent(frame.get(), Qt::Widget);
    form->move(0, 0);
    frame->show();  // shows the window anew: what the scene does to it comes after
    QTest::qWait(20);
    form.release();
    return frame;
}

// A message drawn on top of the window, as the user sees it.
void addMessage(QWidget* frame, const QString& text, MessageKind kind) {
    auto* box = new MessageBox(text, kind, MessageButton::Ok, frame);
    box->setParent(frame, Qt::Widget);
    box->adjustSize();
    box->setAutoFillBackground(true);
    box->setStyleSheet(QStringLiteral("tavrix--ui--MessageBox { border: 1px solid #5a6b7d; }"));
    box->move((frame->width() - box->width()) / 2, (frame->height() - box->height()) / 3);
    box->setVisible(true);
}

// A saved document of the kind, loaded in its window.
std::unique_ptr<QWidget> invoiceScene(Session& s, DocumentKind kind, bool sale, bool openingStock, ReturnKind ret) {
    DemoShop& shop = demoShop(s);
    InvoiceDraft d;
    d.kind = kind;
    d.counterparty = sideOf(kind) == 0 ? shop.supplier : shop.customer;
    d.depot = shop.depot;
    d.payment = kind == DocumentKind::SalesInvoice ? 1 : 0;
    d.notes = QStringLiteral("1500");
    d.discountPercent = kind == DocumentKind::SalesInvoice || kind == DocumentKind::PurchaseInvoice ? 5 : 0;
    d.discountAmount = kind == DocumentKind::SalesInvoice ? 2.5 : 0;
    const int side = sideOf(kind);
    d.lines = {demoLine(shop, 0, 1, 10, side == 0 ? 9.5 : 11), demoLine(shop, 1, 2, 2, side == 0 ? 168 : 195, 1),
               demoLine(shop, 2, 3, 1, side == 0 ? 1008 : 1176), demoLine(shop, 3, 1, 24, side == 0 ? 6 : 7.75)};
    InvoiceLine dollarLine = demoLine(shop, 4, 1, 3, 10);
    dollarLine.currency = shop.dollar;
    dollarLine.rate = 1500;
    dollarLine.discount = 10;
    dollarLine.depot = shop.depot2;
    if (kind == DocumentKind::PurchaseInvoice || kind == DocumentKind::OpeningStock)
        dollarLine.validity = QDate(2027, 6, 30);
    d.lines << dollarLine;
    for (int i = 0; i < d.lines.size(); ++i) d.lines[i].row = i + 1;
    if (kind == DocumentKind::OpeningStock) {
        // One opening stock per shop: show the existing one.
        InvoiceStore store(*s.db);
        if (!store.navigate(kind, NavigationMove::First)) store.save(d, s.userGuid());
    } else {
        InvoiceStore(*s.db).save(d, s.userGuid());
    }
    WindowModes modes;
    modes.side = sale ? DocumentSide::Sale : DocumentSide::Purchase;
    modes.openingStock = openingStock;
    modes.returnKind = ret;
    auto w = std::make_unique<TRecForm>(s, modes);
    w->setMaintenancePanelShown(true);
    TRecForm* form = w.get();
    auto frame = framed(std::move(w));
    if (kind != DocumentKind::OpeningStock) form->navigate(NavigationMove::Last);
    return frame;
}

// A saved order of the side loaded in the order window; a sales order with the
// customer and depot of Default.txt (CH1 ticked).
std::unique_ptr<QWidget> orderScene(Session& s, DocumentKind kind) {
    DemoShop& shop = demoShop(s);
    const bool sale = kind == DocumentKind::SalesOrder;
    InvoiceDraft d;
    d.kind = kind;
    d.counterparty = sale ? shop.customer : shop.supplier;
    d.depot = shop.depot;
    d.payment = sale ? 1 : 0;
    d.discountPercent = 5;
    d.discountAmount = sale ? 2.5 : 0;
    d.notes = sale ? QStringLiteral("تسليم يوم الخميس") : QStringLiteral("طلبية الشهر");
    d.lines = {demoLine(shop, 0, 2, 5, sale ? 132 : 114), demoLine(shop, 1, 1, 40, sale ? 16.25 : 14, 2),
               demoLine(shop, 3, 3, 1, sale ? 372 : 288), demoLine(shop, 6, 1, 120, sale ? 3 : 2.5)};
    d.lines[1].discount = 5;
    d.lines[2].depot = shop.depot2;
    if (!sale) d.lines[2].validity = QDate(2027, 3, 31);
    for (int i = 0; i < d.lines.size(); ++i) d.lines[i].row = i + 1;
    InvoiceStore(*s.db).save(d, s.userGuid());
    if (sale)
        writeTextLines(s.home.filePath(QStringLiteral("Default.txt")),
                       {shop.customer.text(), QStringLiteral("7_محلات النور التجارية"), shop.depot.text(),
                        QStringLiteral("1_المستودع الرئيسي")});
    auto w = std::make_unique<TTalabeaForm>(s, WindowModes::forCommand(sale ? u"N51" : u"N50"));
    TRecForm* form = w.get();
    auto frame = framed(std::move(w));
    form->navigate(NavigationMove::Last);
    return frame;
}

}  // namespace

void addTradingScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TTalabeaForm_PurchaseOrder"),
                      [](Session& s) { return orderScene(s, DocumentKind::PurchaseOrder); }});
    scenes.push_back({QStringLiteral("TTalabeaForm_SalesOrder"),
                      [](Session& s) { return orderScene(s, DocumentKind::SalesOrder); }});
    // A new sales order typed by scanning, with the notice of a material out of stock.
    scenes.push_back({QStringLiteral("TTalabeaForm_Warning"), [](Session& s) {
                          DemoShop& shop = demoShop(s);
                          QFile::remove(s.home.filePath(QStringLiteral("Default.txt")));
                          auto w = std::make_unique<TTalabeaForm>(s, WindowModes::forCommand(u"N51"));
                          TRecForm* form = w.get();
                          auto frame = framed(std::move(w));
                          form->findChild<LookupField*>(QStringLiteral("TSupName"))
                              ->setChoice(QStringLiteral("7_محلات النور التجارية"), shop.customer);
                          form->findChild<LookupField*>(QStringLiteral("TDepName"))
                              ->setChoice(QStringLiteral("1_المستودع الرئيسي"), shop.depot);
                          InvoiceGrid* grid = form->grid();
                          InvoiceLines& lines = grid->lines();
                          for (const char* code : {"6291041500213", "6291041500213", "6297000211015", "6281073210019"}) {
                              const int row = lines.firstEmptyRow();
                              lines.setCell(row, line_col::Name, QString::fromLatin1(code));
                              grid->entry().enterText(lines, row, grid->options);
                          }
                          form->recomputeTotal();
                          const QString notice = grid->entry().orderEntryMessage(lines.material(3), shop.depot);
                          if (!notice.isEmpty()) {
                              // The platform's notice, drawn over the window as the user sees it.
                              auto* box = new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(),
                                                          notice, QMessageBox::Ok, frame.get());
                              box->setParent(frame.get(), Qt::Widget);
                              box->adjustSize();
                              box->setAutoFillBackground(true);
                              box->setStyleSheet(QStringLiteral("QMessageBox { border: 1px solid #5a6b7d; }"));
                              box->move((frame->width() - box->width()) / 2, (frame->height() - box->height()) / 3);
                              box->setVisible(true);
                          }
                          return frame;
                      }});
    scenes.push_back({QStringLiteral("TRecForm_Purchase"), [](Session& s) {
                          return invoiceScene(s, DocumentKind::PurchaseInvoice, false, false, ReturnKind::None);
                      }});
    scenes.push_back({QStringLiteral("TRecForm_Sale"), [](Session& s) {
                          return invoiceScene(s, DocumentKind::SalesInvoice, true, false, ReturnKind::None);
                      }});
    scenes.push_back({QStringLiteral("TRecForm_SalesReturn"), [](Session& s) {
                          return invoiceScene(s, DocumentKind::SalesReturn, false, false, ReturnKind::SalesReturn);
                      }});
    scenes.push_back({QStringLiteral("TRecForm_PurchaseReturn"), [](Session& s) {
                          return invoiceScene(s, DocumentKind::PurchaseReturn, true, false, ReturnKind::PurchaseReturn);
                      }});
    scenes.push_back({QStringLiteral("TRecForm_OpeningStock"), [](Session& s) {
                          return invoiceScene(s, DocumentKind::OpeningStock, false, true, ReturnKind::None);
                      }});
    // A new sales invoice typed by scanning, with the stock warning of a line.
    scenes.push_back({QStringLiteral("TRecForm_Warning"), [](Session& s) {
                          DemoShop& shop = demoShop(s);
                          WindowModes modes;
                          modes.side = DocumentSide::Sale;
                          auto w = std::make_unique<TRecForm>(s, modes);
                          w->setAlertsShown(true);
                          TRecForm* form = w.get();
                          auto frame = framed(std::move(w));
                          InvoiceGrid* grid = form->grid();
                          InvoiceLines& lines = grid->lines();
                          for (const char* code : {"6291041500213", "6291041500213", "6281073210019", "5449000000996"}) {
                              const int row = lines.firstEmptyRow();
                              lines.setCell(row, line_col::Name, QString::fromLatin1(code));
                              grid->entry().enterText(lines, row, grid->options);
                          }
                          Q_UNUSED(shop);
                          form->recomputeTotal();
                          const QStringList warnings = grid->entry().stockWarnings(
                              lines.material(2), lines.depotOr(2, shop.depot));
                          if (!warnings.isEmpty()) addMessage(frame.get(), warnings.first(), MessageKind::Custom);
                          return frame;
                      }});
    // A stored transfer with several lines, loaded.
    scenes.push_back({QStringLiteral("TTrans_Form"), [](Session& s) -> std::unique_ptr<QWidget> {
                          DemoShop& shop = demoShop(s);
                          TransferDraft d;
                          d.source = shop.depot;
                          d.destination = shop.depot2;
                          d.notes = QStringLiteral("تزويد مستودع الميناء لموسم الصيف");
                          const struct {
                              int material, unit;
                              const char* amount;
                              const char* notes;
                          } lines[] = {{0, 2, "5", "على دفعتين"}, {2, 1, "24", ""}, {4, 3, "2", "للفرع الجديد"},
                                       {5, 2, "12.5", ""}, {1, 1, "40", ""}};
                          int num = 0;
                          for (const auto& l : lines) {
                              const Guid m = shop.materials[l.material];
                              d.lines << TransferLine{{}, ++num, m, shop.units[m][l.unit - 1],
                                                      QString::fromLatin1(l.amount), QString::fromUtf8(l.notes)};
                          }
                          const Guid user = UserStore(*s.db).list().value(0).guid;
                          TransferStore(*s.db).save(d, user);
                          auto w = std::make_unique<TTrans_Form>(s, WindowModes{});
                          w->show();
                          w->navigate(NavigationMove::Last);
                          return w;
                      }});
    // A sales invoice with the quick-access panel open.
    scenes.push_back({QStringLiteral("TRecForm_QuickAccess"), [](Session& s) -> std::unique_ptr<QWidget> {
                          demoShop(s);
                          WindowModes modes;
                          modes.side = DocumentSide::Sale;
                          auto w = std::make_unique<TRecForm>(s, modes);
                          TRecForm* form = w.get();
                          auto frame = framed(std::move(w));
                          form->findChild<QToolButton*>(QStringLiteral("tefxSpeedButton9"))->click();
                          QTest::qWait(50);
                          const auto buttons = form->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^PanelButton")));
                          for (int i : {0, 2, 2, 4})
                              if (i < buttons.size()) buttons[i]->click();
                          return frame;
                      }});
}

}  // namespace tavrix::ui::screens
