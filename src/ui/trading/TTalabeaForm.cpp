/*
 * Turns the invoice window into the order window. It uses the protected constructor with the order
 * kind for the side, relabels LCH, blanks the text of the defaults box, and inserts the TB1 button
 * right after the save button. TB1Click collects the window's document as save does and passes it
 * to the store's order conversion together with the loaded order's key; it then starts anew.
 */
#include "ui/trading/TTalabeaForm.h"

#include "core/Session.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/MessageBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace tavrix::ui {

DocumentKind orderKindFor(const WindowModes& modes) {
    // Any side other than Sale gives the purchase order.
    return modes.side == DocumentSide::Sale ? DocumentKind::SalesOrder : DocumentKind::PurchaseOrder;
}

TTalabeaForm::TTalabeaForm(Session& session, const WindowModes& modes, QWidget* parent)
    : TRecForm(session, modes, parent, orderKindFor(modes)) {
    setObjectName(QStringLiteral("TTalabeaForm"));
    setModal(true);
    const bool sale = kind() == DocumentKind::SalesOrder;
    lch()->setText(sale ? tr("بيع طلبية") : tr("شراء طلبية"));
    defaultsBox()->setText(QString());

    // The constructor needs a button named TeButton2 whose parent has a box layout.
    auto* save = findChild<QPushButton*>(QStringLiteral("TeButton2"));
    auto* row = qobject_cast<QBoxLayout*>(save->parentWidget()->layout());
    auto* convert = new QPushButton(sale ? tr("مبيع") : tr("شراء"), save->parentWidget());
    convert->setObjectName(QStringLiteral("TB1"));
    convert->setAutoDefault(false);
    convert->setMinimumWidth(90);
    connect(convert, &QPushButton::clicked, this, &TTalabeaForm::TB1Click);
    row->insertWidget(row->indexOf(save) + 1, convert);
}

void TTalabeaForm::TB1Click() {
    // A new order with no key cannot be converted.
    if (documentGuid().isNull()) {
        MessageBox::information(this, tr("حدد الطلبية"));
        return;
    }
    recomputeTotal();
    const std::optional<InvoiceDraft> draft = collect();
    if (!draft) return;
    try {
        store().convertOrder(documentGuid(), session().userGuid(), *draft);
    } catch (const UserError& e) {
        showSaveProblem(e);
        return;
    }
    DoneNotice::show(this);
    showAnew();
}

}  // namespace tavrix::ui
