/*
 * Builds the About dialog: a painted product picture, a bold version label and an OK button
 * stacked in a fixed-size vertical layout. The picture is a local widget that redraws everything
 * in paintEvent from fixed coordinates, so its fixed size is what keeps the bars and boxes inside
 * the frame. Besides closing with OK, the dialog carries a shortcut action that passes the command
 * named TFixForm to runCommand, with this dialog as the first argument.
 */
#include "ui/core/TAboutF.h"

#include "ui/core/WindowGate.h"

#include <QAction>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix::ui {

namespace {

// The product's picture: a stack of boxes beside a rising bar chart, drawn in code.
class ProductPicture : public QWidget {
public:
    explicit ProductPicture(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image1"));
        // Every shape below is placed at absolute offsets that assume this size; the layout
        // centres the widget instead of stretching it.
        setFixedSize(420, 220);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QLinearGradient sky(r.topLeft(), r.bottomRight());
        sky.setColorAt(0, QColor(0x0b, 0x3d, 0x5c));
        sky.setColorAt(1, QColor(0x13, 0x6f, 0x7a));
        QPainterPath frame;
        // Inset by one pixel so the antialiased rounded edge is not clipped at the widget border.
        frame.addRoundedRect(r.adjusted(1, 1, -1, -1), 14, 14);
        p.fillPath(frame, sky);

        // Bars of a chart, growing to the right.
        const double base = r.height() - 46;
        const double heights[] = {40, 62, 54, 86, 104, 128};
        for (int i = 0; i < 6; ++i) {
            // Bars start at x 36 and step 34 apart with width 22, so the sixth spans 206 to 228,
            // clear of the boxes that begin at 270. Each bar's top is the baseline minus its
            // height.
            const QRectF bar(36 + i * 34, base - heights[i], 22, heights[i]);
            QLinearGradient g(bar.topLeft(), bar.bottomLeft());
            g.setColorAt(0, QColor(0xf2, 0xc1, 0x4e));
            g.setColorAt(1, QColor(0xd9, 0x8c, 0x1f));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(bar, 3, 3);
        }
        // A stack of boxes.
        p.setPen(QPen(QColor(0x5a, 0x3a, 0x14), 1.5));
        p.setBrush(QColor(0xc8, 0x94, 0x5a));
        // Two boxes side by side on the baseline and one on top of them, each 44 high. The top
        // box's x of 297 lies halfway between 270 and 324.
        for (const QRectF& box : {QRectF(270, base - 44, 50, 44), QRectF(324, base - 44, 50, 44),
                                  QRectF(297, base - 88, 50, 44)}) {
            p.drawRect(box);
            // A short line down from the middle of each box's top edge.
            p.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.top() + 12));
        }
        p.setPen(QPen(QColor(255, 255, 255, 120), 2));
        // The ground line is drawn after the bars, so it passes over their feet.
        p.drawLine(QPointF(24, base), QPointF(r.width() - 24, base));

        QFont f = font();
        f.setPointSize(16);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 220));
        // The name is centred across the whole width in a 36-pixel band just under the baseline.
        p.drawText(QRectF(0, base + 6, r.width(), 36), Qt::AlignCenter, QStringLiteral("Tavrix"));
    }
};

}  // namespace

TAboutF::TAboutF(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("TAboutF"));
    setWindowTitle(QStringLiteral("About Company"));
    setLayoutDirection(Qt::RightToLeft);

    auto* picture = new ProductPicture(this);
    auto* label = new QLabel(QStringLiteral("QELM Tavrix Copy 1.1"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignCenter);
    QFont labelFont = label->font();
    labelFont.setPointSize(14);
    labelFont.setBold(true);
    label->setFont(labelFont);
    auto* ok = new QPushButton(tr("موافق"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, Enter closes the dialog through accept.
    ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignCenter);
    layout->addWidget(label);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    // The dialog takes exactly its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The hidden way to the data repair window.
    auto* repair = new QAction(this);
    repair->setObjectName(QStringLiteral("N1"));
    repair->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    // The action has no menu entry, so its shortcut works only because it is added to the dialog.
    // With the default window shortcut context, it fires only while this dialog's window is
    // active.
    addAction(repair);
    // The action is a child of the dialog, so the connection and the captured this end together.
    connect(repair, &QAction::triggered, this, [this] { runCommand(this, u"TFixForm"); });
}

}  // namespace tavrix::ui
