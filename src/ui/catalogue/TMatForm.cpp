// The material card: its controls and layout. Loading, saving and the commands are in
// TMatFormCommands.cpp.
#include "ui/catalogue/TMatForm.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/catalogue/CategoryCombo.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/EditGrid.h"

namespace tavrix::ui {

namespace {

// Column indexes of the barcode grid, in the order barcodeColumns() returns them.
// TMatFormCommands.cpp declares the same enum, so the two lists and barcodeColumns() must keep one
// order.
enum BarcodeColumn { kRowNumber, kCode, kNotes, kUnitName, kUnitGuid, kParentGuid, kRowGuid };

// Builds the seven barcode columns. The last three are hidden and hold guid text: the unit's, the
// parent material's and the row's own. The row's guid tells a saved line from a new one.
QList<GridColumn> barcodeColumns() {
    GridColumn code = GridColumn::text(QObject::tr("الباركود"), 200);
    // Barcodes stay left to right inside the right-to-left dialog.
    code.leftToRight = true;
    GridColumn unit = GridColumn::readOnly(QObject::tr("الوحدة"), 120);
    // The unit is never typed. It is set by pickBarcodeUnit through the Enter action and cleared
    // by the Backspace action in buildBarcodeTab.
    unit.accepts = [](QChar) { return false; };  // Enter and Backspace only
    // The first column is the 40-pixel read-only row number, filled once the model's row numbers
    // are turned on.
    return {GridColumn::readOnly(QString(), 40),
            code,
            GridColumn::text(QObject::tr("ملاحظات"), 240),
            unit,
            GridColumn::hiddenColumn(QStringLiteral("unitguid")),
            GridColumn::hiddenColumn(QStringLiteral("parentguidGuid")),
            GridColumn::hiddenColumn(QStringLiteral("Guid"))};
}

}  // namespace

// build() must run before applyMode(), because applyMode hides m_nav and m_new and loads or clears
// the card through widgets that build() creates.
TMatForm::TMatForm(Session& session, const MatFormOpening& opening, QWidget* parent)
    : QDialog(parent), m_session(session), m_opening(opening) {
    build();
    applyMode();
}

// From the main menu the modes are ignored and the card opens with a default MatFormOpening:
// Browse mode and a new card.
TMatForm::TMatForm(Session& session, const WindowModes&, QWidget* parent)
    : TMatForm(session, MatFormOpening{}, parent) {}

// Creates and lays out every control and connects its signals; no data is read here, as
// applyMode() does the first load.
void TMatForm::build() {
    setObjectName(QStringLiteral("TMatForm"));
    setWindowTitle(tr("بطاقة مادة"));
    setLayoutDirection(Qt::RightToLeft);
    resize(860, 540);

    m_nav = new NavigationBar(this);
    // The bar's steps go to step(), which moves through stored materials. A number typed in its
    // box goes to loadNumber(), which tries a material number and then a barcode.
    connect(m_nav, &NavigationBar::stepRequested, this, &TMatForm::step);
    connect(m_nav, &NavigationBar::numberEntered, this, &TMatForm::loadNumber);

    // The hidden TGuid and MNUM boxes mirror the draft's guid and loaded number as display()
    // writes them. collect() takes these values from m_draft, not from the boxes.
    m_guid = makeHiddenEdit(this, QStringLiteral("TGuid"));
    m_loaded = makeHiddenEdit(this, QStringLiteral("MNUM"));

    // The material's own fields.
    auto* head = new QGroupBox(this);
    auto* grid = new QGridLayout(head);
    m_number = makeTextEdit(head, QStringLiteral("TNo"));
    // Material numbers read left to right, like barcodes.
    m_number->setLayoutDirection(Qt::LeftToRight);
    m_name = makeTextEdit(head, QStringLiteral("TName"));
    // The same combo is kept as a CategoryCombo for its own signals and as a QComboBox in
    // m_categories.
    auto* categories = new CategoryCombo(head);
    m_categories = categories;
    m_categories->setObjectName(QStringLiteral("CBCat"));
    // The hidden key combo runs parallel to m_categories: item i holds the guid text of the
    // category at item i. fillCategories() fills both in one loop, and categoryChosen() reads both
    // by the same index.
    m_categoryKeys = new QComboBox(head);
    m_categoryKeys->setObjectName(QStringLiteral("CBCATGuid"));
    m_categoryKeys->hide();
    // The category list is reloaded from the database each time just before it drops down, so
    // categories added meanwhile appear.
    connect(categories, &CategoryCombo::aboutToShowList, this, &TMatForm::fillCategories);
    connect(m_categories, &QComboBox::activated, this, &TMatForm::categoryChosen);
    // Typing drops the chosen category's guid and key. A typed name never keeps an earlier
    // choice's guid unless a list item is chosen again.
    connect(categories, &CategoryCombo::typed, this, [this] {
        m_category = Guid();
        m_categoryKeys->setCurrentIndex(-1);
    });
    // Enter reloads the list and looks for the trimmed text with findText's default exact,
    // case-sensitive match. For example, " Tools " finds "Tools", but "tools" finds nothing and
    // the category stays cleared.
    connect(categories, &CategoryCombo::enterPressed, this, [this] {
        fillCategories();
        const int index = m_categories->findText(m_categories->currentText().trimmed());
        if (index >= 0) categoryChosen(index);
    });
    auto* addCategory = new QToolButton(head);
    addCategory->setObjectName(QStringLiteral("tefxSpeedButton5"));
    addCategory->setText(QStringLiteral("+"));
    // The category card opens modally. Its new categories reach this combo on the next drop-down,
    // through aboutToShowList.
    connect(addCategory, &QToolButton::clicked, this, &TMatForm::openCategoryCard);
    m_validity = makeDateEdit(head, QStringLiteral("VD"));
    m_days = makeNumberEdit(head, QStringLiteral("TIndPer"));
    m_customs = new QComboBox(head);
    m_customs->setObjectName(QStringLiteral("CBLB"));
    // Three fixed items. The current index 0 to 2 is saved as the draft's customs value, and
    // display() clamps stored values into that range.
    m_customs->addItems(
        {QStringLiteral("duty"), QStringLiteral("Bonded"), QStringLiteral("ShrinKage")});
    m_max = makeNumberEdit(head, QStringLiteral("TMax"));
    m_min = makeNumberEdit(head, QStringLiteral("TMin"));
    m_consumption = makeNumberEdit(head, QStringLiteral("TConsump"));

    // The combo takes the spare width and the "+" button keeps its own.
    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(m_categories, 1);
    categoryRow->addWidget(addCategory);
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(m_days, 1);
    daysRow->addWidget(makeLabel(head, tr("يوم")));

    // Label and field pairs fill columns 0 to 5 over three rows, and the name spans columns 3 to
    // 5.
    grid->addWidget(makeLabel(head, tr("باركود")), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(makeLabel(head, tr("اسم المادة")), 0, 2);
    grid->addWidget(m_name, 0, 3, 1, 3);
    grid->addWidget(makeLabel(head, tr("الصنف")), 1, 0);
    grid->addLayout(categoryRow, 1, 1);
    grid->addWidget(makeLabel(head, tr("تاريخ الصلاحية")), 1, 2);
    grid->addWidget(m_validity, 1, 3);
    grid->addWidget(makeLabel(head, tr("مدة التصنيع")), 1, 4);
    grid->addLayout(daysRow, 1, 5);
    grid->addWidget(makeLabel(head, tr("الحد الاعلى")), 2, 0);
    grid->addWidget(m_max, 2, 1);
    grid->addWidget(makeLabel(head, tr("الحد الادنى")), 2, 2);
    grid->addWidget(m_min, 2, 3);
    grid->addWidget(makeLabel(head, tr("Consumption")), 2, 4);
    grid->addWidget(m_consumption, 2, 5);
    // The customs combo sits alone under the category, with no label.
    grid->addWidget(m_customs, 3, 1);
    // Field columns 1 and 3 grow twice as fast as column 5; label columns do not grow.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 1);

    // The picture beside the fields.
    auto* pictureBox = new QVBoxLayout;
    // The picture label has a fixed size. showPicture() scales the image into 146 by 126, which is
    // this size less 4 pixels each way.
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setFixedSize(150, 130);
    m_image->setFrameShape(QFrame::StyledPanel);
    m_image->setAlignment(Qt::AlignCenter);
    auto* choose = makeButton(this, QStringLiteral("TeButton4"), QStringLiteral("....."));
    connect(choose, &QPushButton::clicked, this, &TMatForm::pictureButton);
    pictureBox->addWidget(m_image);
    pictureBox->addWidget(choose);
    pictureBox->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(head, 1);
    top->addLayout(pictureBox);

    // Tab 0 holds the units and tab 1 the barcodes. newCard() returns to tab 0.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    m_pages->addTab(buildUnitsTab(), tr("الوحدات"));
    m_pages->addTab(buildBarcodeTab(), tr("الباركود"));

    m_new = makeButton(this, QStringLiteral("TeButton3"), tr("جديد"));
    auto* saveButton = makeButton(this, QStringLiteral("TeButton2"), tr("حفظ"));
    connect(m_new, &QPushButton::clicked, this, &TMatForm::newCard);
    connect(saveButton, &QPushButton::clicked, this, &TMatForm::save);
    auto* buttons = makeCardFoot(this, {m_new, saveButton}, QStringLiteral("TeButton1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_nav);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
}

// Lays the units out as a grid. Row 0 holds headers and rows 1 to 3 the base, second and third
// units. Column 0 holds titles, then come name, factor, purchase, half-wholesale and retail
// prices, and the default radio in column 6.
QWidget* TMatForm::buildUnitsTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("UnitsTab"));
    auto* grid = new QGridLayout(page);
    const QStringList headers{tr("الوحدة"),     tr("عامل التحويل"), tr("سعر الشراء"),
                              tr("نصف الجملة"), tr("سعر المفرق"),   tr("افتراضي")};
    for (int c = 0; c < headers.size(); ++c) {
        QLabel* label = makeLabel(page, headers[c]);
        label->setAlignment(Qt::AlignCenter);
        // Headers start at column 1 so that column 0 is left for the row titles.
        grid->addWidget(label, 0, c + 1);
    }
    const QStringList rowTitles{tr("الاساسية"), tr("الوحدة الثانية"), tr("الوحدة الثالثة")};
    // Purchase and retail names are listed because the first row's names break the numbered
    // pattern that the half-wholesale names (TPriceH1 to 3) follow.
    const QStringList purchase{QStringLiteral("TPr1"), QStringLiteral("TPr2"),
                               QStringLiteral("TPr3")};
    const QStringList retail{QStringLiteral("TSalP"), QStringLiteral("TSalP2"),
                             QStringLiteral("TSalP3")};
    m_defaultGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        const int row = i + 1;
        grid->addWidget(makeLabel(page, rowTitles[i]), row, 0);
        m_units[i] = makeTextEdit(page, QStringLiteral("TU%1").arg(row));
        // The unit guid edits are hidden and never added to the layout.
        m_unitKeys[i] = makeHiddenEdit(page, QStringLiteral("UGuid%1").arg(row));
        grid->addWidget(m_units[i], row, 1);
        // The base unit's factor is always 1 and shown as a label. Only the second and third units
        // have factor edits, kept in m_factor2 and m_factor3.
        if (i == 0) {
            QLabel* one = makeLabel(page, QStringLiteral("1"));
            one->setAlignment(Qt::AlignCenter);
            grid->addWidget(one, row, 2);
        } else {
            QLineEdit* factor = makeNumberEdit(page, QStringLiteral("TCon%1").arg(row));
            (i == 1 ? m_factor2 : m_factor3) = factor;
            grid->addWidget(factor, row, 2);
        }
        m_purchase[i] = makeNumberEdit(page, purchase[i]);
        m_half[i] = makeNumberEdit(page, QStringLiteral("TPriceH%1").arg(row));
        m_retail[i] = makeNumberEdit(page, retail[i]);
        grid->addWidget(m_purchase[i], row, 3);
        grid->addWidget(m_half[i], row, 4);
        grid->addWidget(m_retail[i], row, 5);
        m_default[i] = new QRadioButton(page);
        m_default[i]->setObjectName(QStringLiteral("CH%1").arg(row));
        // The button id is the unit's row, 1 to 3. collect() reads it back as the default unit,
        // and an unchecked group (-1) becomes 1.
        m_defaultGroup->addButton(m_default[i], row);
        grid->addWidget(m_default[i], row, 6, Qt::AlignCenter);
    }
    // The empty row 4 takes the spare height, so the unit rows stay at the top.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 2);
    for (int c = 2; c <= 5; ++c) grid->setColumnStretch(c, 1);
    return page;
}

QWidget* TMatForm::buildBarcodeTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("BarcodeTab"));
    // The grid has a fixed 99 rows. display() skips any stored line whose row number falls outside
    // them.
    m_barcodes = new EditGrid(barcodeColumns(), 99, page, QStringLiteral("Strbarcode"));
    GridModel* model = m_barcodes->gridModel();
    model->setRowNumbers(true);
    m_barcodes->horizontalHeader()->setStretchLastSection(false);
    m_barcodes->horizontalHeader()->setSectionResizeMode(kNotes, QHeaderView::Stretch);
    m_barcodes->setEnterMove(kCode, kCode, true);
    m_barcodes->setEnterMove(kNotes, kCode, true);
    m_barcodes->setEnterAction(kUnitName, [this](int row) {
        pickBarcodeUnit(row);
        return false;
    });
    // Backspace clears the unit's name and guid together, so a row never keeps a unit guid whose
    // name is no longer shown.
    m_barcodes->setKeyAction(kUnitName, Qt::Key_Backspace, [model](int row) {
        model->setText(row, kUnitName, QString());
        model->setText(row, kUnitGuid, QString());
    });
    // "Delete line" is offered only on a row with a non-blank code or a saved row guid. A row
    // holding only notes, for example, cannot be deleted this way.
    m_barcodes->addRowMenuItem({tr("حذف سطر"), QStringLiteral("DeleteLine"),
                                [model](int row) {
                                    return !model->text(row, kCode).trimmed().isEmpty() ||
                                           !model->text(row, kRowGuid).isEmpty();
                                },
                                [this](int row) { deleteBarcodeRow(row); }});
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_barcodes);
    return page;
}

}  // namespace tavrix::ui
