/*
 * Provides helpers shared by card and report windows for building line edits, buttons and a footer
 * row. runCommand runs a piece of work and turns the two known error kinds into message boxes.
 * NavigationBar is a row of First, Previous, Next and Last buttons plus a number field; it only
 * emits signals and moves nothing itself.
 */
#include "ui/catalogue/CardParts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/DbError.h"
#include "core/UserError.h"
#include "ui/widgets/MessageBox.h"

namespace tavrix::ui {

QLineEdit* makeNumberEdit(QWidget* parent, const QString& objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The validator accepts text only when the whole of it matches the pattern, so "12a" is
    // refused. An empty field and any mix of digits and dots, such as "1.2.3", are accepted.
    static const QRegularExpression digits(QStringLiteral("[0-9.]*"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
    return edit;
}

QLineEdit* makeTextEdit(QWidget* parent, const QString& objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

QLineEdit* makeHiddenEdit(QWidget* parent, const QString& objectName) {
    QLineEdit* edit = makeTextEdit(parent, objectName);
    edit->setReadOnly(true);
    edit->hide();
    return edit;
}

QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // With autoDefault off, pressing Enter in a dialog's edit does not click this button.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* makeCardFoot(QDialog* card, const QList<QPushButton*>& commands,
                          const QString& exitName) {
    auto* row = new QHBoxLayout;
    for (QPushButton* command : commands) row->addWidget(command);
    row->addStretch();
    QPushButton* exit =
        makeButton(card, exitName, QCoreApplication::translate("CardParts", "خروج"));
    // The exit button closes the card through reject, giving it the rejected result.
    QObject::connect(exit, &QPushButton::clicked, card, &QDialog::reject);
    row->addWidget(exit);
    return row;
}

QLabel* makeLabel(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

// Returns true when command returns normally. A UserError shows its message as information, and a
// DbError shows an error box with a fixed prefix followed by its message; both return false. Any
// other exception is not caught here.
bool runCommand(QWidget* parent, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const UserError& e) {
        MessageBox::information(parent, e.message());
    } catch (const DbError& e) {
        MessageBox::error(
            parent, QObject::tr("تعذر تنفيذ العملية في قاعدة البيانات:") + u'\n' + e.message());
    }
    return false;
}

NavigationBar::NavigationBar(QWidget* parent) : QGroupBox(parent), m_number(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TRB"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    // One table entry per button gives its object name, untranslated caption and step, in the
    // order they are laid out.
    const struct {
        const char* name;
        const char* text;
        catalogue::Step step;
    } buttons[] = {
        {"tefxSpeedButton3", QT_TR_NOOP("الأول"), catalogue::Step::First},
        {"tefxSpeedButton2", QT_TR_NOOP("السابق"), catalogue::Step::Previous},
        {"tefxSpeedButton1", QT_TR_NOOP("التالي"), catalogue::Step::Next},
        {"tefxSpeedButton4", QT_TR_NOOP("الأخير"), catalogue::Step::Last},
    };
    for (const auto& b : buttons) {
        QPushButton* button = makeButton(this, QString::fromLatin1(b.name), tr(b.text));
        // The step is copied into a local, so the lambda captures it by value and each button
        // emits its own step.
        const catalogue::Step step = b.step;
        connect(button, &QPushButton::clicked, this, [this, step] { Q_EMIT stepRequested(step); });
        layout->addWidget(button);
    }
    layout->addSpacing(16);
    layout->addWidget(new QLabel(tr("الرقم"), this));
    m_number->setObjectName(QStringLiteral("QNum"));
    m_number->setLayoutDirection(Qt::LeftToRight);
    m_number->setMaximumWidth(140);
    // The number is emitted as the raw text on Return. Nothing here parses or checks it.
    connect(m_number, &QLineEdit::returnPressed, this,
            [this] { Q_EMIT numberEntered(m_number->text()); });
    layout->addWidget(m_number);
    layout->addStretch();
}

}  // namespace tavrix::ui
