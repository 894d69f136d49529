#pragma once

// Pieces the account windows share.
#include <QString>

#include "accounts/AccountStatement.h"
#include "ui/print/ReportWindow.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tavrix::ui {

// The combo box `Comp`: "مورد" (index 0) and "زبون" (index 1), the account kind.
QComboBox* makeKindCombo(QWidget* parent);
AccountKind kindOf(const QComboBox* comp);

// A balloon hint under a field, shown for 5 seconds; the text stays readable as the
// field's "hint" property (for tests).
void showBalloonHint(QWidget* field, const QString& text);

// The invoice kinds of a statement window, all ticked at first: "نقدي" (CHCach),
// "آجل" (CHLater) and "مدفوعات" (CHBayed).
struct StatementKindBoxes {
    explicit StatementKindBoxes(QWidget* parent);
    // The three in a row, from the start (right) side.
    QHBoxLayout* row() const;
    // `print` is enabled only while cash or credit is ticked: without them there is
    // nothing to print.
    void enablePrintWith(QPushButton* print) const;
    void tickAll() const;
    StatementInvoices chosen() const;

    QCheckBox* cash;
    QCheckBox* credit;
    QCheckBox* payments;
};

// True when the statement's account is chosen; otherwise says "ادخل اسم العميل".
bool statementAccountChosen(QWidget* parent, const Guid& account);

}  // namespace tavrix::ui
