#pragma once

#include <QDialog>

class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// "اعدادات": the workshop's default delay from receipt to the promised delivery.
class TOptionCon_Form : public QDialog {
    Q_OBJECT
public:
    explicit TOptionCon_Form(Session& session, QWidget* parent = nullptr);

    // Stores the days typed; true when saved.
    bool save();

private:
    Session& m_session;
    QLineEdit* m_days;
};

}  // namespace tavrix::ui
