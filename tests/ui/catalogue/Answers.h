#pragma once

// Answers the modal windows a window under test opens: message boxes are recorded and
// answered (Enter, the default button, unless a queued answer says otherwise), done
// notices are closed at once, anything else gets the next queued answer or is left
// with Escape.
#include <QApplication>
#include <QLabel>
#include <QQueue>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/MessageBox.h"

namespace tavrix::test {

class Answers : public QObject {
public:
    Answers() {
        connect(&m_timer, &QTimer::timeout, this, &Answers::poll);
        m_timer.start(5);
    }

    // The next modal window other than a done notice is handed to `act`.
    void then(std::function<void(QWidget*)> act) { m_queue.enqueue(std::move(act)); }
    // The next message box is answered with Escape (its "no" or cancel button).
    void thenNo() {
        then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    }

    QStringList messages;  // the texts of the message boxes, in order
    int doneNotices = 0;

    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }
    void clear() {
        messages.clear();
        doneNotices = 0;
        m_queue.clear();
    }

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property("answered").toBool()) return;
        w->setProperty("answered", true);
        if (auto* done = qobject_cast<ui::DoneNotice*>(w)) {
            ++doneNotices;
            done->accept();
            return;
        }
        if (qobject_cast<ui::MessageBox*>(w))
            messages << w->findChild<QLabel*>(QStringLiteral("Message"))->text();
        if (!m_queue.isEmpty()) {
            m_queue.dequeue()(w);
        } else if (qobject_cast<ui::MessageBox*>(w)) {
            QTest::keyClick(w, Qt::Key_Return);
        } else {
            QTest::keyClick(w, Qt::Key_Escape);
        }
    }

    QTimer m_timer;
    QQueue<std::function<void(QWidget*)>> m_queue;
};

}  // namespace tavrix::test
