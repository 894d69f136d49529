#pragma once

#include <QDialog>

class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// "حساب المستخدم": signs a user in by name and password. A successful sign-in makes
// that user the session's user and closes the window; a wrong name or password
// says so and keeps the window open. Closing it otherwise changes nothing.
class TPassWForm : public QDialog {
    Q_OBJECT
public:
    explicit TPassWForm(Session& session, QWidget* parent = nullptr);

    bool signedIn() const { return m_signedIn; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TeButton1Click();

    Session& m_session;
    QLineEdit* m_name;
    QLineEdit* m_pass;
    bool m_signedIn = false;
};

}  // namespace tavrix::ui
