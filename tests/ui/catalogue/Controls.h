#pragma once

// Reaching a window's controls by their object names.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tavrix::test {

template <class T = QLineEdit>
T* child(QWidget* w, const char* name) {
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("no control %s", name);
    return found;
}

inline QString textOf(QWidget* w, const char* name) {
    return child(w, name)->text();
}
inline void setText(QWidget* w, const char* name, const QString& text) {
    child(w, name)->setText(text);
}
inline void click(QWidget* w, const char* name) {
    QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
}
// Enter in a field, as the user presses it.
inline void enter(QWidget* w, const char* name) {
    QTest::keyClick(child<QWidget>(w, name), Qt::Key_Return);
}

}  // namespace tavrix::test
