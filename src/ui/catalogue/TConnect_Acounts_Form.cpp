/*
 * Dialog that links a supplier to a customer. Two lookup fields search counterparties of each kind
 * by number or name, and link passes the two chosen keys to CounterpartyStore::link. On success it
 * shows the done notice and clears both choices so another pair can be linked. On failure the
 * choices stay in place for correction.
 */
#include "ui/catalogue/TConnect_Acounts_Form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/Counterparties.h"
#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/LookupField.h"

namespace tavrix::ui {

using catalogue::CounterpartyKind;
using catalogue::RowDisplay;

TConnect_Acounts_Form::TConnect_Acounts_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TConnect_Acounts_Form"));
    setWindowTitle(tr("ربط حساب"));
    setLayoutDirection(Qt::RightToLeft);
    resize(520, 150);
    Database& db = *session.db;
    // Both fields show found rows with the same pair of number-and-name formats; only the
    // counterparty kind searched differs.
    m_supplier = new LookupField(
        this, QStringLiteral("PName"), QStringLiteral("PGuid"),
        catalogue::lookups::counterpartiesByNumberOrName(db, CounterpartyKind::Supplier),
        RowDisplay::NumberSpacedDashName, RowDisplay::NumberUnderscoreName);
    m_customer = new LookupField(
        this, QStringLiteral("PName2"), QStringLiteral("Pguid2"),
        catalogue::lookups::counterpartiesByNumberOrName(db, CounterpartyKind::Customer),
        RowDisplay::NumberSpacedDashName, RowDisplay::NumberUnderscoreName);
    auto* form = new QFormLayout;
    form->addRow(tr("اسم العميل"), m_supplier);
    form->addRow(tr("اسم الزبون"), m_customer);

    auto* linkButton = makeButton(this, QStringLiteral("TeButton1"), tr("ربط حساب"));
    connect(linkButton, &QPushButton::clicked, this, &TConnect_Acounts_Form::link);
    auto* buttons = makeCardFoot(this, {linkButton}, QStringLiteral("ExitB"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TConnect_Acounts_Form::link() {
    // The keys are read once, when the button is clicked. A pair the store refuses is reported by
    // runCommand, and both choices are kept.
    const Guid supplier = m_supplier->guid();
    const Guid customer = m_customer->guid();
    if (!runCommand(this,
                    [&] { catalogue::CounterpartyStore(*m_session.db).link(supplier, customer); }))
        return;
    DoneNotice::show(this);
    m_supplier->clearChoice();
    m_customer->clearChoice();
}

}  // namespace tavrix::ui
