/*
 * Drives the message box, the done notice and the date dialog with no user present: onNextModal
 * registers a handler for the next modal before the call that opens it, and the blocking show or
 * editCell call then returns whatever that handler's key or click produced. Data rows pass message
 * kinds and button sets as plain integers and compare the results as integers.
 */
#include "support/Modal.h"
#include "ui/widgets/DateDialog.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/MessageBox.h"

#include <QClipboard>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>

using namespace tavrix::ui;
using tavrix::test::onNextModal;

class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The display name is what the custom kind shows as its caption.
        QApplication::setApplicationDisplayName(QStringLiteral("QELM- Tavrix"));
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    void captions_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("hasIcon");
        // Kinds 0 to 4 are cast to MessageKind; the first four have fixed captions, including
        // their leading spaces, and an icon, while kind 4 shows the application display name and
        // has no icon.
        QTest::newRow("warning") << 0 << "  تحذيــــر." << true;
        QTest::newRow("error") << 1 << "  خطــــأ." << true;
        QTest::newRow("information") << 2 << "  معلومــــات." << true;
        QTest::newRow("confirmation") << 3 << "  تأكيـــد." << true;
        QTest::newRow("custom") << 4 << "QELM- Tavrix" << false;
    }
    void captions() {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(bool, hasIcon);
        MessageBox box(QStringLiteral("نص"), MessageKind(kind), MessageButton::Ok);
        QCOMPARE(box.windowTitle(), caption);
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("Image")) != nullptr, hasIcon);
    }

    // Which button Enter and Escape give, for the usual sets and a few others.
    void keys_data() {
        // Button sets are raw masks and results are plain integers; each row name gives the set.
        QTest::addColumn<unsigned>("buttons");
        QTest::addColumn<int>("enter");
        QTest::addColumn<int>("escape");
        QTest::newRow("yes no") << 3u << 6 << 7;
        QTest::newRow("ok alone") << 4u << 1 << 1;
        QTest::newRow("ok cancel") << 12u << 1 << 2;
        QTest::newRow("yes no cancel") << 11u << 6 << 2;
        QTest::newRow("abort retry ignore") << 112u << 4 << 1;
    }
    void keys() {
        QFETCH(unsigned, buttons);
        QFETCH(int, enter);
        QFETCH(int, escape);
        // For each key, the handler is registered first, and then show blocks until that key
        // closes the box; key is copied into the capture because a structured binding cannot be
        // captured by name in C++17.
        for (auto [key, expected] : {std::pair{Qt::Key_Return, enter}, std::pair{Qt::Key_Escape, escape}}) {
            onNextModal([key = key](QWidget* w) { QTest::keyClick(w, key); });
            QCOMPARE(MessageBox::show(nullptr, QStringLiteral("سؤال؟"), MessageKind::Confirmation,
                                      buttons),
                     expected);
        }
    }

    void yesStandsRightOfNo() {
        MessageBox box(QStringLiteral("هل تريد الحفظ؟"), MessageKind::Confirmation,
                       MessageButton::Yes | MessageButton::No);
        QPushButton* yes = box.button(MessageButton::Yes);
        QPushButton* no = box.button(MessageButton::No);
        QVERIFY(yes && no);
        QCOMPARE(yes->text(), QStringLiteral("&نعــم"));
        QCOMPARE(no->text(), QStringLiteral("&لا"));
        // In right-to-left layout No stands left of Yes; Yes is the default button, and Escape
        // gives the same result as the "yes no" row's Escape.
        QVERIFY(no->x() < yes->x());
        QVERIFY(yes->isDefault());
        QCOMPARE(box.escapeResult(), 7);
        // The icon stands at the right of the text.
        const auto* icon = box.findChild<QLabel*>(QStringLiteral("Image"));
        const auto* text = box.findChild<QLabel*>(QStringLiteral("Message"));
        // The icon starts at or beyond the right edge of the text.
        QVERIFY(icon->x() > text->x() + text->width() - 1);
    }

    void clickedButtonGivesItsResult() {
        onNextModal([](QWidget* w) {
            // Retry is found by its object name; its result equals the Enter result of the
            // abort/retry/ignore row.
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Retry")), Qt::LeftButton);
        });
        QCOMPARE(MessageBox::show(nullptr, QStringLiteral("فشل"), MessageKind::Error,
                                  MessageButton::Abort | MessageButton::Retry |
                                      MessageButton::Ignore),
                 4);
    }

    void longTextWrapsAtHalfTheScreen() {
        const QString longText = QString(QStringLiteral("هذه رسالة طويلة جداً ")).repeated(60);
        MessageBox shortBox(QStringLiteral("قصير"), MessageKind::Warning, MessageButton::Ok);
        MessageBox longBox(longText, MessageKind::Warning, MessageButton::Ok);
        const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
        // The width is bounded by half the screen plus a fixed allowance for the rest of the box.
        QVERIFY(longBox.width() <= halfScreen + 32 + 200);
        // The box grows downwards: many lines of text above the same button row.
        const int lineHeight = longBox.fontMetrics().height();
        // The long box must be more than ten text lines taller than the short one; the message
        // shows both heights.
        QVERIFY2(longBox.height() > shortBox.height() + 10 * lineHeight,
                 qPrintable(QStringLiteral("%1 %2").arg(longBox.height()).arg(shortBox.height())));
        const auto* text = longBox.findChild<QLabel*>(QStringLiteral("Message"));
        QVERIFY(text->width() <= halfScreen + 1);
        // The label is tall enough for its wrapped text, with two pixels of slack.
        QVERIFY(text->heightForWidth(text->width()) <= text->height() + 2);
    }

    void ctrlCCopiesCaptionTextAndButtons() {
        MessageBox box(QStringLiteral("تم الحفظ"), MessageKind::Information,
                       MessageButton::Ok | MessageButton::Cancel);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        const QString rule(27, u'-');
        // A 27-dash rule, the caption, the text and the button captions, each followed by three
        // spaces, with CRLF line ends.
        const QString expected = rule + "\r\n  معلومــــات.\r\n" + rule + "\r\nتم الحفظ\r\n" + rule +
                                 "\r\nموافق   إلغــاء   \r\n" + rule + "\r\n";
        QCOMPARE(box.clipboardText(), expected);
        // On the offscreen platform the system clipboard is not compared; only the box's own text
        // is.
        if (QGuiApplication::platformName() != u"offscreen")
            QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    }

    void doneNoticeClosesByItself() {
        QElapsedTimer timer;
        timer.start();
        DoneNotice::show(nullptr);  // returns only once the notice has closed
        const qint64 took = timer.elapsed();
        // Show blocks until the notice closes on its own timer: no sooner than half the nominal
        // ticks times their length, and within five seconds.
        QVERIFY2(took >= DoneNotice::kTicks * DoneNotice::kTickMs / 2, qPrintable(QString::number(took)));
        QVERIFY2(took < 5000, qPrintable(QString::number(took)));
    }

    void doneNoticeClosesOnClick() {
        QElapsedTimer timer;
        timer.start();
        // A click inside the notice closes it well before its timer would.
        onNextModal([](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(15, 19)); });
        DoneNotice::show(nullptr);
        QVERIFY(timer.elapsed() < 700);
    }

    void dateDialogWritesIntoTheCallersCell() {
        QStandardItemModel model(2, 15);
        // The last column of the second row, so the dialog has to write into exactly the cell it
        // is given.
        const QModelIndex cell = model.index(1, 14);
        onNextModal([](QWidget* w) {
            w->findChild<QDateEdit*>(QStringLiteral("DateB"))->setDate(QDate(2025, 3, 7));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        });
        // On OK, editCell returns true and stores the date as ISO text.
        QVERIFY(DateDialog::editCell(nullptr, &model, cell));
        QCOMPARE(model.data(cell).toString(), QStringLiteral("2025-03-07"));

        onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        // Escape returns false and leaves the cell null.
        QVERIFY(!DateDialog::editCell(nullptr, &model, model.index(0, 14)));
        QVERIFY(model.data(model.index(0, 14)).isNull());
    }

    void dateDialogStartsOnToday() {
        DateDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("التاريخ"));
        // A new dialog starts on the current date.
        QCOMPARE(dialog.date(), QDate::currentDate());
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
