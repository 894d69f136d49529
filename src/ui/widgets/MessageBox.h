#pragma once

#include <QDialog>
#include <QMap>

class QLabel;
class QPushButton;

namespace tavrix::ui {

enum class MessageKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// Buttons of the message box; combine with |.
namespace MessageButton {
enum : unsigned {
    Yes = 1,
    No = 2,
    Ok = 4,
    Cancel = 8,
    Abort = 16,
    Retry = 32,
    Ignore = 64,
    All = 128,
    NoToAll = 256,
    YesToAll = 512,
    Help = 1024,
};
}

// What exec() returns: the usual dialog results.
namespace MessageResult {
enum : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    All = 8,
    NoToAll = 9,
    YesToAll = 10,
};
}

// The program's own Arabic, right-to-left message box. Its size follows its text,
// which wraps at half the screen's width; the buttons stand centred below it.
// Ctrl+C copies the caption, text and buttons as plain text.
class MessageBox : public QDialog {
    Q_OBJECT
public:
    MessageBox(const QString& text, MessageKind kind, unsigned buttons, QWidget* parent = nullptr,
               int helpContext = 0);

    // Shows the box modally, centred, and returns the result of the pressed button.
    static int show(QWidget* parent, const QString& text, MessageKind kind, unsigned buttons,
                    int helpContext = 0);
    // The same with the box's left edge at x and top at y; a negative value keeps
    // that coordinate centred.
    static int showAt(QWidget* parent, const QString& text, MessageKind kind, unsigned buttons,
                      int x, int y, int helpContext = 0);
    // The application's title as caption, no icon, the OK button alone.
    static void shortMessage(QWidget* parent, const QString& text, int x = -1, int y = -1);

    static void error(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& text);
    static void warning(QWidget* parent, const QString& text);
    // Yes and no; true when the user answered yes.
    static bool confirm(QWidget* parent, const QString& text);

    static QString captionFor(MessageKind kind);
    QPushButton* button(unsigned which) const { return m_buttons.value(which); }
    int defaultResult() const { return m_defaultResult; }
    int escapeResult() const { return m_escapeResult; }
    QString clipboardText() const;

Q_SIGNALS:
    void helpRequested(int helpContext);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void build(const QString& text, MessageKind kind, unsigned buttons);

    QLabel* m_text = nullptr;
    QMap<unsigned, QPushButton*> m_buttons;
    int m_defaultResult = MessageResult::Ok;
    int m_escapeResult = MessageResult::Ok;
    int m_helpContext = 0;
};

}  // namespace tavrix::ui
