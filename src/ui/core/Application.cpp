#include "ui/core/Application.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

    // Qt's own dialogs and tool bars (the file dialog, the print preview's tool bar,
    // the print dialog) in Arabic, whatever the workstation's language: Debian's
    // qt6-translations-l10n. Without it they stay in English.
    auto* qtTexts = new QTranslator(&app);
    if (qtTexts->load(QLocale(QLocale::Arabic), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
}

}  // namespace tavrix::ui
