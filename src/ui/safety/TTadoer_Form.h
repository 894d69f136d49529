#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// "تدوير الارصدة": the yearly balance rollover (BalanceRollover) behind its note,
// with its progress. While it runs the buttons are off and the window will not close.
class TTadoer_Form : public QDialog {
    Q_OBJECT
public:
    explicit TTadoer_Form(Session& session, QWidget* parent = nullptr);

    void rollOver();  // TeButton1 "تدوير"
    bool running() const { return m_running; }
    // Shows the window as it is while the work stands at `percent` (for screenshots).
    void showRunning(int percent);
    // Refused while the rollover runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setRunning(bool running);

    Session& m_session;
    QPushButton* m_run;
    QPushButton* m_exit;
    QProgressBar* m_progress;
    bool m_running = false;
};

}  // namespace tavrix::ui
