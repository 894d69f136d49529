#pragma once

// Window tests: act on the next modal window once it is shown (header only, for
// tests that link the windows).
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tavrix::test {

// Calls `act` with the first modal window that appears other than `except`
// (polling every 10 ms, giving up after `timeoutMs`).
inline void onNextModal(std::function<void(QWidget*)> act, QWidget* except = nullptr,
                        int timeoutMs = 5000) {
    auto* timer = new QTimer;
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        *elapsed += 10;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != except && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Calls `act` with the first modal window of the given object name, letting any other
// modal window (a done notice, say) come and go meanwhile.
inline void onModalNamed(const QString& name, std::function<void(QWidget*)> act, int timeoutMs = 10000) {
    auto* timer = new QTimer;
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        *elapsed += 10;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Shows a window made by the test and makes it the active one, as the user would have it.
template <class W>
std::unique_ptr<W> shown(std::unique_ptr<W> window) {
    window->show();
    QApplication::setActiveWindow(window.get());
    return window;
}

}  // namespace tavrix::test
