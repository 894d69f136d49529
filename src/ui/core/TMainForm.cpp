#include "ui/core/TMainForm.h"

#include "core/Session.h"

#include <QLabel>
#include <QStatusBar>

namespace tavrix::ui {

TMainForm::TMainForm(Session& session, QWidget* parent)
    : QMainWindow(parent), m_session(session) {
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(tr("الواجهة الرئيسية / سوريا"));
    setLayoutDirection(Qt::RightToLeft);
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("Background"));
    setCentralWidget(background);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
}

}  // namespace tavrix::ui
