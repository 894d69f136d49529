/*
 * Sign-in dialog: Enter in either field, or the enter button, calls TeButton1Click, which asks
 * UserStore for a user matching the name and password. On a match the user becomes the session's
 * user, m_signedIn is set and the dialog accepts. On no match the dialog stays open with the
 * password selected. Every show clears both fields and centres the dialog on the screen.
 */
#include "ui/core/TPassWForm.h"

#include "core/DbError.h"
#include "core/Session.h"
#include "core/Users.h"
#include "ui/widgets/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix::ui {

TPassWForm::TPassWForm(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_session(session) {
    setObjectName(QStringLiteral("TPassWForm"));
    setWindowTitle(tr("حساب المستخدم"));
    setLayoutDirection(Qt::RightToLeft);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EName"));
    m_name->setMinimumWidth(240);
    m_pass = new QLineEdit(this);
    m_pass->setObjectName(QStringLiteral("EPass"));
    m_pass->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(tr("اسم المستخدم"), m_name);
    form->addRow(tr("كلمة المرور"), m_pass);

    auto* enter = new QPushButton(tr("دخول"), this);
    enter->setObjectName(QStringLiteral("TeButton1"));
    // Auto-default is off on both buttons, so Enter in a field runs only the returnPressed
    // connection and does not also click a button, which would run the sign-in twice.
    enter->setAutoDefault(false);
    auto* close = new QPushButton(tr("اغلاق"), this);
    close->setObjectName(QStringLiteral("TeButton2"));
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(enter);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter in either field signs in, as the button does.
    connect(m_name, &QLineEdit::returnPressed, this, &TPassWForm::TeButton1Click);
    connect(m_pass, &QLineEdit::returnPressed, this, &TPassWForm::TeButton1Click);
    connect(enter, &QPushButton::clicked, this, &TPassWForm::TeButton1Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TPassWForm::showEvent(QShowEvent* event) {
    // Cleared on each show, so reopening never shows the previous entry.
    m_name->clear();
    m_pass->clear();
    m_name->setFocus();
    // Centred on the screen like the program's other dialogs. The sign-in opens as the
    // main window first shows, before the window system has given that window its
    // maximised size: centring over it then put this dialog in the top left corner.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // adjustSize first, so frameGeometry has the final size before centring.
        adjustSize();
        const QRect area = screen->availableGeometry();
        // On an available area centred at (960, 520), a frame of 300 by 140 goes to (810, 450).
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    QDialog::showEvent(event);
}

void TPassWForm::TeButton1Click() {
    std::optional<User> user;
    try {
        // The wait cursor is pushed before the store call and popped on both the success and
        // DbError paths, so the override stack stays balanced.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        user = UserStore(*m_session.db).signIn(m_name->text(), m_pass->text());
        QApplication::restoreOverrideCursor();
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        MessageBox::error(this, e.message());
        return;
    }
    // No user and no exception means the name or password did not match.
    if (!user) {
        MessageBox::error(this, tr("اسم المستخدم او كلمة المرور خاطئة"));
        // The password is selected and focused so it can be retyped at once; the name stays as
        // entered.
        m_pass->selectAll();
        m_pass->setFocus();
        return;
    }
    // The session user is replaced only after a match.
    m_session.user = std::move(user);
    m_signedIn = true;
    accept();
}

}  // namespace tavrix::ui
