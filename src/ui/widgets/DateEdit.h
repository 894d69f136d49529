#pragma once

#include <QDate>
#include <QString>

class QDateEdit;
class QWidget;

namespace tavrix::ui {

// A date field that shows dates as the program writes them (2026-12-13), with a
// calendar to pick from; it reads left to right like a number, also inside a
// right-to-left window.
QDateEdit* makeDateEdit(QWidget* parent, const QString& objectName,
                        const QDate& date = QDate::currentDate());

}  // namespace tavrix::ui
