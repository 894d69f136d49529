/*
 * Registers the scenes of the core windows. Each entry pairs a name with a factory that takes the
 * Session, seeds whatever rows the window needs and returns the window ready to show. Both seeders
 * first check for a row they would write, and they do their writing inside writeTransaction, so
 * calling a factory again reuses the data already there. Windows that clear their fields when
 * shown are filled through afterShow, a 50 ms timer whose context is the window itself, and the
 * sign-in-over-main scene creates its child dialog the same way.
 */
#include "core/Transaction.h"
#include "ui/core/ConservingAlertBox.h"
#include "ui/core/StockAlertBox.h"
#include "ui/core/TAboutF.h"
#include "ui/core/TMainForm.h"
#include "ui/core/TPassWForm.h"
#include "ui/core/TUsers_Form.h"
#include "ui/core/TfrmDbSetup.h"
#include "ui/screens/Scenes.h"
#include "ui/widgets/DateDialog.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace tavrix::ui::screens {

namespace {

// A few materials with limits and stock, so that the stock alert box has lines:
// one above its upper limit, two below their lower limit, two within.
void seedStockAlerts(Database& db) {
    // Material 9001 is the first one the transaction below writes, so finding it skips the whole
    // seed.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM mat00 WHERE matnum = ?"),
                  {QStringLiteral("9001")}).toInt() > 0)
        return;
    writeTransaction(db, [&] {
        // Writes a bare document of the given typef, dated 1 March 2026, and returns its guid as
        // text. Here 0 is used for the purchase and 1 for the sale.
        auto document = [&](int typef) {
            QSqlQuery q = db.exec(QStringLiteral("INSERT INTO Au00(typef, num, ch, chdate) "
                                                 "VALUES(?, 1, 1, ?) RETURNING guid"),
                                  {typef, QDate(2026, 3, 1)});
            q.next();
            return q.value(0).toString();
        };
        const QString purchase = document(0), sale = document(1);
        struct Seed {
            const char* num;
            const char* name;
            int maxm, minm;
            double bought, sold;
        };
        // Each seed's bought and sold quantities go as lines on the shared purchase and sale
        // documents. For 9001 that is 20 in and 8 out against an upper limit of 10.
        const Seed seeds[] = {
            {"9001", "زيت زيتون عبوة 1 لتر", 10, 0, 20, 8},
            {"9002", "سكر ناعم كيس 5 كغ", 0, 5, 6, 3},
            {"9003", "أرز بسمتي", 0, 0, 40, 2},
            {"9004", "شاي أخضر", 20, 4, 10, 2},
            {"9005", "معكرونة قمح كامل", 30, 10, 0, 0},
        };
        for (const Seed& s : seeds) {
            // The database returns both the material's guid and its first unit's guid, and the
            // lines below need both.
            QSqlQuery q = db.exec(
                QStringLiteral("INSERT INTO mat00(matnum, mn, matname, maxm, minm, unit1, fact2, "
                               "fact3) VALUES(?, ?, ?, ?, ?, ?, 1, 1) RETURNING guid, u1guid"),
                {QString::fromLatin1(s.num), QString::fromLatin1(s.num).toInt(),
                 QString::fromUtf8(s.name), s.maxm, s.minm, QStringLiteral("قطعة")});
            q.next();
            const QString mat = q.value(0).toString(), unit = q.value(1).toString();
            for (const auto& [doc, amount] : {std::pair{purchase, s.bought}, std::pair{sale, s.sold}})
                if (amount > 0)
                    db.exec(QStringLiteral("INSERT INTO pu00(pguid, matguid, unitguid, nunit, amount) "
                                           "VALUES(?, ?, ?, ?, ?)"),
                            {doc, mat, unit, QStringLiteral("قطعة"), amount});
        }
    });
}

// Open repair cards of three customers in every state.
void seedOpenCards(Database& db) {
    // Any existing card skips the whole seed.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Conserving00")).toInt() > 0) return;
    writeTransaction(db, [&] {
        QStringList customers;
        for (const char* name : {"محمد الأحمد", "سامر خليل", "ورشة النور للإلكترونيات"}) {
            QSqlQuery q = db.exec(QStringLiteral("INSERT INTO Customer00(Customer, nnum, cname) "
                                                 "VALUES(1, ?, ?) RETURNING guid"),
                                  {int(customers.size()) + 1, QString::fromUtf8(name)});
            q.next();
            customers << q.value(0).toString();
        }
        const int states[] = {1, 2, 0, 1, 3, 2, 1};
        // Seven cards go round the three customers with i % 3. Their start dates advance one day
        // per two cards (1, 1, 2, 2, 3, 3 and 4 March), and each takes its state from the states
        // array.
        for (int i = 0; i < 7; ++i)
            db.exec(QStringLiteral("INSERT INTO Conserving00(Num, GuidCoustomer, FromDate, WorkStat) "
                                   "VALUES(?, ?, ?, ?)"),
                    {i + 1, customers[i % 3], QDate(2026, 3, 1).addDays(i / 2), states[i]});
    });
}

std::unique_ptr<TMainForm> mainForm(Session& s, bool maintenance) {
    // The maintenance option is written before seeding and before the form is constructed.
    s.options.write({{QStringLiteral("Modules/Maintenance"), maintenance ? 1 : 0}});
    seedStockAlerts(*s.db);
    if (maintenance) seedOpenCards(*s.db);
    auto w = std::make_unique<TMainForm>(s, nullptr, false);
    w->resize(1440, 900);
    // The stock alert box is always toggled, and the maintenance box only in the maintenance
    // scene, whose open cards were seeded above.
    w->stockAlertBox()->toggle();
    if (maintenance) w->maintenanceAlertBox()->toggle();
    return w;
}

// Acts on a window once it is shown (showing clears these windows' fields).
void afterShow(QWidget* w, std::function<void()> act) {
    // Because the window is the timer's context object, Qt drops the call if the window is
    // destroyed before the 50 ms pass.
    QTimer::singleShot(50, w, std::move(act));
}

std::unique_ptr<TUsers_Form> usersForm(Session& s, int page) {
    auto w = std::make_unique<TUsers_Form>(s);
    TUsers_Form* form = w.get();
    afterShow(form, [form, page] {
        // The button is clicked first, and only then is the page chosen.
        form->findChild<QPushButton*>(QStringLiteral("tefxSpeedButton3"))->click();
        form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(page);
    });
    return w;
}

}  // namespace

void addCoreScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TfrmDbSetup"), [](Session& s) {
                          auto w = std::make_unique<TfrmDbSetup>(s.options);
                          // The setup window is built from the options alone, and setProblem gives
                          // it a sample connection failure to display.
                          w->setProblem(QStringLiteral(
                              "تعذر الاتصال بمخدم قاعدة البيانات.\nconnection to server at "
                              "\"shop-server\" (10.0.0.5), port 5432 failed: Connection refused"));
                          return w;
                      }});
    scenes.push_back({QStringLiteral("MessageBox_LongText"), [](Session&) {
                          // The sentence is repeated eight times so that the box has to hold a
                          // long text.
                          return std::make_unique<MessageBox>(
                              QStringLiteral("حدث خطأ في حفظ الفاتورة تأكد من الفاتورة. ")
                                      .repeated(8) +
                                  QStringLiteral("\nرقم الفاتورة 1500"),
                              MessageKind::Error, MessageButton::Ok);
                      }});
    scenes.push_back({QStringLiteral("MessageBox_YesNo"), [](Session&) {
                          return std::make_unique<MessageBox>(
                              QStringLiteral("هل تريد بالفعل تدوير الارصدة؟"),
                              MessageKind::Confirmation, MessageButton::Yes | MessageButton::No);
                      }});
    scenes.push_back({QStringLiteral("TDone_Msg_Fm"), [](Session&) {
                          auto w = std::make_unique<DoneNotice>();
                          // This scene turns off the notice's translucent background.
                          w->setAttribute(Qt::WA_TranslucentBackground, false);
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TDateDir"),
                      [](Session&) { return std::make_unique<DateDialog>(nullptr, QDate(2026, 12, 13)); }});
    scenes.push_back({QStringLiteral("TMainForm"), [](Session& s) { return mainForm(s, false); }});
    scenes.push_back({QStringLiteral("TMainForm_Maintenance"),
                      [](Session& s) { return mainForm(s, true); }});
    scenes.push_back({QStringLiteral("TPassWForm"), [](Session& s) {
                          auto w = std::make_unique<TPassWForm>(s);
                          TPassWForm* form = w.get();
                          afterShow(form, [form] {
                              form->findChild<QLineEdit*>(QStringLiteral("EName"))->setText(QStringLiteral("admin"));
                              form->findChild<QLineEdit*>(QStringLiteral("EPass"))->setText(QStringLiteral("secret"));
                          });
                          return w;
                      }});
    // The sign-in as the program opens it: over the maximised main window, centred.
    // The whole screen is taken.
    scenes.push_back({QStringLiteral("TPassWForm_OverMain"), [](Session& s) {
                          std::unique_ptr<TMainForm> w = mainForm(s, false);
                          // Maximised (without a window manager under Xvfb: the screen's size).
                          w->setWindowState(Qt::WindowMaximized);
                          if (const QScreen* screen = QGuiApplication::primaryScreen())
                              w->resize(screen->availableGeometry().size());
                          w->setProperty(kWholeScreen, true);
                          TMainForm* main = w.get();
                          // The lambda captures the Session by reference, so the Session must
                          // outlive the timer. The sign-in dialog is parented to the main window
                          // and deletes itself when closed.
                          afterShow(main, [main, &s] {
                              auto* signIn = new TPassWForm(s, main);
                              signIn->setAttribute(Qt::WA_DeleteOnClose);
                              signIn->show();
                          });
                          return w;
                      }});
    // The page index chooses the PageControl1 tab after the button click in usersForm.
    scenes.push_back({QStringLiteral("TUsers_Form"), [](Session& s) { return usersForm(s, 0); }});
    scenes.push_back({QStringLiteral("TUsers_Form_Maintenance"),
                      [](Session& s) { return usersForm(s, 1); }});
    scenes.push_back({QStringLiteral("TAboutF"), [](Session&) { return std::make_unique<TAboutF>(); }});
}

}  // namespace tavrix::ui::screens
