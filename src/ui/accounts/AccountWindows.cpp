#include "ui/accounts/AccountWindows.h"

#include <QComboBox>
#include <QCoreApplication>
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
    return comp->currentIndex() == 1 ? AccountKind::Customer : AccountKind::Supplier;
}

void showBalloonHint(QWidget* field, const QString& text) {
    field->setProperty("hint", text);
    field->setFocus();
    QToolTip::showText(field->mapToGlobal(QPoint(field->width() / 2, field->height())), text, field,
                       {}, 5000);
}

void showReportFailure(QWidget* parent, const QString& detail) {
    MessageBox::error(
        parent, QCoreApplication::translate("Accounts", "تعذر إعداد التقرير") + u'\n' + detail);
}

}  // namespace tavrix::ui
