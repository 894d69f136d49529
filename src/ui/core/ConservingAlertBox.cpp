/*
 * Shows a floating list of open repair cards, filtered by card state and by date received. list()
 * builds an OpenCardFilter from the combo and the date edit, queries OpenCards, and refills the
 * grid. Picking a state clears the date and lists again. Changing the date lists with the current
 * state. The refresh button and toggle() call listAllOpen, which clears the date and selects the
 * no-state item. The date edit's minimum date stands for "no date" and is shown as a blank. A
 * double click emits cardRequested with the key stored in hidden column 5.
 */
#include "ui/core/ConservingAlertBox.h"

#include "core/DbError.h"
#include "core/Numbers.h"
#include "maintenance/OpenCards.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/MessageBox.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrix::ui {

namespace {

// The combo's first three items are card states 0 to 2, in the same order as CardState. Item 3
// leaves the state unfiltered.
constexpr int kAllOpen = 3;  // the fourth item of CombSat

// An empty date field: the earliest date, shown blank. When its calendar opens it
// turns to the current month rather than to that earliest date.
class EmptyDateCalendar : public QObject {
public:
    // Parented to the date edit, so it is deleted along with it. It watches only the calendar
    // popup's events.
    EmptyDateCalendar(QDateEdit* edit) : QObject(edit), m_edit(edit) {
        edit->calendarWidget()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only an empty field gets this treatment. A field holding a real date keeps the calendar
        // on that date's month.
        if (event->type() == QEvent::Show && m_edit->date() == m_edit->minimumDate()) {
            auto* calendar = static_cast<QCalendarWidget*>(watched);
            // The page change is queued to the event loop, so it runs after the show event has
            // been fully handled rather than during it.
            QTimer::singleShot(0, calendar, [calendar] {
                const QDate today = QDate::currentDate();
                calendar->setCurrentPage(today.year(), today.month());
            });
        }
        // Returning false lets the calendar still receive and handle its show event.
        return false;
    }

private:
    QDateEdit* m_edit;
};

}  // namespace

ConservingAlertBox::ConservingAlertBox(Database& db, QWidget* parent)
    : FloatingBox(parent), m_db(db) {
    setObjectName(QStringLiteral("GBConserving"));

    auto* title = new QLabel(tr("تنبيهات"), this);
    title->setObjectName(QStringLiteral("GBConservingCaption"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* openCards = new QLabel(tr("البطاقات المفتوحة"), this);
    openCards->setObjectName(QStringLiteral("Label1"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("tefxSpeedButton8"));
    close->setText(QStringLiteral("X"));
    close->setToolTip(tr("اخفاء"));
    auto* refresh = new QToolButton(this);
    refresh->setObjectName(QStringLiteral("tefxSpeedButton9"));
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refresh->setToolTip(tr("تحديث"));

    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("CombSat"));
    m_state->addItems({cardStateText(0), cardStateText(1), cardStateText(2),
                       tr("كل البطاقات المفتوحة")});
    m_date = makeDateEdit(this, QStringLiteral("FDate"));
    // noDate() becomes the minimum, and the special value text shows that minimum as a blank.
    // dateFilter reads the minimum back as "no date".
    m_date->setMinimumDate(noDate());
    m_date->setSpecialValueText(QStringLiteral(" "));
    m_date->setMinimumWidth(120);
    new EmptyDateCalendar(m_date);

    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addSpacing(12);
    top->addWidget(openCards);
    top->addStretch();
    top->addWidget(refresh);
    top->addWidget(close);
    auto* filters = new QHBoxLayout;
    filters->addWidget(m_state);
    filters->addWidget(m_date);
    filters->addStretch();

    m_grid = new QTableWidget(0, 6, this);
    m_grid->setObjectName(QStringLiteral("STRGBC"));
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    // Rows alternate between the window colour (first data row) and white.
    QPalette pal = m_grid->palette();
    // The base colour is the window's own colour, so with alternating colours on, the first data
    // row blends into the box and the next row is white.
    pal.setColor(QPalette::Base, palette().color(QPalette::Window));
    pal.setColor(QPalette::AlternateBase, Qt::white);
    m_grid->setPalette(pal);
    m_grid->setHorizontalHeaderLabels({QString(), tr("رقم البطاقة"), tr("اسم الزبون"),
                                       tr("تاريخ الاستلام"), tr("حالة البطاقة"),
                                       QStringLiteral("GuidConserving")});
    m_grid->setColumnHidden(5, true);
    // The Arabic font is tall, which makes Qt's default smallest column too wide.
    m_grid->horizontalHeader()->setMinimumSectionSize(24);
    m_grid->setColumnWidth(0, 36);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(top);
    layout->addLayout(filters);
    layout->addWidget(m_grid);

    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    connect(refresh, &QToolButton::clicked, this, &ConservingAlertBox::listAllOpen);
    // Picking a state resets the date before listing, so the new state is shown for every date.
    connect(m_state, &QComboBox::activated, this, [this] {
        clearDateFilter();
        list();
    });
    connect(m_date, &QDateEdit::dateChanged, this, [this] { list(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // A row lacking a key cell, or with an empty key, emits nothing.
        const QTableWidgetItem* key = m_grid->item(row, 5);
        if (key && !key->text().isEmpty()) Q_EMIT cardRequested(Guid::fromText(key->text()));
    });
    hide();
}

std::optional<QDate> ConservingAlertBox::dateFilter() const {
    // The minimum date means no date filter. Any other date is passed on as the earliest date
    // received.
    if (m_date->date() == m_date->minimumDate()) return std::nullopt;
    return m_date->date();
}

void ConservingAlertBox::clearDateFilter() {
    // The signal is blocked so that resetting the date does not trigger a list() through
    // dateChanged. Callers list once themselves afterwards.
    const QSignalBlocker block(m_date);
    m_date->setDate(m_date->minimumDate());
}

void ConservingAlertBox::toggle() {
    if (isVisible()) {
        hide();
        return;
    }
    show();
    // Raising puts the box above sibling widgets, and the list is refreshed each time the box is
    // shown.
    raise();
    listAllOpen();
}

void ConservingAlertBox::listAllOpen() {
    clearDateFilter();
    m_state->setCurrentIndex(kAllOpen);
    list();
}

void ConservingAlertBox::clearGrid() {
    m_grid->clearContents();
    m_grid->setRowCount(0);
}

void ConservingAlertBox::list() {
    // The grid is emptied before the query, so a failed query leaves it empty rather than showing
    // stale cards.
    clearGrid();
    OpenCardFilter filter;
    // Index 0 to 2 sets the state. kAllOpen, or -1 when nothing is selected, leaves filter.state
    // unset, so every state is listed.
    if (m_state->currentIndex() >= 0 && m_state->currentIndex() < kAllOpen)
        filter.state = CardState(m_state->currentIndex());
    filter.fromDate = dateFilter();
    QList<OpenCard> cards;
    try {
        cards = OpenCards(m_db).list(filter);
    } catch (const DbError& e) {
        MessageBox::error(this, e.message());
        return;
    }
    m_grid->setRowCount(int(cards.size()));
    auto cell = [this](int row, int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(row, column, item);
    };
    for (int row = 0; row < cards.size(); ++row) {
        const OpenCard& c = cards[row];
        cell(row, 0, QString::number(row + 1));
        // The number column is coloured like a button face so it reads as a row header. This must
        // come after cell() has created the item.
        m_grid->item(row, 0)->setBackground(palette().color(QPalette::Button));
        cell(row, 1, QString::number(c.num));
        cell(row, 2, c.customerName);
        cell(row, 3, formatDate(c.fromDate));
        cell(row, 4, c.stateText);
        cell(row, 5, c.guid.text());
    }
    // The first card is selected and focused so the keyboard can move through the list right away.
    if (!cards.isEmpty()) {
        m_grid->selectRow(0);
        m_grid->setFocus();
    }
}

}  // namespace tavrix::ui
