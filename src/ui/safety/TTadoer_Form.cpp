/*
 * Runs the balance rollover from a small dialog. The run button calls rollOver, which locks both
 * buttons through setRunning, runs BalanceRollover inside runCommand with a progress callback,
 * then unlocks them and shows a DoneNotice when runCommand reports success. The m_running flag is
 * shared state: rollOver, reject and closeEvent all check it, so while a run is in progress the
 * dialog cannot be started again, dismissed or closed.
 */
#include "ui/safety/TTadoer_Form.h"

#include "accounts/BalanceRollover.h"
#include "core/ProgramHome.h"
#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix::ui {

TTadoer_Form::TTadoer_Form(Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TTadoer_Form"));
    setWindowTitle(tr("تدوير الارصدة"));
    setLayoutDirection(Qt::RightToLeft);
    auto* note = new QGroupBox(tr("ملاحظة"), this);
    note->setObjectName(QStringLiteral("GroupBox1"));
    auto* noteLayout = new QVBoxLayout(note);
    noteLayout->addWidget(new QLabel(tr("سوف يتم اخذ نسخة احتياطية ومن ثم ترصيد جميع المواد والحسابات"), note));
    noteLayout->addWidget(new QLabel(tr("قد تستغرق العملية بعض الوقت,يرجى عدم الاغلاق بشكل قسري"), note));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // The range is 0 to 100, so the percent handed to the rollover's callback can go into the bar
    // unchanged.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_run = makeButton(this, QStringLiteral("TeButton1"), tr("تدوير"));
    m_exit = makeButton(this, QStringLiteral("TeButton2"), tr("خروج"));
    connect(m_run, &QPushButton::clicked, this, &TTadoer_Form::rollOver);
    // Exit goes through the reject override, so it gets the same running guard as Escape.
    connect(m_exit, &QPushButton::clicked, this, &TTadoer_Form::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_run);
    buttons->addStretch();
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(520);
}

// The flag and both buttons always change together here, so the buttons are off exactly while
// m_running is true.
void TTadoer_Form::setRunning(bool running) {
    m_running = running;
    m_run->setEnabled(!running);
    m_exit->setEnabled(!running);
}

// This sets m_running to true although no work runs, so after it rollOver returns at once and the
// dialog refuses to close.
void TTadoer_Form::showRunning(int percent) {
    setRunning(true);
    m_progress->setValue(percent);
}

void TTadoer_Form::rollOver() {
    // A call made while a run is in progress returns without starting a second one.
    if (m_running) return;
    setRunning(true);
    m_progress->setValue(0);
    const bool done = runCommand(this, [&] {
        BalanceRollover(*m_session.db, m_session.home.backupDir())
            .run(QDate::currentDate(), m_session.user.value_or(User{}), [this](int percent) {
                m_progress->setValue(percent);
                // Pumping events here lets the progress bar repaint during the long run, and
                // excluding user input keeps clicks and keys from reaching the window in the
                // meantime.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
    });
    setRunning(false);
    // The notice appears only when runCommand returns true.
    if (done) DoneNotice::show(this);
}

void TTadoer_Form::closeEvent(QCloseEvent* event) {
    if (m_running) {
        // Ignoring the event keeps the window open until the run ends.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TTadoer_Form::reject() {
    // While running this does nothing, so Escape and the exit button are both refused.
    if (!m_running) QDialog::reject();
}

}  // namespace tavrix::ui
