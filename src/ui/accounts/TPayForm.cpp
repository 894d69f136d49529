/*
 * Payment window for one supplier or customer account: the user picks the kind and account, adds a
 * payment from an amount, date and notes, corrects listed amounts in the grid, deletes a payment
 * from a row's menu and prints a payment sheet. m_loaded keeps each listed payment's amount as
 * loaded, keyed by its key, so correct can send the old and new amounts together. After each
 * change to the account or to stored payments, clearGrid, listPayments and showFigures run in that
 * order, reloading the grid, m_loaded and the three figure labels from the database. Opened with a
 * call mode of 0 or 1, it starts on that kind and, when an account is given, on its payments.
 */
#include "ui/accounts/TPayForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/PaymentStore.h"
#include "catalogue/DepotsCurrencies.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "print/AccountReports.h"
#include "ui/accounts/AccountWindows.h"
#include "ui/catalogue/CardParts.h"
#include "ui/core/WindowModes.h"
#include "ui/print/ReportPreview.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

namespace tavrix::ui {

namespace {

// Figure labels start at "0", read left to right and can be selected with the mouse.
QLabel* figureLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(name);
    l->setLayoutDirection(Qt::LeftToRight);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::StyledPanel);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

}  // namespace

TPayForm::TPayForm(Session& session, const WindowModes& modes, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TPayForm"));
    setWindowTitle(tr("تسديد دفعات"));
    setLayoutDirection(Qt::RightToLeft);
    resize(720, 560);
    Database& db = *session.db;

    m_comp = makeKindCombo(this);
    m_name = new LookupField(this, QStringLiteral("PName"), QStringLiteral("PGuid"), {},
                             catalogue::RowDisplay::Name, catalogue::RowDisplay::Name);
    // Rebuilds the lookup for the combo's current kind; it runs once now and again on every kind
    // change.
    auto setLookup = [this, &db] {
        m_name->setLookup(catalogue::lookups::counterpartiesByNumberOrName(
            db, catalogue::CounterpartyKind(int(kind()))));
    };
    setLookup();
    m_amount = makeNumberEdit(this, QStringLiteral("Amount"));
    m_date = makeDateEdit(this, QStringLiteral("VDate"));
    m_notes = makeTextEdit(this, QStringLiteral("TNotes"));
    m_notes->setMaxLength(kPaymentNotesLimit);
    auto* payButton = makeButton(this, QStringLiteral("TeButton1"), tr("تسديد المبلغ"));

    auto* entry = new QGridLayout;
    entry->addWidget(m_comp, 0, 0);
    entry->addWidget(new QLabel(tr("اسم العميل"), this), 0, 1);
    entry->addWidget(m_name, 0, 2, 1, 3);
    entry->addWidget(new QLabel(tr("المبلغ المدفوع"), this), 1, 0);
    entry->addWidget(m_amount, 1, 1);
    entry->addWidget(new QLabel(tr("تاريخ الدفع"), this), 1, 2);
    entry->addWidget(m_date, 1, 3);
    entry->addWidget(payButton, 1, 4);
    entry->addWidget(new QLabel(tr("ملاحظات"), this), 2, 0);
    entry->addWidget(m_notes, 2, 1, 1, 4);
    entry->setColumnStretch(2, 1);

    m_total = figureLabel(this, QStringLiteral("LAmount"));
    m_paid = figureLabel(this, QStringLiteral("LamountPay"));
    m_remaining = figureLabel(this, QStringLiteral("LAmountStay"));
    auto* figures = new QHBoxLayout;
    for (auto [caption, label] :
         {std::pair{tr("اجمالي المبالغ"), m_total}, std::pair{tr("المبالغ المدفوعة"), m_paid},
          std::pair{tr("المبلغ المتبقي"), m_remaining}}) {
        figures->addWidget(new QLabel(caption, this));
        figures->addWidget(label, 1);
    }

    GridColumn amount = GridColumn::number(tr("قيمة الدفعة"), 130);
    amount.leftToRight = true;
    GridColumn date = GridColumn::readOnly(tr("تاريخ الدفعة"), 120);
    date.leftToRight = true;
    // The five columns are row number, amount (the only editable one), date, hidden key and notes;
    // the column indices used further on follow this order.
    m_grid = new EditGrid({GridColumn::readOnly(QString(), 45), amount, date,
                           GridColumn::hiddenColumn(QStringLiteral("Guid")),
                           GridColumn::readOnly(tr("ملاحظات"), 260)},
                          kRows, this, QStringLiteral("STRG"));
    m_grid->gridModel()->setRowNumbers(true);
    m_grid->horizontalHeader()->setMinimumSectionSize(40);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setEnterMove(kAmount, kAmount, true);
    m_grid->addRowMenuItem(
        {tr("حذف دفعة"), QStringLiteral("N1"),
         [this](int row) { return !m_grid->gridModel()->text(row, kGuid).isEmpty(); },
         [this](int row) { deletePayment(row); }});

    auto* correctButton = makeButton(this, QStringLiteral("TeButton3"), tr("تعديل الدفعة"));
    auto* printButton = makeButton(this, QStringLiteral("TeButton4"), tr("طباعة"));
    auto* foot = makeCardFoot(this, {correctButton, printButton}, QStringLiteral("TeButton2"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(figures);
    layout->addWidget(m_grid, 1);
    layout->addLayout(foot);

    connect(payButton, &QPushButton::clicked, this, &TPayForm::pay);
    connect(correctButton, &QPushButton::clicked, this, &TPayForm::correct);
    connect(printButton, &QPushButton::clicked, this, &TPayForm::print);
    // A kind change drops the chosen account and typed input and empties the grid, because the
    // lookup now offers the other kind's accounts.
    connect(m_comp, &QComboBox::currentIndexChanged, this, [this, setLookup] {
        setLookup();
        clearWindow();
        clearGrid();
    });
    connect(m_name, &LookupField::chosen, this, [this](const catalogue::LookupRow& row) {
        chooseAccount(row.name.trimmed(), row.guid);
    });
    // With no account, showFigures sets all three labels back to 0.
    connect(m_name, &LookupField::cleared, this, [this] {
        clearGrid();
        showFigures();
    });

    clearWindow();
    clearGrid();
    // Opened from the credit-bills window: that row's account.
    if (modes.paymentCallMode == 0 || modes.paymentCallMode == 1) {
        m_comp->setCurrentIndex(modes.paymentCallMode);
        if (!modes.paymentAccount.isNone())
            chooseAccount(modes.paymentAccountName, modes.paymentAccount);
    }
}

AccountKind TPayForm::kind() const {
    return kindOf(m_comp);
}

Guid TPayForm::account() const {
    return m_name->guid();
}

void TPayForm::clearWindow() {
    m_name->clearChoice();
    m_amount->clear();
    m_date->setDate(QDate::currentDate());
    for (QLabel* l : {m_total, m_paid, m_remaining}) l->setText(QStringLiteral("0"));
    // The reference currency's rate, unless the shop keeps the notes empty.
    m_notes->clear();
    // Only the trimmed option text exactly "0" keeps the notes empty; a missing option reads as
    // empty text, so the rate is still filled in.
    if (m_session.options.value(QStringLiteral("Accounts/PaymentNotesRate")).toString().trimmed() !=
        u"0") {
        try {
            if (const auto rate = catalogue::CurrencyStore(*m_session.db).referenceRate())
                m_notes->setText(formatNumber(*rate));
        } catch (const DbError&) {
        }
    }
}

void TPayForm::clearGrid() {
    // Emptying m_loaded together with the grid keeps correct from sending amounts loaded for an
    // earlier account.
    m_grid->gridModel()->clearAll();
    m_grid->gridModel()->setRowCount(kRows);
    m_loaded.clear();
    m_grid->goTo(0, kAmount);
}

void TPayForm::chooseAccount(const QString& name, const Guid& account) {
    // setChoice must come first: listPayments and showFigures both read the account through
    // account().
    m_name->setChoice(name, account);
    clearGrid();
    listPayments();
    showFigures();
}

void TPayForm::listPayments() {
    // With no account chosen, the grid keeps its empty rows.
    if (account().isNone()) return;
    runCommand(this, [&] {
        const QList<Payment> payments = PaymentStore(*m_session.db).list(account());
        GridModel* model = m_grid->gridModel();
        // One row more than the payments keeps a blank row below them: 5 payments keep 999 rows,
        // while 1500 give 1501.
        model->setRowCount(std::max<int>(kRows, int(payments.size()) + 1));
        for (int r = 0; r < payments.size(); ++r) {
            const Payment& p = payments[r];
            model->setText(r, kAmount, formatNumber(p.amount));
            model->setText(r, kDate, formatDate(p.date));
            model->setText(r, kGuid, p.guid.text());
            model->setText(r, kNotes, p.notes);
            // Kept so that correct can send the amount as loaded alongside the amount now in the
            // grid.
            m_loaded.insert(p.guid, p.amount);
        }
    });
}

void TPayForm::showFigures() {
    if (account().isNone()) {
        for (QLabel* l : {m_total, m_paid, m_remaining}) l->setText(QStringLiteral("0"));
        return;
    }
    runCommand(this, [&] {
        const PaymentFigures f = paymentFigures(*m_session.db, kind(), account());
        m_total->setText(formatNumber(f.total));
        m_paid->setText(formatNumber(f.paid));
        m_remaining->setText(formatNumber(f.remaining));
    });
}

void TPayForm::pay() {
    // The checks stop at the first missing input; the amount is only checked for being blank, and
    // its text goes to add as typed.
    if (account().isNone()) return showBalloonHint(m_name, payment_messages::accountMissing());
    if (m_amount->text().trimmed().isEmpty())
        return showBalloonHint(m_amount, payment_messages::amountMissing());
    // Without a logged-in user, a default User is passed.
    const User user = m_session.user.value_or(User{});
    // When runCommand returns false, no notice is shown and the grid and figures are left
    // unchanged.
    if (!runCommand(this, [&] {
            PaymentStore(*m_session.db)
                .add(account(), m_amount->text(), m_date->date(), m_notes->text(), user);
        }))
        return;
    DoneNotice::show(this);
    clearGrid();
    listPayments();
    showFigures();
}

void TPayForm::correct() {
    const GridModel* model = m_grid->gridModel();
    QList<PaymentCorrection> rows;
    // Every row with a key is sent, changed or not, with its loaded amount (none when the key was
    // not loaded) and the grid text; for example, a payment loaded as 100 and typed as 80 goes as
    // {key, 100, "80"}.
    for (int r = 0; r < model->rowCount(); ++r) {
        const Guid g = Guid::fromText(model->text(r, kGuid));
        if (g.isNull()) continue;
        rows << PaymentCorrection{
            g, m_loaded.contains(g) ? std::optional<double>(m_loaded.value(g)) : std::nullopt,
            model->text(r, kAmount)};
    }
    const User user = m_session.user.value_or(User{});
    const bool saved = runCommand(this, [&] { PaymentStore(*m_session.db).correct(rows, user); });
    // On failure the edited amounts stay in the grid, unsaved.
    if (!saved) return;
    clearGrid();
    listPayments();
    showFigures();
    // Unlike pay, the notice comes after the reload.
    DoneNotice::show(this);
}

void TPayForm::deletePayment(int row) {
    const Guid g = Guid::fromText(m_grid->gridModel()->text(row, kGuid));
    // A row without a key, such as an empty row, does nothing and asks nothing.
    if (g.isNull()) return;
    if (MessageBox::show(this, payment_messages::confirmDelete(), MessageKind::Confirmation,
                         MessageButton::Yes | MessageButton::No) != MessageResult::Yes)
        return;
    const User user = m_session.user.value_or(User{});
    runCommand(this, [&] { PaymentStore(*m_session.db).remove(g, user); });
    // Gone here or elsewhere: the list shows what the database holds.
    clearGrid();
    listPayments();
    showFigures();
}

void TPayForm::print() {
    // Printing needs an account; without one, only a message with a single Ok button is shown.
    if (account().isNone()) {
        MessageBox::show(this, payment_messages::chooseAccount(), MessageKind::Confirmation,
                         MessageButton::Ok);
        return;
    }
    std::optional<print::Report> report;
    // Only DbError is caught here: its message is shown as a report failure and no preview opens.
    try {
        report = print::paymentSheetReport(
            print::loadPaymentSheet(*m_session.db, kind(), account(), m_session.store.name));
    } catch (const DbError& e) {
        showReportFailure(this, e.message());
        return;
    }
    previewReport(m_session, *report, this);
}

}  // namespace tavrix::ui
