/*
 * Builds the small widgets the account windows share: the supplier/customer combo and its reading
 * as an AccountKind, a balloon hint on a field, the three statement-kind check boxes with their
 * layout, print-button wiring and choice, and the check that a statement has an account chosen.
 * The check boxes are made by the StatementKindBoxes constructor, and row, enablePrintWith,
 * tickAll and chosen all work on those same three pointers.
 */
#include "ui/accounts/AccountWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolTip>
#include <QWidget>

#include "ui/widgets/MessageBox.h"

namespace tavrix::ui {

QComboBox* makeKindCombo(QWidget* parent) {
    auto* comp = new QComboBox(parent);
    comp->setObjectName(QStringLiteral("Comp"));
    comp->addItems({QCoreApplication::translate("Accounts", "مورد"),
                    QCoreApplication::translate("Accounts", "زبون")});
    comp->setCurrentIndex(0);
    return comp;
}

AccountKind kindOf(const QComboBox* comp) {
    // Only index 1 reads as Customer; 0, and -1 for an empty combo, read as Supplier.
    return comp->currentIndex() == 1 ? AccountKind::Customer : AccountKind::Supplier;
}

void showBalloonHint(QWidget* field, const QString& text) {
    field->setProperty("hint", text);
    // Focus moves first, then the tip is anchored at the middle of the field's lower edge, mapped
    // to screen coordinates.
    field->setFocus();
    QToolTip::showText(field->mapToGlobal(QPoint(field->width() / 2, field->height())), text, field,
                       {}, 5000);
}

StatementKindBoxes::StatementKindBoxes(QWidget* parent)
    : cash(new QCheckBox(QCoreApplication::translate("Accounts", "نقدي"), parent)),
      credit(new QCheckBox(QCoreApplication::translate("Accounts", "آجل"), parent)),
      payments(new QCheckBox(QCoreApplication::translate("Accounts", "مدفوعات"), parent)) {
    cash->setObjectName(QStringLiteral("CHCach"));
    credit->setObjectName(QStringLiteral("CHLater"));
    payments->setObjectName(QStringLiteral("CHBayed"));
}

QHBoxLayout* StatementKindBoxes::row() const {
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(cash);
    boxes->addWidget(credit);
    boxes->addWidget(payments);
    boxes->addStretch();
    return boxes;
}

void StatementKindBoxes::enablePrintWith(QPushButton* print) const {
    // The lambda captures copies of the two box pointers, not this, so it does not depend on the
    // StatementKindBoxes object staying alive; payments plays no part in enabling print.
    auto enable = [print, cash = cash, credit = credit] { print->setEnabled(cash->isChecked() || credit->isChecked()); };
    QObject::connect(cash, &QCheckBox::toggled, print, enable);
    QObject::connect(credit, &QCheckBox::toggled, print, enable);
}

void StatementKindBoxes::tickAll() const {
    for (QCheckBox* b : {cash, credit, payments}) b->setChecked(true);
}

StatementInvoices StatementKindBoxes::chosen() const {
    // A kind is picked only when its box is the only one of the two ticked; both ticked or neither
    // gives Both. For example, cash on and credit off gives Cash, and payments never changes the
    // result.
    if (cash->isChecked() && !credit->isChecked()) return StatementInvoices::Cash;
    if (!cash->isChecked() && credit->isChecked()) return StatementInvoices::Credit;
    return StatementInvoices::Both;
}

bool statementAccountChosen(QWidget* parent, const Guid& account) {
    // A none account shows the missing-account message with a single Ok button and returns false.
    if (!account.isNone()) return true;
    MessageBox::show(parent, statement_messages::accountMissing(), MessageKind::Confirmation, MessageButton::Ok);
    return false;
}

}  // namespace tavrix::ui
