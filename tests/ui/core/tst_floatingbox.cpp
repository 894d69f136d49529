#include "ui/core/FloatingBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace tavrix::ui;

namespace {

// Sends a mouse event at a point of the box, with the left button held.
void mouse(QWidget* box, QEvent::Type type, QPoint local, Qt::KeyboardModifiers modifiers = {}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(local), QPointF(box->mapToGlobal(local)), button, held, modifiers);
    QApplication::sendEvent(box, &e);
}

}  // namespace

class TestFloatingBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dragMovesShiftDragResizes() {
        QWidget area;
        area.resize(800, 600);
        auto* box = new FloatingBox(&area);
        box->setGeometry(100, 100, 300, 200);
        area.show();
        QVERIFY(!box->placedByUser());

        mouse(box, QEvent::MouseButtonPress, {10, 10});
        mouse(box, QEvent::MouseMove, {40, 30});  // the cursor moved by (30, 20)
        QCOMPARE(box->pos(), QPoint(130, 120));
        QCOMPARE(box->cursor().shape(), Qt::SizeAllCursor);
        mouse(box, QEvent::MouseButtonRelease, {40, 30});
        QVERIFY(box->placedByUser());
        QCOMPARE(box->cursor().shape(), Qt::ArrowCursor);

        // With Shift the corner follows the cursor, never below 20 pixels.
        mouse(box, QEvent::MouseButtonPress, {290, 190});
        mouse(box, QEvent::MouseMove, {250, 150}, Qt::ShiftModifier);
        QCOMPARE(box->size(), QSize(250, 150));
        QCOMPARE(box->cursor().shape(), Qt::SizeFDiagCursor);
        mouse(box, QEvent::MouseMove, {15, 90}, Qt::ShiftModifier);
        QCOMPARE(box->size(), QSize(250, 90));
        mouse(box, QEvent::MouseButtonRelease, {15, 90});
        QCOMPARE(box->pos(), QPoint(130, 120));

        // Moving without a pressed button does nothing.
        mouse(box, QEvent::MouseMove, {100, 100});
        QCOMPARE(box->pos(), QPoint(130, 120));
    }

    // A box dragged far away keeps a grip inside the window.
    void staysWithinReach() {
        QWidget area;
        area.resize(800, 600);
        auto* box = new FloatingBox(&area);
        box->setGeometry(100, 100, 300, 200);
        area.show();
        mouse(box, QEvent::MouseButtonPress, {10, 10});
        mouse(box, QEvent::MouseMove, {3000, -3000});
        QCOMPARE(box->pos(), QPoint(760, 0));
        mouse(box, QEvent::MouseMove, {-6000, 10});
        QCOMPARE(box->pos().x(), 40 - 300);
    }
};

QTEST_MAIN(TestFloatingBox)
#include "tst_floatingbox.moc"
