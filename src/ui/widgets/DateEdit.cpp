#include "ui/widgets/DateEdit.h"

#include <QDateEdit>

namespace tavrix::ui {

QDateEdit* makeDateEdit(QWidget* parent, const QString& objectName, const QDate& date) {
    auto* edit = new QDateEdit(date.isValid() ? date : QDate::currentDate(), parent);
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    edit->setLayoutDirection(Qt::LeftToRight);
    // The format is set after the direction: Qt mirrors a format's sections when it
    // is set on a right-to-left field.
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

}  // namespace tavrix::ui
