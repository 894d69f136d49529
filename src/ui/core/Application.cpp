#include "ui/core/Application.h"

#include <QApplication>
#include <QFont>

namespace tavrix::ui {

void setupApplication(QApplication& app) {
    QApplication::setOrganizationName(QStringLiteral("QELM"));
    QApplication::setApplicationName(QStringLiteral("Tavrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("QELM- Tavrix"));
    QApplication::setApplicationVersion(QStringLiteral("1.1"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QFont font = app.font();
    font.setFamilies({QStringLiteral("Noto Sans Arabic UI"), QStringLiteral("Noto Sans Arabic"),
                      QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(10);
    app.setFont(font);
}

}  // namespace tavrix::ui
