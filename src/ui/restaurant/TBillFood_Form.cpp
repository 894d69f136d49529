/*
 * The food bill window, a dialog with a header, an editable grid of dish lines, a totals row,
 * command buttons and a panel of category buttons. The grid's cells are what the user sees, and
 * FoodBillLines in m_lines holds the working copy of the lines. pull copies the cells into
 * m_lines, and push writes m_lines back to the grid, so every change runs as pull, work on
 * m_lines, push, then showTotals. FoodBills in m_bills loads, saves and looks up dishes in the
 * database. Each show that the application makes clears the window and, for a table, loads that
 * table's open bill.
 */
#include "ui/restaurant/TBillFood_Form.h"

#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "trading/InvoiceLines.h"
#include "ui/core/WindowGate.h"
#include "ui/core/WindowModes.h"
#include "ui/print/ReportPreview.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PickList.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavrix::ui {

using namespace restaurant;

namespace {

// The captions of the category buttons, by group 1..15.
const char* const kCategoryCaptions[TBillFood_Form::kCategories] = {
    "Sandwiches", "Platters", "Drinks", "Salads", "Appetizers", "Pizza",  "Burgers",  "Pasta",
    "Drinks",     "AlCohol",  "مازة",   "مشاوي", "أركيلة",     "KindsCorner", "Desserts"};

// Column order matters: a read-only row-number column, then Name, Amount, Price and Notes, then
// the hidden Material and LineGuid columns that carry each line's identity without showing it.
QList<GridColumn> billColumns() {
    auto text = [](int c, int width) { return GridColumn::text(foodColumnTitle(c), width); };
    GridColumn row = GridColumn::readOnly(QString(), 42);
    row.leftToRight = true;
    GridColumn amount = GridColumn::number(foodColumnTitle(food_col::Amount), 68);
    GridColumn price = GridColumn::number(foodColumnTitle(food_col::Price), 68);
    return {row,
            text(food_col::Name, 202),
            amount,
            price,
            text(food_col::Notes, 493),
            GridColumn::hiddenColumn(foodColumnTitle(food_col::Material)),
            GridColumn::hiddenColumn(foodColumnTitle(food_col::LineGuid))};
}

// Buttons are not auto-default, so Enter in the grid or the header fields never presses Save or
// Exit.
QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumHeight(44);
    b->setAutoDefault(false);
    return b;
}

// Builds a read-only total display, shown left-to-right with a larger bold font.
QLabel* total(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setLayoutDirection(Qt::LeftToRight);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::StyledPanel);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

// A table number of zero or less becomes -1, the take-away bill. Every later check uses m_table >
// 0 to tell a table's bill from a take-away one.
TBillFood_Form::TBillFood_Form(Session& session, const WindowModes& modes, QWidget* parent)
    : QDialog(parent),
      m_session(session),
      m_bills(*session.db),
      m_dishes(catalogue::lookups::materialsByCode(*session.db)),
      m_table(modes.tableNumber > 0 ? modes.tableNumber : -1) {
    setObjectName(QStringLiteral("TBillFood_Form"));
    setWindowTitle(tr("فاتورة بيع"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    auto* outer = new QHBoxLayout(this);
    auto* main = new QVBoxLayout;
    outer->addLayout(main, 1);

    // Header: customer with the default check box, date, discount, the table.
    auto* header = new QGridLayout;
    m_customer = new LookupField(this, QStringLiteral("PName"), QStringLiteral("PGuid"),
                                 catalogue::lookups::allCounterpartiesByNumberOrName(*session.db));
    m_default = new QCheckBox(this);
    m_default->setObjectName(QStringLiteral("CH1"));
    m_date = makeDateEdit(this, QStringLiteral("FromD"));
    m_discount = new QLineEdit(QStringLiteral("0"), this);
    m_discount->setObjectName(QStringLiteral("TDisc"));
    m_discount->setLayoutDirection(Qt::LeftToRight);
    m_discount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_discount));
    m_tablePanel = new QLabel(this);
    m_tablePanel->setObjectName(QStringLiteral("PanNumTable"));
    m_tablePanel->setFrameShape(QFrame::Panel);
    m_tablePanel->setAlignment(Qt::AlignCenter);
    QFont big = m_tablePanel->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    m_tablePanel->setFont(big);
    m_billGuid = new QLineEdit(this);
    m_billGuid->setObjectName(QStringLiteral("BillGuid"));
    m_billGuid->hide();
    header->addWidget(new QLabel(tr("اسم الزبون"), this), 0, 0);
    header->addWidget(m_customer, 0, 1);
    header->addWidget(m_default, 0, 2);
    header->addWidget(new QLabel(tr("التاريخ"), this), 0, 3);
    header->addWidget(m_date, 0, 4);
    header->addWidget(new QLabel(tr("الحسم"), this), 1, 3);
    header->addWidget(m_discount, 1, 4);
    header->addWidget(m_tablePanel, 0, 5, 2, 1);
    header->setColumnStretch(1, 3);
    header->setColumnStretch(5, 2);
    main->addLayout(header);

    // The grid has a fixed FoodBillLines::kRows rows, so grid row r is always line r + 1 in
    // m_lines.
    m_grid = new EditGrid(billColumns(), FoodBillLines::kRows, this, QStringLiteral("STRMat"));
    m_grid->gridModel()->setRowNumbers(true, 1);
    m_grid->gridModel()->setRowColors(QColor(255, 255, 255), QColor(238, 244, 252));
    m_grid->horizontalHeader()->setMinimumSectionSize(24);
    // Widths come from billColumns. Hidden columns are skipped, and Notes is then set to stretch
    // over the remaining width.
    const QList<GridColumn>& columns = m_grid->gridModel()->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (!columns[c].hidden) m_grid->setColumnWidth(c, columns[c].width);
    m_grid->horizontalHeader()->setSectionResizeMode(food_col::Notes, QHeaderView::Stretch);
    m_grid->verticalHeader()->setDefaultSectionSize(34);
    // Enter on a Name cell runs lookupDish for that grid row instead of only moving on.
    m_grid->setEnterAction(food_col::Name, [this](int row) { return lookupDish(row); });
    // Enter walks Name, Amount, Price, Notes and then returns to Name. The final argument is true
    // only for the Notes step.
    m_grid->setEnterMove(food_col::Name, food_col::Amount, false);
    m_grid->setEnterMove(food_col::Amount, food_col::Price, false);
    m_grid->setEnterMove(food_col::Price, food_col::Notes, false);
    m_grid->setEnterMove(food_col::Notes, food_col::Name, true);
    // Every key released in the grid or in a cell being edited shows the totals.
    m_grid->installEventFilter(this);
    // The viewport is watched so that the cell editors created inside it can be hooked as they
    // appear. See eventFilter.
    m_grid->viewport()->installEventFilter(this);
    main->addWidget(m_grid, 1);

    // Foot: the totals and the commands.
    auto* foot = new QHBoxLayout;
    // Each pair links a label's object name to the member that receives it, so the loop below sets
    // m_sum, m_discountShown and m_net in that order.
    const std::pair<const char*, QLabel**> totals[] = {
        {"FirstAmount", &m_sum}, {"DesAmount", &m_discountShown}, {"FinalAmount", &m_net}};
    const QString titles[] = {tr("المجموع"), tr("الحسم"), tr("الصافي")};
    for (int i = 0; i < 3; ++i) {
        foot->addWidget(new QLabel(titles[i], this));
        *totals[i].second = total(this, QString::fromLatin1(totals[i].first));
        foot->addWidget(*totals[i].second);
    }
    foot->addStretch();
    auto* save = button(this, QStringLiteral("TeButton2"), tr("حفظ"));
    auto* fresh = button(this, QStringLiteral("New"), tr("جديد"));
    auto* print1 = button(this, QStringLiteral("TeButton3"), tr("طباعة1"));
    auto* print2 = button(this, QStringLiteral("TeButton4"), tr("طباعة2"));
    auto* exit = button(this, QStringLiteral("TeButton1"), tr("خروج"));
    for (QPushButton* b : {save, fresh, print1, print2, exit}) foot->addWidget(b);
    main->addLayout(foot);
    connect(save, &QPushButton::clicked, this, &TBillFood_Form::TeButton2Click);
    connect(fresh, &QPushButton::clicked, this, &TBillFood_Form::NewClick);
    connect(print1, &QPushButton::clicked, this, [this] { printCopy(FoodBillCopy::Customer); });
    connect(print2, &QPushButton::clicked, this, [this] { printCopy(FoodBillCopy::Kitchen); });
    connect(exit, &QPushButton::clicked, this, &TBillFood_Form::reject);
    connect(m_discount, &QLineEdit::textEdited, this, [this] { showTotals(); });
    connect(m_default, &QCheckBox::clicked, this, &TBillFood_Form::defaultCustomerToggled);

    // The category buttons in a scrolling panel on the right.
    auto* categories = new QScrollArea(this);
    categories->setObjectName(QStringLiteral("Categories"));
    categories->setWidgetResizable(true);
    categories->setFixedWidth(190);
    auto* page = new QWidget(categories);
    auto* list = new QVBoxLayout(page);
    // Groups are numbered 1 to kCategories, and caption g is kCategoryCaptions[g - 1]. Each button
    // captures its own g for openCategory.
    for (int g = 1; g <= kCategories; ++g) {
        auto* b = button(page, QStringLiteral("tefxSpeedButton%1").arg(g), tr(kCategoryCaptions[g - 1]));
        b->setMinimumHeight(52);
        connect(b, &QPushButton::clicked, this, [this, g] { openCategory(g); });
        list->addWidget(b);
    }
    list->addStretch();
    categories->setWidget(page);
    // Inserting at index 0 makes the panel the layout's first item, which a right-to-left dialog
    // places on the right.
    outer->insertWidget(0, categories);

    resize(1180, 720);
}

// The bill's identity is kept as text in the hidden BillGuid field. loadBill sets it and clear
// empties it.
Guid TBillFood_Form::billGuid() const { return Guid::fromText(m_billGuid->text()); }

// The Customer copy takes the first stored index, and any other copy takes the second.
int TBillFood_Form::printerIndex(FoodBillCopy copy) const {
    return copy == FoodBillCopy::Customer ? m_printers.first : m_printers.second;
}

// Spontaneous show events, which come from the window system, leave the bill as it is. Only a show
// made by the application resets it.
void TBillFood_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) showAnew();
}

// Printers and the default customer are reread from the home folder on every show, so changes
// saved in other windows apply here. A failed load of a table's bill shows the error and leaves
// the window cleared.
void TBillFood_Form::showAnew() {
    m_printers = readRestaurantPrinters(m_session.home);
    const std::optional<DefaultCustomer> preset = readDefaultCustomer(m_session.home);
    m_default->setChecked(preset.has_value());
    m_customer->setEnabled(!preset);
    m_tablePanel->setVisible(m_table > 0);
    if (m_table > 0) m_tablePanel->setText(food_text::tablePanelCaption(m_table));
    clear();
    if (m_table > 0) {
        try {
            if (const std::optional<LoadedFoodBill> bill = m_bills.openBillOf(m_table)) loadBill(*bill);
        } catch (const DbError& e) {
            MessageBox::error(this, e.message());
        }
    }
    showTotals();
    m_grid->goTo(0, food_col::Name);
    m_grid->setFocus();
}

// The table stays the same. Only the bill's contents are reset, so the next save makes a new bill
// for that table.
void TBillFood_Form::NewClick() {
    clear();
    showTotals();
    m_grid->goTo(0, food_col::Name);
}

// m_lines is cleared before push, so the push empties every grid row as well. The default customer
// is read again here rather than kept from showAnew.
void TBillFood_Form::clear() {
    m_billGuid->clear();
    m_discount->setText(QStringLiteral("0"));
    m_customer->clearChoice();
    // The default customer fills new bills only.
    if (m_default->isChecked())
        if (const std::optional<DefaultCustomer> preset = readDefaultCustomer(m_session.home))
            m_customer->setChoice(preset->name, preset->guid);
    m_date->setDate(QDate::currentDate());
    m_sum->clear();
    m_discountShown->clear();
    m_net->clear();
    m_lines.clear();
    push();
}

// A bill with an invalid date shows today's date instead. push comes before showTotals, because
// showTotals pulls the grid back into m_lines first.
void TBillFood_Form::loadBill(const LoadedFoodBill& bill) {
    m_billGuid->setText(bill.guid.text());
    m_customer->setChoice(bill.customerName, bill.customer);
    m_date->setDate(bill.date.isValid() ? bill.date : QDate::currentDate());
    m_discount->setText(formatNumber(bill.discount));
    m_lines.load(bill);
    push();
    showTotals();
}

// The grid's cells are the window's; the bill's lines work on a copy taken before and
// given back after every change.
void TBillFood_Form::pull() {
    const GridModel* model = m_grid->gridModel();
    for (int r = 1; r <= FoodBillLines::kRows; ++r)
        for (int c = food_col::Name; c < food_col::Count; ++c) m_lines.setCell(r, c, model->text(r - 1, c));
    // A cell being edited counts with what it holds now.
    if (m_grid->isEditing())
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            if (editor->parentWidget() == m_grid->viewport()) {
                const QModelIndex at = m_grid->currentIndex();
                m_lines.setCell(at.row() + 1, at.column(), editor->text());
            }
}

// Only cells whose text differs are rewritten, so unchanged cells are left untouched.
void TBillFood_Form::push() {
    GridModel* model = m_grid->gridModel();
    for (int r = 1; r <= FoodBillLines::kRows; ++r)
        for (int c = food_col::Name; c < food_col::Count; ++c)
            if (model->text(r - 1, c) != m_lines.cell(r, c)) model->setText(r - 1, c, m_lines.cell(r, c));
}

void TBillFood_Form::showTotals() {
    pull();
    // An empty discount becomes "0" before the totals are worked out. The discount label then
    // shows the field's text as typed rather than a formatted number.
    if (m_discount->text().trimmed().isEmpty()) m_discount->setText(QStringLiteral("0"));
    const FoodTotals t = m_lines.totals(m_discount->text());
    // Empty quantity and price cells now read "0"; the cell being edited keeps its editor.
    if (!m_grid->isEditing()) push();
    m_sum->setText(formatNumber(t.sum));
    m_discountShown->setText(m_discount->text());
    m_net->setText(formatNumber(t.net));
}

// Each widget added to the viewport, such as a cell editor, gets this filter installed, so key
// releases inside editors also refresh the totals. The event is always passed on to QDialog, so
// nothing is swallowed.
bool TBillFood_Form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->viewport() && event->type() == QEvent::ChildAdded)
        if (auto* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
            child->installEventFilter(this);
    if (event->type() == QEvent::KeyRelease && (watched == m_grid || watched->parent() == m_grid->viewport()))
        showTotals();
    return QDialog::eventFilter(watched, event);
}

// Uses the Name cell's trimmed text as the search. One match becomes the line's dish, several
// matches open the pick list, and no match clears the line's dish. Leaving the pick list changes
// nothing. Every path returns true.
bool TBillFood_Form::lookupDish(int gridRow) {
    const int row = gridRow + 1;
    pull();
    const QString text = m_lines.cell(row, food_col::Name).trimmed();
    try {
        // A DbError from the search or from the dish lookup is shown, and the grid is still pushed
        // and the totals refreshed.
        const QList<catalogue::LookupRow> found = m_dishes(text);
        std::optional<Dish> dish;
        if (found.size() == 1) {
            dish = m_bills.dish(found.first().guid);
        } else if (found.size() > 1) {
            if (const auto picked = TSearchForm::pick(this, found)) dish = m_bills.dish(picked->guid);
            else return true;  // left the list: the row stays as it was
        }
        if (dish) m_lines.putDish(row, *dish);
        else m_lines.clearDish(row);
    } catch (const DbError& e) {
        MessageBox::error(this, e.message());
    }
    push();
    showTotals();
    return true;
}

// A dish that no longer exists is reported and nothing changes. Otherwise the grid is pulled
// first, so quickAdd works on the current cells.
bool TBillFood_Form::addQuickDish(const Guid& material, bool sameLine) {
    try {
        const std::optional<Dish> dish = m_bills.dish(material);
        if (!dish) {
            MessageBox::information(this, tr("هذه المادة لم تعد موجودة"));
            return false;
        }
        pull();
        m_lines.quickAdd(*dish, sameLine);
    } catch (const FoodBillRefusal& e) {
        MessageBox::shortMessage(this, e.message());
        return false;
    } catch (const UserError& e) {
        MessageBox::information(this, e.message());
        return false;
    } catch (const DbError& e) {
        MessageBox::error(this, e.message());
        return false;
    }
    push();
    showTotals();
    return true;
}

// Moving focus to the grid ends any edit, and showTotals then pulls the cells, so the draft is
// built from what is on screen. A discount that does not parse raises a UserError before anything
// is saved.
void TBillFood_Form::TeButton2Click() {
    if (m_grid->isEditing()) m_grid->setFocus();  // stores the cell being edited
    showTotals();
    FoodBillDraft d;
    d.guid = billGuid();
    d.table = m_table;
    d.customer = m_customer->guid();
    d.date = m_date->date();
    try {
        const std::optional<double> discount = parseNumber(m_discount->text());
        if (!discount) throw UserError(tr("الحسم ليس رقماً: \"%1\"").arg(m_discount->text()));
        d.discount = *discount;
        d.lines = m_lines.toLines();
        d.removed = m_lines.removed();
        const SavedFoodBill saved = m_bills.save(d);
        // The window now holds the bill as stored (a bill joined shows all its lines).
        if (const std::optional<LoadedFoodBill> bill = m_bills.load(saved.guid)) loadBill(*bill);
    } catch (const FoodBillRefusal& e) {
        if (e.shown() == FoodBillRefusal::Shown::Short) MessageBox::shortMessage(this, e.message());
        else MessageBox::information(this, e.message());
        return;
    } catch (const CellError& e) {
        MessageBox::information(this, e.message());
        m_grid->goTo(e.row() - 1, e.column());
        return;
    } catch (const UserError& e) {
        MessageBox::information(this, e.message());
        return;
    } catch (const DbError& e) {
        MessageBox::error(this, e.message());
        return;
    }
    // The done notice is reached only when save and reload raised nothing.
    DoneNotice::show(this);
}

// A bill with no guid, or one whose report comes back empty, gets the must-save message. An
// out-of-range printer index passes an empty printer name, so index 2 with two printers gives an
// empty name.
void TBillFood_Form::printCopy(FoodBillCopy copy) {
    const Guid bill = billGuid();
    if (bill.isNull()) {
        MessageBox::shortMessage(this, food_text::mustSave());
        return;
    }
    try {
        const std::optional<print::Report> report = foodBillReport(*m_session.db, bill, copy);
        if (!report) {
            MessageBox::shortMessage(this, food_text::mustSave());
            return;
        }
        const QStringList printers = QPrinterInfo::availablePrinterNames();
        const int index = printerIndex(copy);
        previewReportOn(m_session, *report, index >= 0 && index < printers.size() ? printers[index] : QString(),
                        this);
    } catch (const DbError& e) {
        MessageBox::error(this, e.message());
    }
}

// Connected to clicked, so only the user's clicks reach it and setChecked in showAnew does not.
// Turning the option on with no customer chosen unchecks the box again and writes nothing. The
// customer field stays disabled while a default is stored.
void TBillFood_Form::defaultCustomerToggled(bool on) {
    if (on) {
        if (m_customer->guid().isNone()) {
            m_default->setChecked(false);
            MessageBox::information(this, food_text::noCustomer());
            return;
        }
        writeDefaultCustomer(m_session.home, DefaultCustomer{m_customer->guid(), m_customer->text().trimmed()});
    } else {
        writeDefaultCustomer(m_session.home, std::nullopt);
    }
    m_customer->setEnabled(!on);
}

// Opens command N85 with the chosen group. The totals are worked out again once runCommand
// returns.
void TBillFood_Form::openCategory(int group) {
    WindowModes modes;
    modes.quickMenuGroup = group;
    runCommand(this, u"N85", modes);
    showTotals();
}

// QDialog routes Escape here as well, so every way out asks first, and a "no" keeps the bill open.
void TBillFood_Form::reject() {
    if (!MessageBox::confirm(this, tr("هل انت متأكد من الخروج"))) return;
    QDialog::reject();
}

}  // namespace tavrix::ui
