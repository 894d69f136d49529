/*
 * Builds a fixed-size, right-to-left message dialog whose geometry is computed by hand from
 * font-based units rather than by layouts. The kButtons table links each button bit to its object
 * name, caption and exec result. build measures the wrapped text, sizes the dialog, then places
 * the icon, the message label and a centred row of equally wide buttons, and picks the default and
 * escape results. The static show helpers construct the box on the stack, position it with place,
 * and return exec's result; reject and Ctrl+C are overridden to return the escape result and to
 * copy the box as text.
 */
#include "ui/widgets/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <cmath>

namespace tavrix::ui {

namespace {

// One table row: the MessageButton bit, the object name given to the push button, the translatable
// caption (with & for the mnemonic) and the value done() receives.
struct ButtonInfo {
    unsigned bit;
    const char* name;
    const char* caption;
    int result;
};

// In the order of their bits; they are laid out from left to right in reverse order.
const ButtonInfo kButtons[] = {
    {MessageButton::Yes, "Yes", QT_TRANSLATE_NOOP("MessageBox", "&نعــم"), MessageResult::Yes},
    {MessageButton::No, "No", QT_TRANSLATE_NOOP("MessageBox", "&لا"), MessageResult::No},
    {MessageButton::Ok, "OK", QT_TRANSLATE_NOOP("MessageBox", "&موافق"), MessageResult::Ok},
    {MessageButton::Cancel, "Cancel", QT_TRANSLATE_NOOP("MessageBox", "إل&غــاء"),
     MessageResult::Cancel},
    {MessageButton::Abort, "Abort", QT_TRANSLATE_NOOP("MessageBox", "إي&قــاف"),
     MessageResult::Abort},
    {MessageButton::Retry, "Retry", QT_TRANSLATE_NOOP("MessageBox", "إ&عــادة"),
     MessageResult::Retry},
    {MessageButton::Ignore, "Ignore", QT_TRANSLATE_NOOP("MessageBox", "تجا&هـل"),
     MessageResult::Ignore},
    {MessageButton::All, "All", QT_TRANSLATE_NOOP("MessageBox", "ال&كـل"), MessageResult::All},
    {MessageButton::NoToAll, "NoToAll", QT_TRANSLATE_NOOP("MessageBox", "لا للكل"),
     MessageResult::NoToAll},
    {MessageButton::YesToAll, "YesToAll", QT_TRANSLATE_NOOP("MessageBox", "نعم للكل"),
     MessageResult::YesToAll},
    {MessageButton::Help, "Help", QT_TRANSLATE_NOOP("MessageBox", "م&سـاعدة"), MessageResult::None},
};

// Custom gets no real icon; build never asks for one because hasIcon is false for Custom.
QStyle::StandardPixmap iconFor(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return QStyle::SP_MessageBoxWarning;
        case MessageKind::Error: return QStyle::SP_MessageBoxCritical;
        case MessageKind::Information: return QStyle::SP_MessageBoxInformation;
        case MessageKind::Confirmation: return QStyle::SP_MessageBoxQuestion;
        case MessageKind::Custom: break;
    }
    return QStyle::SP_CustomBase;
}

// A negative coordinate centres that axis on the available area of the parent's screen, or of the
// primary screen without a parent; e.g. a 300x120 box on an area 1920 wide from x 0 gets x = 960 -
// 150 = 810.
void place(MessageBox& box, QWidget* parent, int x, int y) {
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Falls back to a 1024x768 area when no screen is available.
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size = box.size();
    box.move(x >= 0 ? x : avail.center().x() - size.width() / 2,
             y >= 0 ? y : avail.center().y() - size.height() / 2);
}

}  // namespace

QString MessageBox::captionFor(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return tr("  تحذيــــر.");
        case MessageKind::Error: return tr("  خطــــأ.");
        case MessageKind::Information: return tr("  معلومــــات.");
        case MessageKind::Confirmation: return tr("  تأكيـــد.");
        case MessageKind::Custom: break;
    }
    // Custom boxes take the application's display name as their caption.
    return QGuiApplication::applicationDisplayName();
}

MessageBox::MessageBox(const QString& text, MessageKind kind, unsigned buttons, QWidget* parent,
                       int helpContext)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_helpContext(helpContext) {
    setObjectName(QStringLiteral("MessageBox"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(captionFor(kind));
    // A zero button mask would give an empty button row, so it becomes OK alone.
    build(text, kind, buttons == 0 ? unsigned(MessageButton::Ok) : buttons);
}

void MessageBox::build(const QString& text, MessageKind kind, unsigned buttons) {
    const QFontMetrics fm(font());
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double h = fm.horizontalAdvance(letters) / 52.0 / 4.0;  // horizontal unit
    const double v = fm.height() / 8.0;                           // vertical unit
    const int hMargin = int(std::lround(8 * h));
    const int vMargin = int(std::lround(8 * v));
    const int iconGap = int(std::lround(10 * h));
    const int textGap = int(std::lround(10 * v));
    const int buttonGap = int(std::lround(4 * h));
    const int buttonHeight = int(std::lround(14 * v));

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Text wraps at half the primary screen's full width; the 100000 height leaves the height
    // unbounded.
    const int maxTextWidth = (screen ? screen->geometry().width() : 1024) / 2;
    const QRect textRect =
        fm.boundingRect(QRect(0, 0, maxTextWidth, 100000),
                        Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignRight, text);
    const bool hasIcon = kind != MessageKind::Custom;
    int textAreaWidth = textRect.width();
    int textAreaHeight = textRect.height();
    // The 32x32 icon widens the text area by its size plus the gap and makes it at least 32 tall.
    if (hasIcon) {
        textAreaWidth += iconGap + 32;
        textAreaHeight = std::max(textAreaHeight, 32);
    }

    QList<const ButtonInfo*> present;
    int buttonWidth = int(std::lround(50 * h));
    for (const ButtonInfo& b : kButtons) {
        if (!(buttons & b.bit)) continue;
        // kButtons runs Yes to Help, so prepending puts Help first and Yes last; laid out left to
        // right, Yes ends at the right.
        present.prepend(&b);  // reverse order: help first, yes last
        // Every button gets the same width: the widest caption without its & plus 8, but at least
        // 50h (88 px in the example above).
        buttonWidth = std::max(buttonWidth, fm.horizontalAdvance(tr(b.caption).remove(u'&')) + 8);
    }
    const int count = int(present.size());
    // E.g. Yes and No at 88 px with a 7 px gap give 2 * 88 + 7 = 183.
    const int rowWidth = count * buttonWidth + (count - 1) * buttonGap;
    const int clientWidth = std::max(textAreaWidth, rowWidth) + 2 * hMargin;
    const int clientHeight = textAreaHeight + textGap + buttonHeight + 2 * vMargin;
    setFixedSize(clientWidth, clientHeight);

    // Positions are set by hand and are not mirrored: the icon stands at the right,
    // the text right-aligned to its left.
    int textRight = clientWidth - hMargin;
    if (hasIcon) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("Image"));
        icon->setPixmap(style()->standardIcon(iconFor(kind), nullptr, this).pixmap(32, 32));
        // Taking the smaller value keeps at least 18 px between the icon and the right edge when
        // hMargin is under 18.
        const int iconLeft = std::min(clientWidth - 50, clientWidth - hMargin - 32);
        icon->setGeometry(iconLeft, vMargin, 32, 32);
        textRight = iconLeft - iconGap;
    }
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("Message"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The label's right edge sits at textRight, with the measured text width to its left.
    m_text->setGeometry(textRight - textRect.width(), vMargin, textRect.width() + 1,
                        textRect.height());

    // Centres the button row; y places it textGap below the taller of text and icon.
    int x = (clientWidth - rowWidth) / 2;
    const int y = vMargin + textAreaHeight + textGap;
    for (const ButtonInfo* b : present) {
        auto* button = new QPushButton(tr(b->caption), this);
        button->setObjectName(QString::fromLatin1(b->name));
        button->setGeometry(x, y, buttonWidth, buttonHeight);
        x += buttonWidth + buttonGap;
        m_buttons.insert(b->bit, button);
        // The result is copied into the lambda; Help emits helpRequested with the context and
        // leaves the box open.
        const int result = b->result;
        if (b->bit == MessageButton::Help)
            connect(button, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(m_helpContext); });
        else
            connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    }

    // Maps a bit to its result, or None for a bit not in the table.
    auto resultOf = [](unsigned bit) {
        for (const ButtonInfo& b : kButtons)
            if (b.bit == bit) return b.result;
        return int(MessageResult::None);
    };
    // Yes|No gives default Yes (6) and escape No (7); Abort|Retry|Ignore gives default Retry (4)
    // and escape Ok's result (1).
    const unsigned defaultBit = (buttons & MessageButton::Ok)    ? MessageButton::Ok
                                : (buttons & MessageButton::Yes) ? MessageButton::Yes
                                                                 : MessageButton::Retry;
    const unsigned escapeBit = (buttons & MessageButton::Cancel) ? MessageButton::Cancel
                               : (buttons & MessageButton::No)   ? MessageButton::No
                                                                 : MessageButton::Ok;
    m_defaultResult = resultOf(defaultBit);
    m_escapeResult = resultOf(escapeBit);
    // When the default bit has no button (e.g. Cancel alone), no button is made default, though
    // m_defaultResult is still set.
    if (QPushButton* def = m_buttons.value(defaultBit)) {
        def->setDefault(true);
        def->setFocus();
    }
}

int MessageBox::show(QWidget* parent, const QString& text, MessageKind kind, unsigned buttons,
                     int helpContext) {
    return showAt(parent, text, kind, buttons, -1, -1, helpContext);
}

int MessageBox::showAt(QWidget* parent, const QString& text, MessageKind kind, unsigned buttons,
                       int x, int y, int helpContext) {
    // The box lives on the stack for the modal exec and is destroyed when the call returns.
    MessageBox box(text, kind, buttons, parent, helpContext);
    place(box, parent, x, y);
    return box.exec();
}

void MessageBox::shortMessage(QWidget* parent, const QString& text, int x, int y) {
    // Custom means no icon and the application's title as caption.
    showAt(parent, text, MessageKind::Custom, MessageButton::Ok, x, y);
}

void MessageBox::error(QWidget* parent, const QString& text) {
    show(parent, text, MessageKind::Error, MessageButton::Ok);
}

void MessageBox::information(QWidget* parent, const QString& text) {
    show(parent, text, MessageKind::Information, MessageButton::Ok);
}

void MessageBox::warning(QWidget* parent, const QString& text) {
    show(parent, text, MessageKind::Warning, MessageButton::Ok);
}

bool MessageBox::confirm(QWidget* parent, const QString& text) {
    // Escape and closing return No through reject, so only pressing Yes gives true.
    return show(parent, text, MessageKind::Confirmation, MessageButton::Yes | MessageButton::No) ==
           MessageResult::Yes;
}

QString MessageBox::clipboardText() const {
    // Lines of 27 dashes frame caption, text and buttons, joined with CRLF; buttons are listed in
    // table order, not the displayed order.
    const QString rule(27, u'-');
    QString buttons;
    for (const ButtonInfo& b : kButtons)
        if (m_buttons.contains(b.bit)) buttons += tr(b.caption).remove(u'&') + QStringLiteral("   ");
    const QString crlf = QStringLiteral("\r\n");
    return rule + crlf + windowTitle() + crlf + rule + crlf + m_text->text() + crlf + rule + crlf +
           buttons + crlf + rule + crlf;
}

void MessageBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        // The beep is the only sign that the copy happened.
        QApplication::beep();
        QGuiApplication::clipboard()->setText(clipboardText());
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape and the close button end the box with the escape result instead of QDialog's 0.
void MessageBox::reject() { done(m_escapeResult); }

}  // namespace tavrix::ui
