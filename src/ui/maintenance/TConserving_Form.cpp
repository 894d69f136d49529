/*
 * Shows one maintenance card for entry and browsing, and saves, navigates and prints it. The
 * header panel holds the customer, the device → brand → model → fault chain with its accessories,
 * and the dates, payment, state and figures; the lines panel holds the billing fields with their
 * defaults box, the parts and technician grids and the totals; a command bar follows. newCard
 * blanks everything, loadCard calls newCard and then fills from m_store, and draft() reads the
 * widgets back into a CardDraft that saveCard checks and saves. m_filling stops programmatic fills
 * from setting m_dirty, and m_dirty decides whether a print must save first.
 */
#include "ui/maintenance/TConserving_Form.h"

#include "core/Numbers.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "maintenance/CardDefaults.h"
#include "maintenance/CardSearch.h"
#include "print/CardPrints.h"
#include "trading/DocumentKind.h"
#include "ui/catalogue/TMatTree.h"
#include "ui/core/WindowGate.h"
#include "ui/core/WindowModes.h"
#include "ui/maintenance/DropList.h"
#include "ui/print/ReportPreview.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/EditGrid.h"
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
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrix::ui {

namespace {

// Colours the state label by the index of m_state (its four items in order); any other index,
// including the -1 a new card passes, gives an invalid QColor that showState replaces with the
// window's own background.
QColor stateColour(int state) {
    switch (state) {
        case 0: return QColor(64, 128, 128);
        case 1: return QColor(Qt::red);
        case 2: return QColor(255, 128, 0);
        case 3: return QColor(90, 125, 248);
        default: return {};
    }
}

// Left to right so figures read in order inside the right-to-left window. The validator still
// passes empty text and text such as "1.2.3"; recomputeTotals counts whatever parseNumber refuses
// as 0.
QLineEdit* numberEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setLayoutDirection(Qt::LeftToRight);
    // Digits and "." only, as the number cells of the grids.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    return e;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}

}  // namespace

// The modes are read first because start(), called last, uses m_list, m_loadFirst and
// m_hideNavigation. The panels must exist before the connection loops, which reach their widgets
// through findChildren.
TConserving_Form::TConserving_Form(Session& session, const WindowModes& modes, QWidget* parent)
    : QDialog(parent), m_session(session), m_store(*session.db) {
    setObjectName(QStringLiteral("TConserving_Form"));
    setWindowTitle(tr("بطاقة صيانة"));
    m_list = CardSearch::listOf(modes.cards);
    m_loadFirst = modes.loadFirstCard;
    m_hideNavigation = modes.hideCardNavigation;

    // These hidden fields carry the card's and bill's guid as text: loadCard writes them and
    // newCard clears them.
    m_tguid = new QLineEdit(this);
    m_tguid->setObjectName(QStringLiteral("TGuid"));
    m_tguid->hide();
    m_billGuid = new QLineEdit(this);
    m_billGuid->setObjectName(QStringLiteral("BillGuid"));
    m_billGuid->hide();

    // Only the lines panel, with stretch 1, takes extra height.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    layout->addWidget(buildLines(), 1);
    layout->addWidget(buildCommands());
    // Comes after buildHeader because it wires the five DropLists that the header creates.
    setupDropLists();
    resize(1180, 860);

    // Every edit by the user marks the card changed (the prints save a changed card).
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    // dataChanged fires on programmatic writes too, hence the m_filling guard. Accessories carry
    // no figures, so only the parts and works grids recompute the totals.
    for (EditGrid* g : {m_accessories, m_parts, m_works})
        connect(g->gridModel(), &QAbstractItemModel::dataChanged, this, [this, g] {
            if (m_filling) return;
            m_dirty = true;
            if (g != m_accessories) recomputeTotals();
        });
    // activated is emitted only for a choice made by the user, so the setCurrentIndex calls in
    // newCard, loadCard and the close box don't mark the card through this connection.
    for (QComboBox* c : {m_payment, m_state}) connect(c, &QComboBox::activated, this, [this] { m_dirty = true; });
    // dateChanged also fires on setDate, so only changes made outside an m_filling window count as
    // edits.
    for (QDateEdit* d : {m_fromDate, m_toDate, m_deliveryDate})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (!m_filling) m_dirty = true;
        });
    // Builds the first state: a new card, the list's first card when the mode asks for it, then
    // the defaults files.
    start();
}

// Columns 0–3 hold the customer, the device chain and the accessories, and columns 4–5 the second
// list of fields. Both sides share row numbers. All of it sits in m_panel1, which setEditable
// enables or disables as one.
QWidget* TConserving_Form::buildHeader() {
    m_panel1 = new QFrame(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(m_panel1);
    g->setHorizontalSpacing(8);

    // Shows m_num: the store's next number on a new card, the stored number on a loaded one.
    m_lnum = new QLabel(m_panel1);
    m_lnum->setObjectName(QStringLiteral("LNum"));
    m_lnum->setStyleSheet(QStringLiteral("font-weight: bold; color: #a00000;"));
    g->addWidget(caption(tr("رقم بطاقة الصيانة"), m_panel1), 0, 0);
    g->addWidget(m_lnum, 0, 1);

    using namespace card_lookups;
    Database& db = *m_session.db;
    // A pick fills m_phone from the row's first extra value (see setupDropLists).
    m_customer = new DropList(this, QStringLiteral("TCName"), QStringLiteral("SupGuid"), customers(db), 1);
    m_phone = new QLabel(m_panel1);
    m_phone->setObjectName(QStringLiteral("LPhone"));
    m_phone->setLayoutDirection(Qt::LeftToRight);
    auto* details = new QPushButton(tr("تفصيل الزبون"), m_panel1);
    details->setObjectName(QStringLiteral("TeButton3"));
    g->addWidget(caption(tr("اسم الزبون"), m_panel1), 1, 0);
    g->addWidget(m_customer, 1, 1);
    g->addWidget(m_phone, 1, 2);
    g->addWidget(details, 1, 3);
    connect(details, &QPushButton::clicked, this, &TConserving_Form::customerDetails);

    m_devicesName = new QLineEdit(m_panel1);
    m_devicesName->setObjectName(QStringLiteral("ConstCategoruName"));
    m_devicesName->setEnabled(false);
    g->addWidget(caption(tr("صنف الاجهزة"), m_panel1), 2, 0);
    g->addWidget(m_devicesName, 2, 1);

    // Each lookup gets a function that returns the current guid instead of the guid at build time,
    // so a list can follow a later choice above it. Devices go by the category from the
    // devices-category file, brands by device, models by brand, and faults by device.
    m_device = new DropList(this, QStringLiteral("TDevName"), QStringLiteral("DevGuid"),
                            devices(db, [this] { return m_devicesCategory; }));
    m_brand = new DropList(this, QStringLiteral("TMarkName"), QStringLiteral("MarkGuid"),
                           brands(db, [this] { return m_device->guid(); }));
    m_model = new DropList(this, QStringLiteral("TMatName"), QStringLiteral("MatGuid"),
                           models(db, [this] { return m_brand->guid(); }));
    m_problem = new DropList(this, QStringLiteral("SProblem"), QStringLiteral("SProblemGuid"),
                             problems(db, [this] { return m_device->guid(); }), 1);
    // The tree picks a device, a brand or a model by the field's text.
    auto treeButton = [&](DropList* field, const QString& name, TreeMode mode) {
        auto* b = new QToolButton(m_panel1);
        b->setObjectName(name);
        b->setText(QStringLiteral("…"));
        // Opens the tree modally, looking up the field's trimmed text first when there is any.
        // Category and material picks both write name and guid into the field. m_dirty is set
        // after exec whether or not anything was picked.
        connect(b, &QToolButton::clicked, this, [this, field, mode] {
            if (m_closed) return;
            TMatTree tree(m_session, mode, this);
            connect(&tree, &TMatTree::categoryPicked, this, [field](const Guid& g, const QString& n) {
                field->setChoice(n, g);
            });
            connect(&tree, &TMatTree::materialPicked, this, [field](const Guid& g, const QString& n) {
                field->setChoice(n, g);
            });
            if (!field->text().trimmed().isEmpty()) tree.find(field->text().trimmed());
            tree.exec();
            m_dirty = true;
        });
        return b;
    };
    g->addWidget(caption(tr("الجهاز"), m_panel1), 3, 0);
    g->addWidget(m_device, 3, 1);
    g->addWidget(treeButton(m_device, QStringLiteral("DevTree"), TreeMode::PickDevice), 3, 2, Qt::AlignLeading);
    g->addWidget(caption(tr("الماركة"), m_panel1), 4, 0);
    g->addWidget(m_brand, 4, 1);
    g->addWidget(treeButton(m_brand, QStringLiteral("MarkTree"), TreeMode::PickBrand), 4, 2, Qt::AlignLeading);
    g->addWidget(caption(tr("الموديل"), m_panel1), 5, 0);
    g->addWidget(m_model, 5, 1);
    g->addWidget(treeButton(m_model, QStringLiteral("MatTree"), TreeMode::PickMaintenanceMaterial), 5, 2,
                 Qt::AlignLeading);
    g->addWidget(caption(tr("وصف مختصر للعطل"), m_panel1), 6, 0);
    g->addWidget(m_problem, 6, 1);
    m_problemLong = new QLineEdit(m_panel1);
    m_problemLong->setObjectName(QStringLiteral("LProblem"));
    m_problemLong->setReadOnly(true);
    g->addWidget(caption(tr("وصف مفصل للعطل"), m_panel1), 7, 0);
    g->addWidget(m_problemLong, 7, 1, 1, 3);

    // Column 0 shows row numbers and is read-only. Column 1 holds the accessory name, and the
    // hidden guid column keeps a loaded accessory's guid for draft(). The grid has exactly
    // kAccessoryRows rows.
    m_accessories = new EditGrid({GridColumn::readOnly(QString(), 40), GridColumn::text(tr("اسم الملحق"), 220),
                                  GridColumn::hiddenColumn(QStringLiteral("guid"))},
                                 kAccessoryRows, m_panel1, QStringLiteral("StrAdd"));
    m_accessories->gridModel()->setRowNumbers(true);
    m_accessories->horizontalHeader()->setMinimumSectionSize(30);
    m_accessories->setColumnWidth(0, 40);
    m_accessories->setFixedHeight(150);
    m_accessories->horizontalHeader()->setSectionResizeMode(kAddName, QHeaderView::Stretch);
    g->addWidget(caption(tr("ملحقات الجهاز"), m_panel1), 8, 0, Qt::AlignTop);
    g->addWidget(m_accessories, 8, 1, 1, 3);

    // The second column of fields: dates, payment, state, figures.
    m_fromDate = makeDateEdit(m_panel1, QStringLiteral("FromD"));
    m_time = new QTimeEdit(m_panel1);
    m_time->setObjectName(QStringLiteral("HTime"));
    // The format after the direction: Qt mirrors a format set on a right-to-left field.
    m_time->setLayoutDirection(Qt::LeftToRight);
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_toDate = makeDateEdit(m_panel1, QStringLiteral("ToD"));
    m_deliveryDate = makeDateEdit(m_panel1, QStringLiteral("FDate"));
    m_payment = new QComboBox(m_panel1);
    m_payment->setObjectName(QStringLiteral("CTypePay"));
    // The index, 0 or 1, is what draft() stores as payment and what loadCard sets back.
    m_payment->addItems({tr("نقدي"), tr("آجل")});
    m_state = new QComboBox(m_panel1);
    m_state->setObjectName(QStringLiteral("CombSat"));
    // The item order is the state number: draft() stores currentIndex as workStat, stateColour
    // colours by it, newCard picks 2, and the close box picks 3, the last item.
    m_state->addItems({tr("منتهي"), tr("قيد الصيانة"), tr("انتظار"), tr("مسلم")});
    m_stateLabel = new QLabel(m_panel1);
    m_stateLabel->setObjectName(QStringLiteral("PStat"));
    m_stateLabel->setAlignment(Qt::AlignCenter);
    m_stateLabel->setMinimumHeight(28);
    m_stateLabel->setAutoFillBackground(true);
    // currentIndexChanged fires for setCurrentIndex as well, so the coloured label follows loads
    // and the close box as well as the user.
    connect(m_state, &QComboBox::currentIndexChanged, this, [this](int i) { showState(i); });
    m_discount = numberEdit(m_panel1, QStringLiteral("TDis"));
    m_serials = new QLineEdit(m_panel1);
    m_serials->setObjectName(QStringLiteral("Serials"));
    m_notes = new QLineEdit(m_panel1);
    m_notes->setObjectName(QStringLiteral("Notes"));
    m_profit = numberEdit(m_panel1, QStringLiteral("TWings"));
    // textChanged, not textEdited, so the "0" that newCard writes and the values loadCard writes
    // also refresh the totals.
    for (QLineEdit* e : {m_discount, m_profit})
        connect(e, &QLineEdit::textChanged, this, [this] { recomputeTotals(); });
    // A row with an empty caption (the state label) takes column 5 under the combo and leaves
    // column 4 empty.
    struct Row {
        QString text;
        QWidget* field;
    };
    const Row rows[] = {{tr("تاريخ الاستلام"), m_fromDate}, {tr("وقت الاستلام"), m_time},
                        {tr("موعد التسليم"), m_toDate},     {tr("تاريخ التسليم"), m_deliveryDate},
                        {tr("طريقة الدفع"), m_payment},     {tr("حالة العمل"), m_state},
                        {QString(), m_stateLabel},          {tr("حسم"), m_discount},
                        {tr("سيريال"), m_serials},          {tr("ملاحظات"), m_notes},
                        {tr("ارباح الصيانة"), m_profit}};
    // Eleven entries fill grid rows 0–10 in columns 4–5, beside rows 0–8 on the left.
    int r = 0;
    for (const Row& row : rows) {
        if (!row.text.isEmpty()) g->addWidget(caption(row.text, m_panel1), r, 4);
        g->addWidget(row.field, r, 5);
        ++r;
    }
    // Extra width goes 3 : 2 between the left field column and the right one.
    g->setColumnStretch(1, 3);
    g->setColumnStretch(5, 2);
    return m_panel1;
}

// The three billing fields and the defaults box go on top, with the parts and technician grids
// side by side under them and the totals row at the bottom. All of it sits in m_panel2, which
// setEditable toggles.
QWidget* TConserving_Form::buildLines() {
    m_panel2 = new QFrame(this);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_panel2->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(m_panel2);
    auto* fields = new QHBoxLayout;
    Database& db = *m_session.db;
    m_depot = new LookupField(m_panel2, QStringLiteral("TDepName"), QStringLiteral("DepGuid"),
                              catalogue::lookups::depotsByName(db), catalogue::RowDisplay::NumberSpacedDashName);
    m_partsCategory = new LookupField(m_panel2, QStringLiteral("Catname"), QStringLiteral("CatGuid"),
                                      catalogue::lookups::categoriesByName(db));
    m_wagesAccount = new LookupField(m_panel2, QStringLiteral("CName"), QStringLiteral("CGuid"),
                                     catalogue::lookups::materialsByCode(db));
    m_defaults = new QCheckBox(tr("افتراضي"), m_panel2);
    m_defaults->setObjectName(QStringLiteral("CH1"));
    // clicked comes only from the user. Ticking writes the three current choices to the
    // billing-defaults file in the session's home directory, and unticking writes an empty
    // BillingDefaults to the same file. Either way the fields are locked while the box is ticked.
    connect(m_defaults, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            writeDefaultsFile();
        else
            writeBillingDefaults(m_session.home.filePath(billingDefaultsFileName()), {});
        setDefaultsLocked(on);
    });
    fields->addWidget(caption(tr("المستودع"), m_panel2));
    fields->addWidget(m_depot, 1);
    fields->addWidget(caption(tr("صنف القطع"), m_panel2));
    fields->addWidget(m_partsCategory, 1);
    fields->addWidget(caption(tr("حساب الاجور"), m_panel2));
    fields->addWidget(m_wagesAccount, 1);
    fields->addWidget(m_defaults);
    v->addLayout(fields);

    auto* grids = new QHBoxLayout;
    auto* partsBox = new QVBoxLayout;
    partsBox->addWidget(caption(tr("القطع المستبدلة"), m_panel2));
    // Count and price are number cells. The hidden MatGuid decides whether a row counts, both in
    // draft() and in the totals. The hidden Guid keeps a loaded line's own guid.
    m_parts = new EditGrid({GridColumn::readOnly(QString(), 40), GridColumn::text(tr("اسم القطعة"), 200),
                            GridColumn::number(tr("العدد"), 70), GridColumn::number(tr("السعر"), 80),
                            GridColumn::hiddenColumn(QStringLiteral("MatGuid")),
                            GridColumn::hiddenColumn(QStringLiteral("Guid"))},
                           kPartRows, m_panel2, QStringLiteral("StrCon"));
    partsBox->addWidget(m_parts);
    auto* worksBox = new QVBoxLayout;
    worksBox->addWidget(caption(tr("فني الصيانة"), m_panel2));
    // A row counts in draft() when it has a technician or a work guid, but the wage is totalled
    // only for rows with a technician guid.
    m_works = new EditGrid({GridColumn::readOnly(QString(), 40), GridColumn::text(tr("اسم الفني"), 120),
                            GridColumn::text(tr("العمل"), 130), GridColumn::number(tr("الاجر"), 70),
                            GridColumn::text(tr("ملاحظات الفني"), 150),
                            GridColumn::hiddenColumn(QStringLiteral("FaneGuid")),
                            GridColumn::hiddenColumn(QStringLiteral("WorkGuid")),
                            GridColumn::hiddenColumn(QStringLiteral("Guid"))},
                           kWorkRows, m_panel2, QStringLiteral("STRFane"));
    worksBox->addWidget(m_works);
    // Parts take 4 and technicians 5 parts of the width.
    grids->addLayout(partsBox, 4);
    grids->addLayout(worksBox, 5);
    v->addLayout(grids, 1);
    for (EditGrid* grid : {m_parts, m_works}) {
        grid->gridModel()->setRowNumbers(true);
        grid->horizontalHeader()->setMinimumSectionSize(30);
        grid->setColumnWidth(0, 40);
    }
    m_parts->horizontalHeader()->setSectionResizeMode(kPartName, QHeaderView::Stretch);
    m_works->horizontalHeader()->setSectionResizeMode(kWorkNotes, QHeaderView::Stretch);
    setupPartGrid();
    setupWorkGrid();

    auto* totals = new QFrame(m_panel2);
    totals->setObjectName(QStringLiteral("Panel3"));
    auto* t = new QHBoxLayout(totals);
    // Adds a caption and a value label starting at "0", and returns the label so that
    // recomputeTotals can write it.
    auto total = [&](const QString& text, const QString& name) {
        t->addWidget(caption(text, totals));
        auto* l = new QLabel(QStringLiteral("0"), totals);
        l->setObjectName(name);
        l->setLayoutDirection(Qt::LeftToRight);
        l->setMinimumWidth(90);
        l->setStyleSheet(QStringLiteral("font-weight: bold; color: #003c8f;"));
        t->addWidget(l);
        return l;
    };
    // Parts total, wages total, and the grand total from cardTotals, which also takes profit and
    // discount.
    m_tot1 = total(tr("اجمالي القطع "), QStringLiteral("Tot1"));
    m_tot2 = total(tr("اجمالي الاجور"), QStringLiteral("Tot2"));
    m_totAll = total(tr("اجمالي الفاتورة"), QStringLiteral("TotAll"));
    t->addStretch();
    v->addWidget(totals);
    return m_panel2;
}

// Holds save, the close box, new, the two defaults buttons, the two prints and exit, then the
// navigation group at the far end.
QWidget* TConserving_Form::buildCommands() {
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    auto button = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, bar);
        b->setObjectName(name);
        h->addWidget(b);
        return b;
    };
    m_saveButton = button(tr("حفظ"), QStringLiteral("TeButton2"));
    m_close = new QCheckBox(tr("إغلاق البطاقة"), bar);
    m_close->setObjectName(QStringLiteral("CHClose"));
    h->addWidget(m_close);
    QPushButton* fresh = button(tr("جديد"), QStringLiteral("New"));
    QPushButton* saveDefaultsButton = button(tr("حفظ الاعدادات الافتراضية"), QStringLiteral("TeButton5"));
    QPushButton* showDefaultsButton = button(tr("عرض الافتراضي"), QStringLiteral("TeButton7"));
    connect(saveDefaultsButton, &QPushButton::clicked, this, &TConserving_Form::saveDefaults);
    connect(showDefaultsButton, &QPushButton::clicked, this, &TConserving_Form::showDefaults);
    QPushButton* sticker = button(tr("طباعة ستيكر"), QStringLiteral("TeButton8"));
    QPushButton* receipt = button(tr("طباعة وصل استلام"), QStringLiteral("TeButton9"));
    QPushButton* exit = button(tr("خروج"), QStringLiteral("TeButton1"));

    m_navigation = new QGroupBox(bar);
    m_navigation->setObjectName(QStringLiteral("TeGroupBox1"));
    auto* nav = new QHBoxLayout(m_navigation);
    nav->setContentsMargins(4, 2, 4, 2);
    // Names and steps are paired with arrows by position. In a right-to-left layout the arrow
    // index is reversed: First (i = 0) shows arrows[3], so the outward arrow points toward the
    // side where reading begins.
    const std::pair<const char*, catalogue::Step> steps[] = {{"BFirst", catalogue::Step::First},
                                                             {"BPrior", catalogue::Step::Previous},
                                                             {"BNext", catalogue::Step::Next},
                                                             {"BLast", catalogue::Step::Last}};
    const QString arrows[] = {QStringLiteral("⏮"), QStringLiteral("◀"), QStringLiteral("▶"), QStringLiteral("⏭")};
    int i = 0;
    for (const auto& [name, step] : steps) {
        auto* b = new QToolButton(m_navigation);
        b->setObjectName(QLatin1String(name));
        b->setText(layoutDirection() == Qt::RightToLeft ? arrows[3 - i] : arrows[i]);
        ++i;
        // The init-capture copies the step because a structured binding can't be captured by name
        // before C++20.
        connect(b, &QToolButton::clicked, this, [this, step = step] { navigate(step); });
        nav->addWidget(b);
    }
    m_qnum = numberEdit(m_navigation, QStringLiteral("QNum"));
    m_qnum->setMaximumWidth(80);
    connect(m_qnum, &QLineEdit::returnPressed, this, [this] { loadNumber(); });
    // Index 2 places the number box between the BPrior and BNext buttons. Return loads that
    // number.
    nav->insertWidget(2, m_qnum);
    h->addStretch();
    h->addWidget(m_navigation);

    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    // Marks the card changed. Ticking moves the state to index 3, and the label follows through
    // currentIndexChanged; unticking leaves the state as it is.
    connect(m_close, &QCheckBox::clicked, this, [this](bool on) {
        m_dirty = true;
        if (on) m_state->setCurrentIndex(3);
    });
    connect(fresh, &QPushButton::clicked, this, [this] { newCard(); });
    connect(sticker, &QPushButton::clicked, this, [this] { printSticker(); });
    connect(receipt, &QPushButton::clicked, this, [this] { printReceipt(); });
    // Closes without saving or asking, even when m_dirty is set.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    return bar;
}

// Each open check refuses to open a list, with a message, until the choice above it exists. The
// device list needs the devices category from the defaults file.
void TConserving_Form::setupDropLists() {
    m_device->setOpenCheck([this] {
        if (!m_devicesCategory.isNone()) return true;
        MessageBox::information(this, tr("حدد صنف الاجهزة الافتراضية من بطاقة الاعطال"));
        return false;
    });
    m_brand->setOpenCheck([this] {
        if (!m_device->guid().isNone()) return true;
        MessageBox::information(this, tr("حدد الجهاز"));
        return false;
    });
    m_model->setOpenCheck([this] {
        if (!m_brand->guid().isNone()) return true;
        MessageBox::information(this, tr("حدد الماركة"));
        return false;
    });
    m_problem->setOpenCheck([this] {
        if (!m_device->guid().isNone()) return true;
        MessageBox::show(this, tr("يجب تحديد الجهاز"), MessageKind::Confirmation, MessageButton::Ok);
        return false;
    });
    connect(m_customer, &DropList::picked, this,
            [this](const catalogue::LookupRow& r) { m_phone->setText(r.extra.value(0).toString().trimmed()); });
    connect(m_customer, &DropList::keyCleared, this, [this] { m_phone->clear(); });
    // Clearing the device empties everything that depends on it. The accessory grid is cleared
    // under m_filling, so this clear alone doesn't mark the card.
    connect(m_device, &DropList::keyCleared, this, [this] {
        m_brand->clearChoice();
        m_model->clearChoice();
        m_problem->clearChoice();
        m_problemLong->clear();
        m_filling = true;
        m_accessories->gridModel()->clearAll();
        m_filling = false;
    });
    connect(m_brand, &DropList::keyCleared, this, [this] { m_model->clearChoice(); });
    connect(m_problem, &DropList::keyCleared, this, [this] { m_problemLong->clear(); });
    connect(m_problem, &DropList::picked, this,
            [this](const catalogue::LookupRow& r) { m_problemLong->setText(r.extra.value(0).toString().trimmed()); });
    // A new device, brand or model pick refills the accessory names from the chosen device's
    // defaults.
    for (DropList* d : {m_device, m_brand, m_model})
        connect(d, &DropList::picked, this, [this] { fillAccessoryDefaults(); });
    // "جديد" under a list makes a new entry and puts it into the card.
    connect(m_customer, &DropList::newRequested, this, &TConserving_Form::newCustomer);
    connect(m_device, &DropList::newRequested, this, &TConserving_Form::newDeviceOrBrand);
    connect(m_brand, &DropList::newRequested, this, &TConserving_Form::newDeviceOrBrand);
    connect(m_model, &DropList::newRequested, this, &TConserving_Form::newModel);
    connect(m_problem, &DropList::newRequested, this, &TConserving_Form::newFault);
}

// Writes the names into rows 0 onward, up to kAccessoryRows, without m_filling, so the card
// becomes dirty. Rows past the list keep their text: with 3 names and 5 filled rows, rows 3–4
// stay. The hidden guid column is left untouched.
void TConserving_Form::fillAccessoryDefaults() {
    if (m_device->guid().isNone()) return;
    const QStringList names = m_store.accessoryDefaults(m_device->guid());
    for (int i = 0; i < names.size() && i < kAccessoryRows; ++i)
        m_accessories->gridModel()->setText(i, kAddName, names[i]);
}

// Used at construction and after a save through the save button.
void TConserving_Form::start() {
    m_navigation->setVisible(!m_hideNavigation);
    newCard();
    if (m_loadFirst)
        if (const auto first = m_store.first(m_list)) loadCard(*first);
    // Runs after newCard and any loadCard, so the defaults box and the billing fields end up as
    // the files give them.
    readDefaultsFiles();
    // Clears whatever the loads above marked.
    m_dirty = false;
}

// The devices category is always replaced. When the billing defaults are empty, the box is
// unticked and unlocked but the three fields keep their current choices. Otherwise they are filled
// and locked.
void TConserving_Form::readDefaultsFiles() {
    Database& db = *m_session.db;
    const DevicesCategory devices = readDevicesCategory(db, m_session.home.filePath(devicesCategoryFileName()));
    m_devicesCategory = devices.guid;
    m_devicesName->setText(devices.name);
    const BillingDefaults d = readBillingDefaults(db, m_session.home.filePath(billingDefaultsFileName()));
    if (d.isEmpty()) {
        m_defaults->setChecked(false);
        setDefaultsLocked(false);
        return;
    }
    m_depot->setChoice(d.depotName, d.depot);
    m_partsCategory->setChoice(d.partsCategoryName, d.partsCategory);
    m_wagesAccount->setChoice(d.wagesAccountName, d.wagesAccount);
    m_defaults->setChecked(true);
    setDefaultsLocked(true);
}

void TConserving_Form::writeDefaultsFile() {
    writeBillingDefaults(m_session.home.filePath(billingDefaultsFileName()),
                         {m_depot->guid(), m_depot->text(), m_partsCategory->guid(), m_partsCategory->text(),
                          m_wagesAccount->guid(), m_wagesAccount->text()});
}

// While locked, the three billing fields can't be changed, so the ticked defaults stay as written.
void TConserving_Form::setDefaultsLocked(bool locked) {
    for (LookupField* f : {m_depot, m_partsCategory, m_wagesAccount}) f->setEnabled(!locked);
}

// A negative state gives an empty label on the normal background; state 1, for example, gives
// white text on red with that item's text.
void TConserving_Form::showState(int state) {
    QPalette p = m_stateLabel->palette();
    const QColor colour = stateColour(state);
    p.setColor(QPalette::Window, colour.isValid() ? colour : palette().color(QPalette::Window));
    p.setColor(QPalette::WindowText, Qt::white);
    m_stateLabel->setPalette(p);
    m_stateLabel->setText(state >= 0 ? m_state->itemText(state) : QString());
}

// Navigation, new, prints and exit stay enabled, so a closed card can still be browsed and
// printed.
void TConserving_Form::setEditable(bool editable) {
    m_panel1->setEnabled(editable);
    m_panel2->setEnabled(editable);
    m_close->setEnabled(editable);
    m_saveButton->setEnabled(editable);
}

// Leaves m_filling false even when the caller had set it, as newCard does. Changes that newCard
// makes after this call run unguarded, and its closing m_dirty = false covers them.
void TConserving_Form::clearGrids() {
    m_filling = true;
    for (EditGrid* g : {m_accessories, m_parts, m_works}) g->gridModel()->clearAll();
    m_filling = false;
}

// Returns the window to a blank card with the store's next number. The billing fields are kept
// only while defaults are ticked. The state is set to 2 but the label is left blank. Delivery-due
// is today plus the store's delivery days: with 3 days, a card received today is due three days
// later.
void TConserving_Form::newCard() {
    m_filling = true;
    clearGrids();
    m_guid = {};
    m_bill = {};
    m_num = m_store.nextNumber();
    m_closed = false;
    m_lnum->setText(QString::number(m_num));
    m_tguid->clear();
    m_billGuid->clear();
    m_qnum->clear();
    m_time->setTime(QTime::currentTime());
    setEditable(true);
    if (!m_defaults->isChecked()) {
        m_depot->clearChoice();
        m_partsCategory->clearChoice();
        m_wagesAccount->clearChoice();
    }
    for (DropList* d : {m_customer, m_device, m_brand, m_model, m_problem}) {
        d->clearChoice();
        // Also shuts any list still open from the previous card.
        d->closeList();
    }
    m_phone->clear();
    m_problemLong->clear();
    m_serials->clear();
    m_notes->clear();
    m_close->setChecked(false);
    m_profit->setText(QStringLiteral("0"));
    m_discount->setText(QStringLiteral("0"));
    m_payment->setCurrentIndex(0);
    m_state->setCurrentIndex(2);
    showState(-1);  // a new card shows an empty panel
    const QDate today = QDate::currentDate();
    m_fromDate->setDate(today);
    m_deliveryDate->setDate(today);
    m_toDate->setDate(today.addDays(m_store.deliveryDays()));
    m_filling = false;
    recomputeTotals();
    m_dirty = false;
}

// When the store has no such card, the window shows a blank new card instead.
void TConserving_Form::loadCard(const Guid& guid) {
    const std::optional<LoadedCard> card = m_store.load(guid);
    if (!card) {
        newCard();
        return;
    }
    // Clears first, so fields that the loaded card lacks don't keep the previous card's values.
    newCard();
    m_filling = true;
    const CardDraft& d = card->draft;
    m_guid = guid;
    m_num = card->num;
    m_bill = card->bill;
    // A closed card refuses saves in saveCard and tree picks, and setEditable at the end disables
    // its panels.
    m_closed = card->closed;
    m_tguid->setText(guid.text());
    m_billGuid->setText(card->bill.text());
    m_lnum->setText(QString::number(m_num));
    m_qnum->setText(QString::number(m_num));
    m_customer->setChoice(card->customerName, d.customer);
    m_phone->setText(card->mobile);
    m_device->setChoice(card->deviceName, d.device);
    m_brand->setChoice(card->brandName, d.brand);
    m_model->setChoice(card->modelName, d.model);
    m_problem->setChoice(card->problemShort, d.problem);
    m_problemLong->setText(card->problemLong);
    // The depot is the only billing field loaded from the card; the parts category and wages
    // account keep what newCard left.
    m_depot->setChoice(card->depotName, d.depot);
    m_notes->setText(d.notes);
    m_serials->setText(d.serials);
    m_profit->setText(d.profit);
    m_discount->setText(d.discount);
    m_payment->setCurrentIndex(d.payment);
    // setCurrentIndex signals only on a change. newCard already chose 2 and blanked the label, so
    // for a card in state 2 only this explicit call paints it.
    m_state->setCurrentIndex(d.workStat);
    showState(d.workStat);
    m_fromDate->setDate(d.fromDate);
    m_time->setTime(d.time);
    m_toDate->setDate(d.toDate);
    m_deliveryDate->setDate(d.deliveryDate);
    m_close->setChecked(card->closed);
    GridModel* a = m_accessories->gridModel();
    // Lines beyond the grid's row count are not shown. A zero work guid is shown as an empty cell.
    for (int i = 0; i < d.accessories.size() && i < kAccessoryRows; ++i) {
        a->setText(i, kAddName, d.accessories[i].name);
        a->setText(i, kAddGuid, d.accessories[i].guid.text());
    }
    GridModel* p = m_parts->gridModel();
    for (int i = 0; i < d.parts.size() && i < kPartRows; ++i) {
        const CardPartLine& l = d.parts[i];
        p->setText(i, kPartName, l.name);
        p->setText(i, kPartCount, l.amount);
        p->setText(i, kPartPrice, l.price);
        p->setText(i, kPartMat, l.material.text());
        p->setText(i, kPartGuid, l.guid.text());
    }
    GridModel* w = m_works->gridModel();
    for (int i = 0; i < d.works.size() && i < kWorkRows; ++i) {
        const CardWorkLine& l = d.works[i];
        w->setText(i, kWorkFane, l.technicianName);
        w->setText(i, kWorkName, l.workName);
        w->setText(i, kWorkWage, l.wage);
        w->setText(i, kWorkNotes, l.notes);
        w->setText(i, kWorkFaneGuid, l.technician.text());
        w->setText(i, kWorkGuid, l.work.isZero() ? QString() : l.work.text());
        w->setText(i, kWorkLineGuid, l.guid.text());
    }
    m_filling = false;
    recomputeTotals();
    setEditable(!m_closed);
    m_dirty = false;
}

// Serials and notes are trimmed, discount and profit are kept as typed. Each line's num is its
// grid row + 1, so gaps keep their place: accessories in rows 0 and 2 give nums 1 and 3.
CardDraft TConserving_Form::draft() const {
    CardDraft d;
    d.guid = m_guid;
    d.customer = m_customer->guid();
    d.device = m_device->guid();
    d.brand = m_brand->guid();
    d.model = m_model->guid();
    d.problem = m_problem->guid();
    d.depot = m_depot->guid();
    d.partsCategory = m_partsCategory->guid();
    d.wagesAccount = m_wagesAccount->guid();
    d.fromDate = m_fromDate->date();
    d.time = m_time->time();
    d.toDate = m_toDate->date();
    d.deliveryDate = m_deliveryDate->date();
    d.payment = m_payment->currentIndex();
    d.workStat = m_state->currentIndex();
    d.close = m_close->isChecked();
    d.discount = m_discount->text();
    d.profit = m_profit->text();
    d.serials = m_serials->text().trimmed();
    d.notes = m_notes->text().trimmed();
    const GridModel* a = m_accessories->gridModel();
    // Any row with a non-empty trimmed name counts, with or without a guid.
    for (int r = 0; r < kAccessoryRows; ++r)
        if (!a->text(r, kAddName).trimmed().isEmpty())
            d.accessories << CardAccessory{Guid::fromText(a->text(r, kAddGuid)), r + 1, a->text(r, kAddName).trimmed()};
    const GridModel* p = m_parts->gridModel();
    for (int r = 0; r < kPartRows; ++r) {
        const Guid material = Guid::fromText(p->text(r, kPartMat));
        // A part row counts only when it has a material guid; a row with a name alone is dropped.
        if (material.isNull()) continue;
        CardPartLine l;
        l.guid = Guid::fromText(p->text(r, kPartGuid));
        l.num = r + 1;
        l.material = material;
        l.amount = p->text(r, kPartCount);
        l.price = p->text(r, kPartPrice);
        d.parts << l;
    }
    const GridModel* w = m_works->gridModel();
    for (int r = 0; r < kWorkRows; ++r) {
        const Guid technician = Guid::fromText(w->text(r, kWorkFaneGuid));
        const Guid work = Guid::fromText(w->text(r, kWorkGuid));
        if (technician.isNull() && work.isNull()) continue;
        CardWorkLine l;
        l.guid = Guid::fromText(w->text(r, kWorkLineGuid));
        l.num = r + 1;
        l.technician = technician;
        l.work = work;
        l.wage = w->text(r, kWorkWage);
        l.notes = w->text(r, kWorkNotes).trimmed();
        d.works << l;
    }
    return d;
}

// Counts part rows whose material text is non-empty and wage rows whose technician text is
// non-empty. Numbers that fail to parse count as 0: a part with count "2" and price "abc" is
// passed to cardTotals as 2 × 0.
void TConserving_Form::recomputeTotals() {
    QList<BillingPart> parts;
    const GridModel* p = m_parts->gridModel();
    for (int r = 0; r < kPartRows; ++r)
        if (!p->text(r, kPartMat).isEmpty())
            parts << BillingPart{{}, parseNumber(p->text(r, kPartCount)).value_or(0),
                                 parseNumber(p->text(r, kPartPrice)).value_or(0), r + 1};
    QList<double> wages;
    const GridModel* w = m_works->gridModel();
    for (int r = 0; r < kWorkRows; ++r)
        if (!w->text(r, kWorkFaneGuid).isEmpty()) wages << parseNumber(w->text(r, kWorkWage)).value_or(0);
    const CardTotals t = cardTotals(parts, wages, parseNumber(m_profit->text()).value_or(0),
                                    parseNumber(m_discount->text()).value_or(0));
    m_tot1->setText(formatNumber(t.parts));
    m_tot2->setText(formatNumber(t.wages));
    m_totAll->setText(formatNumber(t.total));
}

// The save button's path: after saving, start() shows a fresh card (or the list's first one, when
// the mode asks for it).
bool TConserving_Form::save() { return saveCard(true); }

// When showAgain is false (the print path), the saved card is reloaded, so m_guid holds the guid
// the print reads. In both paths, failing checks or a failing save show the error and return false
// with nothing reloaded.
bool TConserving_Form::saveCard(bool showAgain) {
    m_device->closeList();
    if (m_closed) return false;
    const CardDraft d = draft();
    try {
        m_store.checked(d);
    } catch (const UserError& e) {
        // The save-failure message is shown in the short form; every other check message goes in
        // an information box.
        if (e.message() == card_messages::saveFailed())
            MessageBox::shortMessage(this, e.message());
        else
            MessageBox::information(this, e.message());
        return false;
    }
    // Closing a card with no bill, or only the reserved unbilled mark, asks first; any answer but
    // Yes leaves the card unsaved.
    if (d.close && (m_bill.isNone() || m_bill == reserved::unbilledCard()) &&
        MessageBox::show(this, card_messages::closeQuestion(), MessageKind::Confirmation,
                         MessageButton::Yes | MessageButton::No) != MessageResult::Yes)
        return false;
    SavedCard saved;
    try {
        saved = m_store.save(d, m_session.userGuid());
    } catch (const UserError& e) {
        if (e.message() == card_messages::saveFailed())
            MessageBox::shortMessage(this, e.message());
        else
            MessageBox::information(this, e.message());
        return false;
    }
    DoneNotice::show(this);
    if (showAgain) {
        start();
    } else {
        loadCard(saved.guid);
        readDefaultsFiles();
    }
    m_dirty = false;
    return true;
}

// Steps from the current card; a new card, whose m_guid is null, passes no position. Unsaved edits
// are dropped without asking, and when no card is reached the window shows a blank new card.
void TConserving_Form::navigate(catalogue::Step step) {
    const auto reached =
        m_store.step(m_list, step, m_guid.isNull() ? std::nullopt : std::optional<Guid>(m_guid));
    newCard();
    if (reached) loadCard(*reached);
}

// A number that doesn't parse, or that matches no card, gives a blank new card.
void TConserving_Form::loadNumber() {
    const auto num = parseWholeNumber(m_qnum->text().trimmed());
    const auto card = num ? m_store.findByNumber(*num) : std::nullopt;
    if (card)
        loadCard(*card);
    else
        newCard();
}

// A card needs a customer and a number to print. A closed card, or a saved card with no edits,
// prints as it is when it has a guid. Otherwise it is saved first without resetting, so that
// m_guid then names the stored card.
bool TConserving_Form::savedForPrint() {
    if (m_customer->guid().isNone() || m_lnum->text().isEmpty()) return false;
    if (m_closed || (!m_guid.isNull() && !m_dirty)) return !m_guid.isNull();
    return saveCard(false);
}

// The preview opens only when cardSticker returns a report.
void TConserving_Form::printSticker() {
    if (!savedForPrint()) return;
    if (const auto report = print::cardSticker(*m_session.db, m_guid)) previewReport(m_session, *report, this);
}

// The preview opens only when cardReceipt returns a report.
void TConserving_Form::printReceipt() {
    if (!savedForPrint()) return;
    if (const auto report = print::cardReceipt(*m_session.db, m_guid)) previewReport(m_session, *report, this);
}

}  // namespace tavrix::ui
