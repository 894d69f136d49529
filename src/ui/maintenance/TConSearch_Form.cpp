/*
 * Builds the maintenance-card search window with two ways to reach cards. The condition box has
 * five check boxes, each enabling its own field; Find turns their values into a CardFilter through
 * CardSearch and opens the maintenance card through the main window's gate. The quick-search box
 * reruns a name or mobile search on each change of its text, fills a grid whose hidden column
 * keeps each card's key, and a double-click opens that one card. reset puts every field back to
 * its starting state and is called at the end of construction.
 */
#include "ui/maintenance/TConSearch_Form.h"

#include "core/Session.h"
#include "core/UserError.h"
#include "maintenance/CardStore.h"
#include "maintenance/OpenCards.h"
#include "ui/catalogue/CardParts.h"
#include "ui/catalogue/TMatTree.h"
#include "ui/core/WindowGate.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavrix::ui {

TConSearch_Form::TConSearch_Form(Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TConSearch_Form"));
    setWindowTitle(tr("بحث في بطاقات الصيانة"));
    setLayoutDirection(Qt::RightToLeft);
    Database& db = *session.db;

    auto* conditions = new QGroupBox(this);
    conditions->setObjectName(QStringLiteral("TeGroupBox1"));
    auto* g = new QGridLayout(conditions);
    const char* captions[] = {QT_TR_NOOP("حسب الزبون"), QT_TR_NOOP("حسب حالة البطاقة"), QT_TR_NOOP("بين تاريخين"),
                              QT_TR_NOOP("نوع القطعة"), QT_TR_NOOP("رقم البطاقة")};
    // The boxes are named CH1 to CH5 and index the fields in the same order: customer, state,
    // dates, model, number.
    for (int i = 0; i < 5; ++i) {
        m_boxes[i] = new QCheckBox(tr(captions[i]), conditions);
        m_boxes[i]->setObjectName(QStringLiteral("CH%1").arg(i + 1));
        g->addWidget(m_boxes[i], i, 0);
    }
    // The customer field looks up customers in the session's database as the user types.
    m_customer = new LookupField(conditions, QStringLiteral("TSupName"), QStringLiteral("SupGuid"),
                                 card_lookups::customers(db));
    m_state = new QComboBox(conditions);
    m_state->setObjectName(QStringLiteral("CombSat"));
    for (int s = 0; s < 4; ++s) m_state->addItem(cardStateText(s));
    m_from = makeDateEdit(conditions, QStringLiteral("FromD"));
    m_to = makeDateEdit(conditions, QStringLiteral("ToD"));
    auto* dates = new QHBoxLayout;
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(tr("الى"), conditions));
    dates->addWidget(m_to);
    dates->addStretch();
    // The model comes from the material tree.
    m_model = new LookupField(conditions, QStringLiteral("MatName"), QStringLiteral("MatGuid"));
    m_model->setButtonAction([this] { pickModel(); });
    m_model->setEnterRunsLookup(false);
    m_model->setReadOnly(true);
    m_number = makeNumberEdit(conditions, QStringLiteral("ConNum"));
    m_number->setMaximumWidth(140);
    g->addWidget(m_customer, 0, 1);
    g->addWidget(m_state, 1, 1, Qt::AlignLeading);
    g->addLayout(dates, 2, 1);
    g->addWidget(m_model, 3, 1);
    g->addWidget(m_number, 4, 1, Qt::AlignLeading);
    g->setColumnStretch(1, 1);
    // The dates box has no single field, so its slot is null and the handler enables both date
    // edits instead.
    QWidget* fields[] = {m_customer, m_state, nullptr, m_model, m_number};
    for (int i = 0; i < 5; ++i)
        connect(m_boxes[i], &QCheckBox::toggled, this, [this, i, fields](bool on) {
            if (i == 2) {
                m_from->setEnabled(on);
                m_to->setEnabled(on);
            } else {
                fields[i]->setEnabled(on);
            }
        });

    auto* quick = new QGroupBox(tr("بحث سريع"), this);
    quick->setObjectName(QStringLiteral("TeGroupBox2"));
    auto* q = new QVBoxLayout(quick);
    auto* quickFields = new QHBoxLayout;
    m_quickName = makeTextEdit(quick, QStringLiteral("FCName"));
    m_quickMobile = makeNumberEdit(quick, QStringLiteral("FMob"));
    quickFields->addWidget(new QLabel(tr("اسم الزبون"), quick));
    quickFields->addWidget(m_quickName, 2);
    quickFields->addWidget(new QLabel(tr("رقم الموبايل"), quick));
    quickFields->addWidget(m_quickMobile, 1);
    q->addLayout(quickFields);
    m_grid = new QTableWidget(1, 6, quick);
    m_grid->setObjectName(QStringLiteral("STRSearch"));
    m_grid->setHorizontalHeaderLabels({tr("اسم الزبون"), tr("رقم الموبايل"), tr("الجهاز"), tr("العطل"),
                                       tr("حالة العمل"), QStringLiteral("ConservingGuid")});
    m_grid->setColumnHidden(kCard, true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
    m_grid->setColumnWidth(kMobile, 120);
    m_grid->setColumnWidth(kDevice, 130);
    m_grid->setColumnWidth(kFault, 160);
    m_grid->setColumnWidth(kState, 100);
    q->addWidget(m_grid, 1);
    // Every change of either quick field runs a search at once, by name or by mobile.
    connect(m_quickName, &QLineEdit::textChanged, this, [this] { quickSearch(false); });
    connect(m_quickMobile, &QLineEdit::textChanged, this, [this] { quickSearch(true); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openRow(row); });

    QPushButton* find = makeButton(this, QStringLiteral("TeButton2"), tr("بحث"));
    connect(find, &QPushButton::clicked, this, [this] { search(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(quick, 1);
    layout->addLayout(makeCardFoot(this, {find}, QStringLiteral("TeButton1")));
    resize(820, 640);
    // Leaves all fields disabled at the start.
    reset();
}

void TConSearch_Form::reset() {
    // setChecked(false) emits toggled only for a box that was checked, so the fields are also
    // disabled directly below.
    for (QCheckBox* b : m_boxes) b->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*>{m_customer, m_state, m_from, m_to, m_model, m_number})
        w->setEnabled(false);
    m_customer->clearChoice();
    m_model->clearChoice();
    m_number->clear();
    m_state->setCurrentIndex(2);
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    // Signals are blocked while the quick fields are cleared; otherwise each clear would run a
    // quick search over the whole grid.
    m_quickName->blockSignals(true);
    m_quickMobile->blockSignals(true);
    m_quickName->clear();
    m_quickMobile->clear();
    m_quickName->blockSignals(false);
    m_quickMobile->blockSignals(false);
    m_grid->clearContents();
    // Leaves the grid with one empty row, as quickSearch does after its hits.
    m_grid->setRowCount(1);
}

// Collects every field's value whether or not its box is checked; CardSearch::filter decides which
// of them count.
CardSearchBoxes TConSearch_Form::boxes() const {
    CardSearchBoxes b;
    b.byCustomer = m_boxes[0]->isChecked();
    b.customer = m_customer->guid();
    b.byState = m_boxes[1]->isChecked();
    b.state = m_state->currentIndex();
    b.byDates = m_boxes[2]->isChecked();
    b.from = m_from->date();
    b.to = m_to->date();
    b.byModel = m_boxes[3]->isChecked();
    b.model = m_model->guid();
    b.byNumber = m_boxes[4]->isChecked();
    b.number = m_number->text();
    return b;
}

bool TConSearch_Form::search() {
    CardFilter filter;
    try {
        // A condition that cannot be used comes back as a UserError, shown as a message; nothing
        // opens and search returns false.
        filter = CardSearch::filter(boxes());
    } catch (const UserError& e) {
        MessageBox::show(this, e.message(), MessageKind::Confirmation, MessageButton::Ok);
        return false;
    }
    openCards(filter);
    return true;
}

// Goes through the MaintenanceCard route, which needs a signed-in user. The card window starts on
// the first matching card, with navigation over the matches.
void TConSearch_Form::openCards(const CardFilter& filter) {
    WindowModes modes;
    modes.cards = filter;
    modes.loadFirstCard = true;
    modes.hideCardNavigation = false;
    runCommand(this, u"MaintenanceCard", modes);
}

void TConSearch_Form::quickSearch(bool byMobile) {
    QList<QuickHit> hits;
    CardSearch s(*m_session.db);
    // The query runs inside the callback passed to runCommand. When that returns false, the grid
    // keeps its previous rows.
    if (!runCommand(this, [&] {
            hits = byMobile ? s.byMobile(m_quickMobile->text()) : s.byName(m_quickName->text());
        }))
        return;
    m_grid->clearContents();
    // One row per card and an empty row at the end.
    m_grid->setRowCount(int(hits.size()) + 1);
    for (int r = 0; r < hits.size(); ++r) {
        const QuickHit& h = hits[r];
        const QString cells[] = {h.customerName, h.mobile, h.device, h.fault, h.state, h.card.text()};
        for (int c = 0; c < 6; ++c) m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void TConSearch_Form::openRow(int row) {
    // The hidden column holds the card's key as text; the empty row and cells with no item give a
    // null key.
    const QTableWidgetItem* key = m_grid->item(row, kCard);
    const Guid card = key ? Guid::fromText(key->text()) : Guid();
    // A null key opens nothing, so a double-click on the trailing empty row is ignored.
    if (card.isNull()) return;
    openCards(CardFilter::oneCard(card));
}

void TConSearch_Form::pickModel() {
    // Ignores the button while the model condition is unchecked.
    if (!m_model->isEnabled()) return;
    TMatTree tree(m_session, TreeMode::PickSearchMaterial, this);
    // The connection goes away with the tree, which lives only for this call.
    connect(&tree, &TMatTree::materialPicked, this,
            [this](const Guid& g, const QString& name) { m_model->setChoice(name, g); });
    // Modal: the picked model is in the field before pickModel returns.
    tree.exec();
}

}  // namespace tavrix::ui
