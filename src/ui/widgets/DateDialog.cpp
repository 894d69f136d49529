/*
 * A small fixed-size modal date picker: a date field with OK and Cancel buttons. ask runs it
 * modally and turns the outcome into an optional date, and editCell builds on ask to store the
 * chosen date as text in a caller's model cell.
 */
#include "ui/widgets/DateDialog.h"

#include "core/Numbers.h"
#include "ui/widgets/DateEdit.h"

#include <QAbstractItemModel>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix::ui {

DateDialog::DateDialog(QWidget* parent, const QDate& initial) : QDialog(parent) {
    setObjectName(QStringLiteral("TDateDir"));
    setWindowTitle(tr("التاريخ"));
    setLayoutDirection(Qt::RightToLeft);

    m_date = makeDateEdit(this, QStringLiteral("DateB"), initial);
    m_date->setMinimumWidth(180);

    auto* ok = new QPushButton(tr("موافق"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("إلغاء"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_date);
    layout->addLayout(buttons);
    // Fixed to the layout's size hint, so this has to come after the widgets are added.
    setFixedSize(sizeHint());
}

QDate DateDialog::date() const { return m_date->date(); }

std::optional<QDate> DateDialog::ask(QWidget* parent, const QDate& initial) {
    DateDialog dialog(parent, initial);
    // Cancel, Escape and closing the window all end with a result other than Accepted, so no date.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.date();
}

bool DateDialog::editCell(QWidget* parent, QAbstractItemModel* model, const QModelIndex& cell) {
    // Starts from today, not from the date already in the cell, and returns true once a date is
    // chosen, whatever setData reports.
    const auto chosen = ask(parent, QDate::currentDate());
    if (!chosen) return false;
    model->setData(cell, formatDate(*chosen), Qt::EditRole);
    return true;
}

}  // namespace tavrix::ui
