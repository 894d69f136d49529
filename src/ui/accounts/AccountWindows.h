#pragma once

// Pieces the account windows share.
#include <QString>

#include "accounts/AccountBalance.h"

class QComboBox;
class QWidget;

namespace tavrix::ui {

// The combo box `Comp`: "مورد" (index 0) and "زبون" (index 1), the account kind.
QComboBox* makeKindCombo(QWidget* parent);
AccountKind kindOf(const QComboBox* comp);

// A balloon hint under a field, shown for 5 seconds; the text stays readable as the
// field's "hint" property (for tests).
void showBalloonHint(QWidget* field, const QString& text);

// The short message "تعذر إعداد التقرير" with the database's words.
void showReportFailure(QWidget* parent, const QString& detail);

}  // namespace tavrix::ui
