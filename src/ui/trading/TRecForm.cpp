// The invoice window: its controls and their layout. Loading, saving, navigation and
// closing are in TRecFormDocument.cpp; the line grid in InvoiceGrid.
#include "ui/trading/TRecForm.h"

#include "catalogue/Lookups.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "ui/catalogue/TMatForm.h"
#include "manufacturing/BillsOfMaterials.h"
#include "ui/trading/ButtonPanel.h"
#include "ui/trading/InvoiceGrid.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrix::ui {

namespace {

// The validator accepts any run of digits and dots, including the empty text, so "1..2" can be
// typed; it does not ensure a readable number.
QLineEdit* numberEdit(QWidget* parent, const QString& name, int width = 90) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setLayoutDirection(Qt::LeftToRight);
    e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Digits and "." as typed; the total refuses what does not read as a number.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    e->setFixedWidth(width);
    return e;
}

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// In a QDialog an auto-default button is pressed by Enter; turning this off leaves Enter to the
// fields, the grid and the number box.
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    return b;
}

}  // namespace

// The main window's invoice: isMain is true, so the dialog is modal, and the kind comes from the
// command's modes.
TRecForm::TRecForm(Session& session, const WindowModes& modes, QWidget* parent)
    : TRecForm(session, modes, parent, true, invoiceKindFor(modes)) {}

// A window opened with an explicit kind is not main, so it is not modal.
TRecForm::TRecForm(Session& session, const WindowModes& modes, QWidget* parent, DocumentKind kind)
    : TRecForm(session, modes, parent, false, kind) {}

// m_layout is computed from m_kind, so m_kind must already be set when m_layout is initialised.
TRecForm::TRecForm(Session& session, const WindowModes& modes, QWidget* parent, bool isMain,
                   DocumentKind kind)
    : QDialog(parent),
      m_session(session),
      m_db(*session.db),
      m_modes(modes),
      m_kind(kind),
      m_layout(invoiceLayout(m_kind)),
      m_store(*session.db),
      m_isMain(isMain) {
    setObjectName(QStringLiteral("TRecForm"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(isMain);
    // build must run before applyLayout, because applyLayout reads and hides widgets that only
    // build creates.
    build();
    applyLayout();
    resize(1180, 720);
}

TRecForm::~TRecForm() = default;

void TRecForm::build() {
    // The grid comes first because the header, line tools and panels all connect to it or add its
    // view.
    m_grid = new InvoiceGrid(m_db, m_kind, this);
    // This reads m_dep, which buildHeader creates later, so the grid may call it only after build
    // has finished.
    m_grid->headerDepot = [this] { return m_dep->guid(); };
    // The material card: a new material for a code that found none, handed back to
    // the line; and a line's material shown.
    m_grid->createMaterial = [this](QWidget* parent, const QString& code) -> std::optional<Guid> {
        MatFormOpening opening;
        opening.mode = MatFormMode::NewForInvoice;
        opening.presetNumber = code;
        TMatForm card(m_session, opening, parent);
        card.exec();
        const Guid saved = card.savedMaterial();
        if (saved.isNull()) return std::nullopt;
        return saved;
    };
    m_grid->showMaterial = [this](QWidget* parent, const Guid& material, const QString& number) {
        MatFormOpening opening;
        opening.mode = MatFormMode::Show;
        opening.material = material;
        opening.materialNumber = number;
        TMatForm(m_session, opening, parent).exec();
    };
    // Any change in the grid that counts towards the bill total refreshes the footer total.
    connect(m_grid, &InvoiceGrid::linesChanged, this, &TRecForm::recomputeTotal);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    layout->addWidget(m_grid->view(), 1);
    layout->addWidget(buildLineTools());
    // Both panels start hidden with a fixed height; toggle fills them with buttons only when they
    // are shown.
    m_quick = new ButtonPanel(this, QStringLiteral("FTable"));
    m_built = new ButtonPanel(this, QStringLiteral("FBuild"));
    for (ButtonPanel* panel : {m_quick, m_built}) {
        panel->setFixedHeight(110);
        panel->hide();
        layout->addWidget(panel);
        // One handler serves both panels, and the captured panel pointer tells which one was
        // clicked.
        connect(panel, &ButtonPanel::clicked, this, [this, panel](const Guid& guid) {
            if (panel == m_quick) {
                // A quick-access button adds its material with quantity 1.
                m_grid->addMaterial(guid, 1);
            } else {
                // The panel's button stands for the manufactured material; its
                // components enter in their unit 1, the unit of their quantities.
                for (const manufacturing::ComponentNeed& c :
                     manufacturing::BillsOfMaterials(*m_session.db).componentsFor(guid, 1))
                    m_grid->addComponent(c.material, c.amount);
            }
        });
    }
    layout->addWidget(buildFooter());

    // The values the window keeps but never shows.
    m_orderDate = makeDateEdit(this, QStringLiteral("TOrderDate"));
    m_validDate = makeDateEdit(this, QStringLiteral("TValDate"));
    m_po = numberEdit(this, QStringLiteral("TPO"));
    m_lch = new QCheckBox(this);
    m_lch->setObjectName(QStringLiteral("LCH"));
    // The check starts from whether this kind moves goods, and the old date starts as the
    // formatted empty date.
    m_lch->setChecked(movesGoods(m_kind));
    auto* oldDate = new QLineEdit(formatDate(noDate()), this);
    oldDate->setObjectName(QStringLiteral("OldDate"));
    m_guidEdit = new QLineEdit(this);
    m_guidEdit->setObjectName(QStringLiteral("TGuid"));
    m_loadedNumber = new QLineEdit(this);
    m_loadedNumber->setObjectName(QStringLiteral("MNum"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_orderDate, m_validDate, m_po, m_lch, oldDate,
                                                      m_guidEdit, m_loadedNumber})
        w->hide();
}

QWidget* TRecForm::buildHeader() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);

    // Here side 1 is the sale side, so the lookup lists customers for it and suppliers otherwise.
    const bool sale = sideOf(m_kind) == 1;
    m_supLabel = new QLabel(m_layout.counterpartyCaption, box);
    m_sup = new LookupField(box, QStringLiteral("TSupName"), QStringLiteral("SupGuid"),
                            catalogue::lookups::counterpartiesBySide(
                                m_db, sale ? catalogue::CounterpartyKind::Customer : catalogue::CounterpartyKind::Supplier),
                            catalogue::RowDisplay::NumberDashName, catalogue::RowDisplay::NumberUnderscoreName);
    auto* supCard = toolButton(box, QStringLiteral("tefxSpeedButton5"), QStringLiteral("+"));
    connect(supCard, &QToolButton::clicked, this, [this] { Q_EMIT counterpartyCardRequested(this); });
    // Both kinds of card open from here, so both flags are needed.
    supCard->setEnabled(m_session.user && m_session.user->permissions.counterpartyCards());
    auto* depLabel = new QLabel(tr("المستودع"), box);
    m_dep = new LookupField(box, QStringLiteral("TDepName"), QStringLiteral("DepGuid"),
                            catalogue::lookups::depotsByName(m_db), catalogue::RowDisplay::NumberSpacedDashName,
                            catalogue::RowDisplay::NumberUnderscoreName);
    auto* depCard = toolButton(box, QStringLiteral("tefxSpeedButton6"), QStringLiteral("+"));
    connect(depCard, &QToolButton::clicked, this, [this] { Q_EMIT depotCardRequested(this); });
    depCard->setEnabled(m_session.can(Permission::DepotCard));

    auto* numberLabel = new QLabel(tr("رقم الفاتورة"), box);
    numberLabel->setObjectName(QStringLiteral("LNumber"));
    m_number = new QLineEdit(box);
    m_number->setObjectName(QStringLiteral("TORderNum"));
    // The number cannot be typed; the "*" button asks proposeNumber for one.
    m_number->setReadOnly(true);
    m_number->setLayoutDirection(Qt::LeftToRight);
    m_number->setFixedWidth(90);
    m_star = toolButton(box, QStringLiteral("tefxSpeedButton7"), QStringLiteral("*"));
    connect(m_star, &QToolButton::clicked, this, &TRecForm::proposeNumber);

    m_dateLabel = new QLabel(m_layout.dateCaption, box);
    m_date = makeDateEdit(box, QStringLiteral("TRecevingDate"));
    m_payBox = new QWidget(box);
    auto* pay = new QHBoxLayout(m_payBox);
    pay->setContentsMargins(0, 0, 0, 0);
    pay->addWidget(new QLabel(tr("طريقة الدفع"), m_payBox));
    m_payment = new QComboBox(m_payBox);
    m_payment->setObjectName(QStringLiteral("CTypePay"));
    m_payment->addItems({tr("نقدي"), tr("آجل")});
    pay->addWidget(m_payment);
    m_discBox = new QWidget(box);
    auto* disc = new QHBoxLayout(m_discBox);
    disc->setContentsMargins(0, 0, 0, 0);
    disc->addWidget(new QLabel(tr("حسم"), m_discBox));
    m_pr = numberEdit(m_discBox, QStringLiteral("TPR"));
    disc->addWidget(m_pr);
    disc->addWidget(new QLabel(tr(" %حسم "), m_discBox));
    m_disc = numberEdit(m_discBox, QStringLiteral("TDisc"), 60);
    disc->addWidget(m_disc);
    // Both discount fields recompute the total on each keystroke and on Enter. textEdited fires
    // only for user edits, not for setText, so text filled in by code does not trigger this.
    for (QLineEdit* e : {m_pr, m_disc}) {
        connect(e, &QLineEdit::textEdited, this, &TRecForm::recomputeTotal);
        connect(e, &QLineEdit::returnPressed, this, &TRecForm::recomputeTotal);
    }
    m_defaults = new QCheckBox(tr("افتراضي"), box);
    m_defaults->setObjectName(QStringLiteral("CH1"));
    m_notes = new QLineEdit(box);
    m_notes->setObjectName(QStringLiteral("TNotes"));

    // Row 0 holds counterparty, depot and number; row 1 holds date, payment (columns 3–4) and
    // discounts (6–7); row 2 holds notes (1–4) and the defaults check.
    grid->addWidget(m_supLabel, 0, 0);
    grid->addWidget(m_sup, 0, 1);
    grid->addWidget(supCard, 0, 2);
    grid->addWidget(depLabel, 0, 3);
    grid->addWidget(m_dep, 0, 4);
    grid->addWidget(depCard, 0, 5);
    grid->addWidget(numberLabel, 0, 6);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(m_number);
    numberRow->addWidget(m_star);
    numberRow->addStretch();
    grid->addLayout(numberRow, 0, 7);
    grid->addWidget(m_dateLabel, 1, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addStretch();
    grid->addLayout(dateRow, 1, 1);
    grid->addWidget(m_payBox, 1, 3, 1, 2);
    grid->addWidget(m_discBox, 1, 6, 1, 2);
    grid->addWidget(new QLabel(tr("ملاحظات"), box), 2, 0);
    grid->addWidget(m_notes, 2, 1, 1, 4);
    grid->addWidget(m_defaults, 2, 6, 1, 2);
    // The extra width goes to the counterparty and depot lookup columns, three parts to two.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(4, 2);

    m_navigation = new QGroupBox(box);
    m_navigation->setObjectName(QStringLiteral("TeGroupBox1"));
    auto* nav = new QHBoxLayout(m_navigation);
    // Right to left: the first document at the right, the last at the left.
    const std::pair<const char*, NavigationMove> buttons[] = {{"tefxSpeedButton3", NavigationMove::First},
                                                               {"tefxSpeedButton2", NavigationMove::Previous},
                                                               {"tefxSpeedButton1", NavigationMove::Next},
                                                               {"tefxSpeedButton4", NavigationMove::Last}};
    // The arrows point the way the documents run in a right-to-left window.
    const QString arrows[] = {QStringLiteral("⏭"), QStringLiteral("▶"), QStringLiteral("◀"), QStringLiteral("⏮")};
    const QString tips[] = {tr("الاول"), tr("السابق"), tr("التالي"), tr("الاخير")};
    // The number box goes in after the second button, so the order is First, Previous, box, Next,
    // Last; Enter in the box runs QNumEnter.
    for (int i = 0; i < 4; ++i) {
        auto* b = toolButton(m_navigation, QString::fromLatin1(buttons[i].first), arrows[i]);
        b->setToolTip(tips[i]);
        const NavigationMove move = buttons[i].second;
        connect(b, &QToolButton::clicked, this, [this, move] { navigate(move); });
        nav->addWidget(b);
        if (i == 1) {
            m_numberBox = new QLineEdit(m_navigation);
            m_numberBox->setObjectName(QStringLiteral("QNum"));
            m_numberBox->setLayoutDirection(Qt::LeftToRight);
            m_numberBox->setFixedWidth(80);
            connect(m_numberBox, &QLineEdit::returnPressed, this, &TRecForm::QNumEnter);
            nav->addWidget(m_numberBox);
        }
    }
    // The navigation group takes column 8 across all three header rows, kept at the top.
    grid->addWidget(m_navigation, 0, 8, 3, 1, Qt::AlignTop);
    return box;
}

QWidget* TRecForm::buildLineTools() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);

    auto* options = new QGroupBox(box);
    options->setObjectName(QStringLiteral("LineOptions"));
    auto* opts = new QHBoxLayout(options);
    m_barcode = new QCheckBox(QStringLiteral("BarCode"), options);
    m_barcode->setObjectName(QStringLiteral("BarCode"));
    m_sameLine = new QCheckBox(tr("العد في نفس السطر"), options);
    m_sameLine->setObjectName(QStringLiteral("CHOp"));
    // The two checks write straight into the grid's options, so they affect how the next lines are
    // entered.
    connect(m_barcode, &QCheckBox::toggled, this, [this](bool on) { m_grid->options.barcode = on; });
    connect(m_sameLine, &QCheckBox::toggled, this, [this](bool on) { m_grid->options.sameLine = on; });
    opts->addWidget(m_barcode);
    opts->addWidget(m_sameLine);
    row->addWidget(options);

    auto* levels = toolButton(box, QStringLiteral("tefxSpeedButton8"), tr("الاسعار"));
    // InstantPopup opens the menu on any click; each action applies its level to the grid's lines.
    levels->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(levels);
    menu->setObjectName(QStringLiteral("PriceLevels"));
    const std::pair<QString, PriceLevel> entries[] = {{tr("سعر الجملة"), PriceLevel::Wholesale},
                                                      {tr("نصف الجملة"), PriceLevel::HalfWholesale},
                                                      {tr("المفرق"), PriceLevel::Retail}};
    for (const auto& [text, level] : entries) {
        QAction* a = menu->addAction(text);
        connect(a, &QAction::triggered, this, [this, level] { m_grid->applyPriceLevel(level); });
    }
    levels->setMenu(menu);
    row->addWidget(levels);

    auto* quick = toolButton(box, QStringLiteral("tefxSpeedButton9"), tr("الوصول السريع"));
    // The same toggle serves both panels; true fills the quick-access panel, and false fills it
    // with the bills of materials.
    connect(quick, &QToolButton::clicked, this, [this] { toggle(m_quick, true); });
    row->addWidget(quick);
    auto* built = toolButton(box, QStringLiteral("tefxSpeedButton10"), tr("مواد مصنعة"));
    connect(built, &QToolButton::clicked, this, [this] { toggle(m_built, false); });
    row->addWidget(built);
    row->addStretch();

    auto* search = new QGroupBox(tr("بحث في اقلام الفاتورة"), box);
    search->setObjectName(QStringLiteral("SearchLines"));
    auto* s = new QHBoxLayout(search);
    s->addWidget(new QLabel(tr("اسم المادة"), search));
    m_search = new LookupField(search, QStringLiteral("MatName"), QStringLiteral("Matguid1"),
                               catalogue::lookups::materialsByCode(m_db));
    m_search->setMinimumWidth(220);
    // Choosing a material moves the grid's cursor to that material's first line.
    connect(m_search, &LookupField::chosen, this,
            [this](const catalogue::LookupRow& r) { m_grid->findMaterial(r.guid); });
    s->addWidget(m_search);
    row->addWidget(search);
    return box;
}

QWidget* TRecForm::buildFooter() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* totalCaption = new QLabel(tr("اجمالي الفاتورة"), box);
    // The total starts at "0" and is drawn 1.4 times larger and bold.
    m_total = new QLabel(QStringLiteral("0"), box);
    m_total->setObjectName(QStringLiteral("LTot"));
    m_total->setLayoutDirection(Qt::LeftToRight);
    m_total->setMinimumWidth(140);
    m_total->setFrameShape(QFrame::StyledPanel);
    QFont big = m_total->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_total->setFont(big);
    row->addWidget(totalCaption);
    row->addWidget(m_total);
    row->addStretch();

    m_new = pushButton(box, QStringLiteral("New"), tr("جديد"));
    connect(m_new, &QPushButton::clicked, this, &TRecForm::NewClick);
    auto* save = pushButton(box, QStringLiteral("TeButton2"), tr("حفظ"));
    connect(save, &QPushButton::clicked, this, &TRecForm::TeButton2Click);
    auto* print = pushButton(box, QStringLiteral("TeButton4"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TRecForm::TeButton4Click);
    m_convert = new QCheckBox(box);
    m_convert->setObjectName(QStringLiteral("CHDo"));
    m_convert->setToolTip(tr("طباعة المبالغ بسعر الصرف المكتوب في الملاحظات"));
    m_newWindow = pushButton(box, QStringLiteral("NewWinBut"), tr("نافذة فاتورة جديدة"));
    connect(m_newWindow, &QPushButton::clicked, this, &TRecForm::NewWinButClick);
    m_maintenance = pushButton(box, QStringLiteral("ButConserving"), tr("بطاقة الصيانة"));
    connect(m_maintenance, &QPushButton::clicked, this, &TRecForm::ButConservingClick);
    auto* close = pushButton(box, QStringLiteral("TeButton1"), tr("خروج"));
    // Exit rejects the dialog, so it closes through QDialog's reject path.
    connect(close, &QPushButton::clicked, this, &TRecForm::reject);
    // The convert check sits between the print button and the window buttons, next to the print it
    // applies to.
    for (QPushButton* b : {m_new, save, print}) row->addWidget(b);
    row->addWidget(m_convert);
    for (QPushButton* b : {m_newWindow, m_maintenance, close}) row->addWidget(b);
    return box;
}

// Captions and what is shown, by the kind of document.
void TRecForm::applyLayout() {
    setWindowTitle(m_layout.caption);
    // Returns and opening stock hold their kind's own counterparty: nothing looks it up.
    m_sup->setReadOnly(!m_layout.counterpartyEditable);
    m_sup->setEnterRunsLookup(m_layout.counterpartyEditable);
    m_sup->setTypingClearsGuid(m_layout.counterpartyEditable);
    m_sup->button()->setVisible(m_layout.counterpartyEditable);
    // The label is found by the object name "LNumber" given in buildHeader; renaming it there
    // makes findChild return null here.
    m_number->parentWidget()->findChild<QLabel*>(QStringLiteral("LNumber"))->setVisible(m_layout.showNumber);
    m_number->setVisible(m_layout.showNumber);
    m_star->setVisible(m_layout.showNumber);
    m_dateLabel->setVisible(m_layout.showDate);
    m_date->setVisible(m_layout.showDate);
    m_payBox->setVisible(m_layout.showPayment);
    m_discBox->setVisible(m_layout.showDiscounts);
    m_navigation->setVisible(m_layout.showNavigation);
    m_new->setVisible(m_layout.showNew);
    m_new->setEnabled(m_layout.enableNew);
    m_defaults->setVisible(m_layout.showDefaults);
    m_grid->showValidityColumn(m_layout.showValidity);
    m_newWindow->setVisible(m_layout.showNewWindow);
    // The maintenance button needs both the kind's flag and the main window's panel flag;
    // setMaintenancePanelShown repeats this test when the panel flag changes.
    m_maintenance->setVisible(m_layout.maintenanceCard && m_maintenancePanel);
    // The line tools are found by object name; renaming any of them in buildLineTools makes
    // findChild return null here.
    for (const char* name : {"tefxSpeedButton8", "tefxSpeedButton9", "tefxSpeedButton10", "SearchLines"})
        findChild<QWidget*>(QString::fromLatin1(name))->setVisible(m_layout.lineTools);
    // Replaces the two card callbacks set in build with empty ones for kinds without the material
    // card.
    if (!m_layout.materialCard) setMaterialCard({}, {});
    // Print stays visible but disabled, while the convert check, which only matters for printing,
    // is hidden.
    findChild<QPushButton*>(QStringLiteral("TeButton4"))->setEnabled(m_layout.printEnabled);
    m_convert->setVisible(m_layout.printEnabled);
}

// The grid keeps its own copy of the flag, which it uses to decide whether sales invoices warn
// about stock.
void TRecForm::setAlertsShown(bool shown) {
    m_alertsShown = shown;
    m_grid->alertsShown = shown;
}

// Unlike applyLayout, this can run at any time after construction, so it updates the button at
// once.
void TRecForm::setMaintenancePanelShown(bool shown) {
    m_maintenancePanel = shown;
    m_maintenance->setVisible(m_layout.maintenanceCard && shown);
}

// Either function may be empty; applyLayout passes two empty ones.
void TRecForm::setMaterialCard(std::function<std::optional<Guid>(QWidget*, const QString&)> create,
                               std::function<void(QWidget*, const Guid&, const QString&)> show) {
    m_grid->createMaterial = std::move(create);
    m_grid->showMaterial = std::move(show);
}

// showAnew runs only for shows started by the application, not for spontaneous ones from the
// window system such as restoring a minimised window.
void TRecForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) showAnew();
}

// A shown panel is only hidden. A hidden one is refilled each time before it is shown, from the
// entry's quick-access buttons or from the current list of bills of materials, so it reflects the
// data at that moment.
void TRecForm::toggle(ButtonPanel* panel, bool quickAccess) {
    if (panel->isVisible()) {
        panel->hide();
        return;
    }
    QList<PanelButton> buttons;
    if (quickAccess) {
        buttons = m_grid->entry().quickAccessButtons();
    } else {
        for (const manufacturing::BomListEntry& e : manufacturing::BillsOfMaterials(*m_session.db).list())
            buttons << PanelButton{e.material, e.materialName};
    }
    panel->setButtons(buttons);
    panel->show();
}

}  // namespace tavrix::ui
