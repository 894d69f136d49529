#pragma once

#include "core/Permissions.h"
#include "core/Users.h"

#include <QDialog>
#include <QList>

#include <array>

class QCheckBox;
class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// "صلاحيات المستخدمين": walks through the users, creates new ones and saves names,
// passwords and the 44 flags. A stored password is never shown: the password field
// starts empty, and saving an existing user with it empty keeps the old password.
class TUsers_Form : public QDialog {
    Q_OBJECT
public:
    explicit TUsers_Form(Session& session, QWidget* parent = nullptr);

    QCheckBox* flagBox(int flag) const { return m_flags[flag - 1]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void clearFields();
    void moveTo(int index);   // first, previous, next, last (clamped)
    void load(const User& user);
    void TeButton3Click();    // new
    void TeButton1Click();    // save

    Session& m_session;
    QLineEdit* m_userName;
    QLineEdit* m_password;
    QLineEdit* m_guid;
    std::array<QCheckBox*, kPermissionCount> m_flags{};
    QList<User> m_users;
    int m_pos = -1;  // none shown until the user navigates
};

}  // namespace tavrix::ui
