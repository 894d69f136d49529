/*
 * Shows the restaurant's tables as touch buttons next to a small calculator. rebuild() creates one
 * button per table and stores the table number in the "table" property. recolour() then paints
 * each button by whether its number is among the open bills. recolour() runs after every rebuild,
 * on each timer tick once the dialog is shown, after the bill window returns and after a table is
 * closed. The calculator parses the line edit with a small recursive-descent parser and writes the
 * rounded result or "?".
 */
#include "ui/restaurant/TTable_Form.h"

#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "ui/core/WindowGate.h"
#include "ui/core/WindowModes.h"
#include "ui/restaurant/TouchButton.h"
#include "ui/widgets/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace tavrix::ui {

using namespace restaurant;

namespace {

// The cashier's calculator: + - * / with the usual precedence and brackets, digits and
// "."; nothing for anything else.
class Calculator {
public:
    // Spaces are removed before parsing, so "12 * 3" and "12*3" give the same result.
    explicit Calculator(QString text) : m_text(std::move(text).remove(u' ')) {}
    std::optional<double> value() {
        const std::optional<double> v = sum();
        // The parse must use up the whole text and give a finite number. Text like "2)" leaves
        // characters over, and "1/0" gives infinity, so both return nullopt.
        if (!v || m_pos != m_text.size() || !std::isfinite(*v)) return std::nullopt;
        return v;
    }

private:
    // Handles + and - at the lowest precedence, folding from left to right. For "8-3-2" it
    // computes (8-3)-2 = 3, and for "2+3*4" the product is done first, giving 2+12 = 14.
    std::optional<double> sum() {
        std::optional<double> v = product();
        while (v && m_pos < m_text.size() && (m_text[m_pos] == u'+' || m_text[m_pos] == u'-')) {
            const QChar op = m_text[m_pos++];
            const std::optional<double> r = product();
            if (!r) return std::nullopt;
            v = op == u'+' ? *v + *r : *v - *r;
        }
        return v;
    }
    // Handles multiplication and division, with × and ÷ accepted as well as * and /. It sits above
    // sum, so "12*3+4" evaluates to 36+4 = 40.
    std::optional<double> product() {
        std::optional<double> v = factor();
        while (v && m_pos < m_text.size() && (m_text[m_pos] == u'*' || m_text[m_pos] == u'/' ||
                                              m_text[m_pos] == u'×' || m_text[m_pos] == u'÷')) {
            const QChar op = m_text[m_pos++];
            const std::optional<double> r = factor();
            if (!r) return std::nullopt;
            v = (op == u'*' || op == u'×') ? *v * *r : *v / *r;
        }
        return v;
    }
    // A factor is a unary minus applied to a factor, a bracketed sum, or a run of number
    // characters. Running out of text, as in "2*", fails the whole expression.
    std::optional<double> factor() {
        if (m_pos >= m_text.size()) return std::nullopt;
        // The minus recurses, so "--5" is 5 and "-(2+3)" is -5.
        if (m_text[m_pos] == u'-') {
            ++m_pos;
            const std::optional<double> v = factor();
            return v ? std::optional<double>(-*v) : std::nullopt;
        }
        // A "(" without its matching ")" makes the expression fail rather than closing it
        // implicitly.
        if (m_text[m_pos] == u'(') {
            ++m_pos;
            const std::optional<double> v = sum();
            if (!v || m_pos >= m_text.size() || m_text[m_pos] != u')') return std::nullopt;
            ++m_pos;
            return v;
        }
        // An empty run of number characters, such as an operator where a number should be, fails
        // the expression.
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isNumberKey(m_text[m_pos])) ++m_pos;
        if (m_pos == start) return std::nullopt;
        return parseNumber(QStringView(m_text).mid(start, m_pos - start));
    }

    QString m_text;
    qsizetype m_pos = 0;
};

// An open table is drawn bold, at 12 points and in red; a free table is plain, at 9 points and in
// black. The "open" property records the same state on the button.
void paintTable(TouchButton* b, bool open) {
    QFont f = b->font();
    f.setBold(open);
    f.setPointSize(open ? 12 : 9);
    b->setFont(f);
    b->setProperty("open", open);
    b->setStyleSheet(open ? QStringLiteral("color: #d00000;") : QStringLiteral("color: black;"));
}

}  // namespace

TTable_Form::TTable_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session), m_bills(*session.db) {
    setObjectName(QStringLiteral("TTable_Form"));
    setWindowTitle(tr("استعراض الطاولات"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    auto* layout = new QHBoxLayout(this);
    // The right-hand panel: the calculator and the exit.
    auto* panel = new QVBoxLayout;
    m_calc = new QLineEdit(this);
    m_calc->setObjectName(QStringLiteral("CalcEdit"));
    m_calc->setLayoutDirection(Qt::LeftToRight);
    m_calc->setMinimumHeight(40);
    m_calc->setPlaceholderText(QStringLiteral("12*3+4"));
    m_calcResult = new QLabel(this);
    m_calcResult->setObjectName(QStringLiteral("CalcResult"));
    m_calcResult->setLayoutDirection(Qt::LeftToRight);
    m_calcResult->setFrameShape(QFrame::Panel);
    m_calcResult->setMinimumHeight(40);
    QFont big = m_calcResult->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    m_calcResult->setFont(big);
    auto* keys = new QGridLayout;
    const QString keyTexts[] = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("/"),
                                QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("*"),
                                QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("-"),
                                QStringLiteral("0"), QStringLiteral("."), QStringLiteral("="), QStringLiteral("+")};
    // Sixteen keys fill a 4x4 grid in reading order: row i/4, column i%4. For example i = 7 ("*")
    // goes to row 1, column 3.
    for (int i = 0; i < 16; ++i) {
        auto* key = new QPushButton(keyTexts[i], this);
        key->setMinimumSize(44, 44);
        key->setAutoDefault(false);
        // The keys take no focus, so the line edit keeps its cursor and insert() places each key's
        // text at that cursor.
        key->setFocusPolicy(Qt::NoFocus);
        const QString k = keyTexts[i];
        connect(key, &QPushButton::clicked, this, [this, k] {
            if (k == u"=") calculate();
            else m_calc->insert(k);
        });
        keys->addWidget(key, i / 4, i % 4);
    }
    auto* clearKey = new QPushButton(QStringLiteral("C"), this);
    clearKey->setMinimumHeight(44);
    clearKey->setAutoDefault(false);
    connect(clearKey, &QPushButton::clicked, this, [this] {
        m_calc->clear();
        m_calcResult->clear();
    });
    // Enter in the line edit calculates in the same way as the "=" key.
    connect(m_calc, &QLineEdit::returnPressed, this, &TTable_Form::calculate);
    auto* exit = new QPushButton(tr("خروج"), this);
    exit->setObjectName(QStringLiteral("ExitB"));
    exit->setMinimumHeight(52);
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    panel->addWidget(m_calc);
    panel->addWidget(m_calcResult);
    panel->addLayout(keys);
    panel->addWidget(clearKey);
    panel->addStretch();
    panel->addWidget(exit);
    auto* panelBox = new QWidget(this);
    panelBox->setObjectName(QStringLiteral("RightPanel"));
    panelBox->setLayout(panel);
    panelBox->setFixedWidth(230);

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("TablesBox"));
    m_area->setWidget(new QWidget(m_area));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    enableDragScrolling(m_area);
    layout->addWidget(panelBox);
    layout->addWidget(m_area, 1);

    m_refresh.setObjectName(QStringLiteral("RefreshTimer"));
    // The timer is connected here but started only in showEvent, so nothing is polled before the
    // dialog first appears.
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &TTable_Form::recolour);

    resize(1100, 640);
}

void TTable_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show requested by the program rebuilds the grid and starts polling. Window-system
    // shows, such as restoring a minimised window, keep the current grid.
    if (!event->spontaneous()) {
        rebuild();
        m_refresh.start();
    }
}

void TTable_Form::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layOutButtons(m_area, m_buttons);
    // The isVisible check stops a resize made before the dialog is shown from querying the bills.
    if (isVisible()) recolour();
}

// Searches the buttons in order by their "table" property and returns null when no button has that
// number.
TouchButton* TTable_Form::tableButton(int table) const {
    for (TouchButton* b : m_buttons)
        if (b->property("table").toInt() == table) return b;
    return nullptr;
}

void TTable_Form::rebuild() {
    // Later: a rebuild may come from a button's own menu.
    for (TouchButton* b : m_buttons) {
        b->hide();
        b->deleteLater();
    }
    m_buttons.clear();
    QList<int> tables;
    try {
        // Tables gathered before an error are kept. If tableCount succeeds with n = 10 and
        // openTables then throws, buttons 1..10 are still built. With n = 10 and open tables 3 and
        // 14, the buttons are 1..10 and then 14.
        const int n = m_bills.tableCount();
        for (int k = 1; k <= n; ++k) tables << k;
        // A table beyond the count with an open bill is shown too, so that it can be closed.
        for (const OpenTable& t : m_bills.openTables())
            if (t.table > n) tables << t.table;
    } catch (const DbError& e) {
        MessageBox::error(this, e.message());
    }
    // The table number is captured by value, so the click and the menu act on this table even
    // after later rebuilds.
    for (int k : tables) {
        auto* b = new TouchButton(food_text::tableCaption(k), m_area->widget());
        b->setObjectName(QStringLiteral("Table%1").arg(k));
        b->setProperty("table", k);
        connect(b, &QPushButton::clicked, this, [this, k] { openTable(k); });
        connect(b, &TouchButton::menuRequested, this, [this, k, b] {
            QMenu* menu = tableMenu(k);
            menu->exec(b->mapToGlobal(b->rect().center()));
            menu->deleteLater();
        });
        b->show();
        m_buttons.append(b);
    }
    layOutButtons(m_area, m_buttons);
    recolour();
}

void TTable_Form::recolour() {
    QSet<int> open;
    try {
        // The colours take both calls' results only when openTables succeeds, so a failed read
        // leaves the previous colours unchanged.
        for (const OpenTable& t : m_bills.openTables()) open.insert(t.table);
    } catch (const DbError&) {
        return;  // the next refresh tries again
    }
    // Each button is coloured from its stored "table" property, not from its position, so extra
    // tables beyond the count are coloured correctly too.
    for (TouchButton* b : m_buttons) paintTable(b, open.contains(b->property("table").toInt()));
}

QMenu* TTable_Form::tableMenu(int table) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("TableMenu"));
    QAction* close = menu->addAction(tr("اغلاق حساب الطاولة رقم  ") + QString::number(table));
    close->setObjectName(QStringLiteral("CloseTable"));
    connect(close, &QAction::triggered, this, [this, table] { closeTable(table); }, Qt::QueuedConnection);
    return menu;
}

void TTable_Form::openTable(int table) {
    WindowModes modes;
    modes.billMode = table;
    modes.tableNumber = table;
    // Polling is paused while the bill window runs and resumes right after it returns, with an
    // immediate recolour so the opened or settled table shows its new state at once.
    m_refresh.stop();
    runCommand(this, u"N73", modes);
    recolour();
    m_refresh.start();
}

void TTable_Form::closeTable(int table) {
    try {
        m_bills.closeTable(table);
    } catch (const DbError& e) {
        MessageBox::error(this, e.message());
        return;
    }
    MessageBox::shortMessage(this, food_text::tableClosed());
    // Only the colours are refreshed, not the buttons. A table beyond the count whose bill was
    // just closed keeps its button until the next rebuild.
    recolour();
}

void TTable_Form::calculate() {
    const std::optional<double> v = Calculator(m_calc->text()).value();
    // Rounded half-to-even to six decimals before formatting, so "10/3" shows 3.333333. A parse
    // failure shows "?".
    m_calcResult->setText(v ? formatNumber(roundHalfEven(*v, 6)) : QStringLiteral("?"));
}

}  // namespace tavrix::ui
