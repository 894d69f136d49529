#pragma once

#include <QGroupBox>
#include <QList>
#include <QString>
#include <functional>

#include "catalogue/Navigation.h"

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QLabel;
class QWidget;

namespace tavrix::ui {

// Pieces every catalogue card is built from.

// A number field: digits and "." only, read left to right.
QLineEdit* makeNumberEdit(QWidget* parent, const QString& objectName);
QLineEdit* makeTextEdit(QWidget* parent, const QString& objectName);
// A field the design keeps hidden (keys, loaded numbers).
QLineEdit* makeHiddenEdit(QWidget* parent, const QString& objectName);
QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& text);
QLabel* makeLabel(QWidget* parent, const QString& text);

// The foot of a card: its command buttons from the start (right) side and, at the
// end, the exit button "خروج" (named `exitName`) that closes the card.
QHBoxLayout* makeCardFoot(QDialog* card, const QList<QPushButton*>& commands,
                          const QString& exitName);

// Runs a command of a window: a refused input (UserError) is shown in the information
// box with its message, a database failure in the error box. False when it failed.
bool runCommand(QWidget* parent, const std::function<void()>& command);

// The group TRB of a card: the four navigation buttons (first, previous, next, last)
// and the number box QNum, whose Enter asks for the entry of that number.
class NavigationBar : public QGroupBox {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent);
    QLineEdit* numberBox() const { return m_number; }

Q_SIGNALS:
    void stepRequested(catalogue::Step step);
    void numberEntered(const QString& number);

private:
    QLineEdit* m_number;
};

}  // namespace tavrix::ui
