/*
 * Dialog with two tabs that list suppliers and customers from creditBills. Each grid row holds a
 * name, a balance and the account key in a hidden column. A row's menu item, offered only on rows
 * that have a key, opens the payment command N38 for that account. When that command returns true,
 * refill reloads both lists. Switching tabs moves to and focuses the first name cell of the grid
 * shown.
 */
#include "ui/accounts/TLaterBill_Form.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QVBoxLayout>

#include "accounts/AccountStatement.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/core/WindowGate.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/EditGrid.h"

namespace tavrix::ui {

TLaterBill_Form::TLaterBill_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TLaterBill_Form"));
    setWindowTitle(tr("الفواتير الاجلة"));
    setLayoutDirection(Qt::RightToLeft);
    resize(620, 520);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("STRBayed"));
    // Each page is a plain widget holding one grid with small margins; pages are added in call
    // order, so index 0 is suppliers and index 1 is customers, which the tab handler and refill
    // rely on.
    auto page = [this](const QString& name, const QString& caption, EditGrid* grid) {
        auto* w = new QWidget(m_pages);
        w->setObjectName(name);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(grid);
        m_pages->addTab(w, caption);
    };
    m_suppliers = makeGrid(AccountKind::Supplier, QStringLiteral("STRSal"), tr("اسم المورد"));
    m_customers = makeGrid(AccountKind::Customer, QStringLiteral("STRPayed"), tr("اسم الزبون"));
    page(QStringLiteral("t1"), tr("فواتير شراء للدفع"), m_suppliers);
    page(QStringLiteral("t2"), tr("فواتير مبيع للتحصيل"), m_customers);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        EditGrid* g = index == 1 ? m_customers : m_suppliers;
        g->goTo(0, kName);
        g->setFocus();
    });

    auto* foot = makeCardFoot(this, {}, QStringLiteral("TeButton2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(foot);
    m_pages->setCurrentIndex(0);
    refill();
}

EditGrid* TLaterBill_Form::makeGrid(AccountKind kind, const QString& objectName,
                                    const QString& nameHeading) {
    GridColumn balance = GridColumn::readOnly(tr("القيمة المترتبة"), 140);
    balance.leftToRight = true;
    auto* g = new EditGrid(
        {GridColumn::readOnly(QString(), 45), GridColumn::readOnly(nameHeading, 280), balance,
         GridColumn::hiddenColumn(kind == AccountKind::Customer ? QStringLiteral("cguid")
                                                                : QStringLiteral("CGuid"))},
        kRows, this, objectName);
    g->gridModel()->setRowNumbers(true);
    g->horizontalHeader()->setMinimumSectionSize(40);
    g->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
    g->addRowMenuItem({tr("تسديد دفعات"), QStringLiteral("N1"),
                       [g](int row) { return !g->gridModel()->text(row, kGuid).isEmpty(); },
                       [this, kind](int row) { payFor(kind, row); }});
    return g;
}

void TLaterBill_Form::refill() {
    for (AccountKind kind : {AccountKind::Supplier, AccountKind::Customer}) {
        GridModel* model = grid(kind)->gridModel();
        model->clearAll();
        // Reset to kRows before loading, so the grid keeps its empty rows when loading fails
        // inside runCommand.
        model->setRowCount(kRows);
        runCommand(this, [&] {
            const QList<CreditBill> bills = creditBills(*m_session.db, kind);
            // One row more than the bills keeps a blank row below them: 1200 bills give 1201 rows,
            // while 10 bills keep 999.
            model->setRowCount(std::max<int>(kRows, int(bills.size()) + 1));
            for (int r = 0; r < bills.size(); ++r) {
                model->setText(r, kName, bills[r].name);
                model->setText(r, kBalance, formatNumber(bills[r].balance));
                model->setText(r, kGuid, bills[r].guid.text());
            }
        });
    }
    // Both grids are refilled, but only the one on the shown tab moves to its first name cell.
    EditGrid* current = m_pages->currentIndex() == 1 ? m_customers : m_suppliers;
    current->goTo(0, kName);
}

void TLaterBill_Form::payFor(AccountKind kind, int row) {
    const GridModel* model = grid(kind)->gridModel();
    const Guid account = Guid::fromText(model->text(row, kGuid));
    // A row without a readable key does nothing.
    if (account.isNull()) return;
    WindowModes modes = WindowModes::forCommand(u"N38");
    // The payment window takes this value as its combo index when it is 0 or 1.
    modes.paymentCallMode = int(kind);
    modes.paymentAccount = account;
    modes.paymentAccountName = model->text(row, kName);
    // Both lists are reloaded only when the payment command returns true.
    if (ui::runCommand(this, u"N38", modes)) refill();
}

}  // namespace tavrix::ui
