#pragma once

// Typing any text, Arabic included, into a widget as key presses (QTest::keyClicks
// knows Latin-1 only).
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace tavrix::test {

// Each key goes where a real key would: to the focused child of `widget` (a grid's
// cell editor once the first key has opened it), else to `widget`.
inline void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && widget->isAncestorOf(focus) ? focus : widget;
        const ushort u = c.toUpper().unicode();
        const Qt::Key key = (u >= 0x20 && u < 0x7F) ? Qt::Key(u) : Qt::Key(u ? int(u) : int(Qt::Key_unknown));
        QTest::sendKeyEvent(QTest::Press, target, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, key, QString(c), Qt::NoModifier);
    }
}

}  // namespace tavrix::test
