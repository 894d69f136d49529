/*
 * Implements the bill-of-materials dialog: a material picked at the top, a grid of kBomRows
 * component rows below, and first, previous, next and last navigation over saved definitions. load
 * fills the header and grid from m_boms and keeps the record in m_loaded, and step asks m_boms for
 * its target from m_loaded. TeButton2Click gathers every grid row, blank or not, into a BomDraft
 * that m_boms checks and saves, then clears the dialog. clear resets m_loaded, the hidden
 * definition guid, the material and the grid together.
 */
#include "ui/manufacturing/TBuild_Mat_Form.h"

#include "core/Numbers.h"
#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PickList.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrix::ui {

using namespace tavrix::manufacturing;

namespace {

// This free tr uses the TBuild_Mat_Form translation context for bomColumns, which has no class of
// its own.
QString tr(const char* text) { return QCoreApplication::translate("TBuild_Mat_Form", text); }

// The five columns are, in order: row number, material name, amount, hidden material guid and
// hidden component guid. cell and setCell address them by index.
QList<GridColumn> bomColumns() {
    return {GridColumn::readOnly(QString(), 64), GridColumn::text(tr("اسم المادة"), 304),
            GridColumn::number(tr("الكمية"), 64), GridColumn::hiddenColumn(QStringLiteral("MatGuid")),
            GridColumn::hiddenColumn(QStringLiteral("Guid"))};
}

}  // namespace

TBuild_Mat_Form::TBuild_Mat_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent),
      m_session(session),
      m_boms(*session.db),
      m_materials(catalogue::lookups::materialsByCode(*session.db)) {
    setObjectName(QStringLiteral("TBuild_Mat_Form"));
    setWindowTitle(tr("تصنيع مواد"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    m_material = new LookupField(this, QStringLiteral("MatName"), QStringLiteral("MatGuid"), m_materials);
    m_material->setMinimumWidth(300);
    head->addWidget(new QLabel(tr("اسم المادة"), this));
    head->addWidget(m_material, 1);
    auto* navigation = new QGroupBox(this);
    navigation->setObjectName(QStringLiteral("TRB"));
    auto* nav = new QHBoxLayout(navigation);
    // Right to left: the first definition at the right, the last at the left.
    const std::pair<const char*, catalogue::Step> buttons[] = {{"tefxSpeedButton3", catalogue::Step::First},
                                                               {"tefxSpeedButton2", catalogue::Step::Previous},
                                                               {"tefxSpeedButton1", catalogue::Step::Next},
                                                               {"tefxSpeedButton4", catalogue::Step::Last}};
    // The arrows and tips follow the same order as buttons, so index i pairs a step with its glyph
    // and tooltip.
    const QString arrows[] = {QStringLiteral("⏭"), QStringLiteral("▶"), QStringLiteral("◀"), QStringLiteral("⏮")};
    const QString tips[] = {tr("الاول"), tr("السابق"), tr("التالي"), tr("الاخير")};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(navigation);
        b->setObjectName(QString::fromLatin1(buttons[i].first));
        b->setText(arrows[i]);
        b->setToolTip(tips[i]);
        const catalogue::Step s = buttons[i].second;
        // s is captured by value so that each button keeps its own step.
        connect(b, &QToolButton::clicked, this, [this, s] { step(s); });
        nav->addWidget(b);
    }
    head->addWidget(navigation);
    layout->addLayout(head);

    m_grid = new EditGrid(bomColumns(), kBomRows, this, QStringLiteral("STRMat"));
    m_grid->gridModel()->setRowNumbers(true, 1);
    m_grid->gridModel()->setRowColors(QColor(255, 255, 255), QColor(238, 244, 252));
    m_grid->horizontalHeader()->setMinimumSectionSize(24);
    m_grid->setColumnWidth(RowNumber, 64);
    m_grid->setColumnWidth(MaterialName, 304);
    m_grid->setColumnWidth(Amount, 64);
    m_grid->horizontalHeader()->setSectionResizeMode(MaterialName, QHeaderView::Stretch);
    // Enter in the name column resolves the typed text to a material, and Enter in the amount
    // column is set to move to the name column.
    m_grid->setEnterAction(MaterialName, [this](int r) { return enterMaterial(r); });
    m_grid->setEnterMove(Amount, MaterialName, true);
    layout->addWidget(m_grid, 1);

    QPushButton* save = makeButton(this, QStringLiteral("TeButton2"), tr("حفظ"));
    QPushButton* fresh = makeButton(this, QStringLiteral("New"), tr("جديد"));
    connect(save, &QPushButton::clicked, this, &TBuild_Mat_Form::TeButton2Click);
    connect(fresh, &QPushButton::clicked, this, &TBuild_Mat_Form::NewClick);
    layout->addLayout(makeCardFoot(this, {save, fresh}, QStringLiteral("TeButton1")));

    // The hidden MGuid edit holds the loaded definition's guid, which save sends as the draft's
    // loaded guid.
    m_definition = makeHiddenEdit(this, QStringLiteral("MGuid"));
    resize(620, 560);
}

void TBuild_Mat_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show the program requests clears the form. A spontaneous show, such as a restore from
    // minimized, keeps what is on screen.
    if (!event->spontaneous()) showAnew();
}

QString TBuild_Mat_Form::cell(int row, int column) const { return m_grid->gridModel()->text(row, column); }
void TBuild_Mat_Form::setCell(int row, int column, const QString& text) {
    m_grid->gridModel()->setText(row, column, text);
}

void TBuild_Mat_Form::showAnew() { clear(); }

void TBuild_Mat_Form::NewClick() { clear(); }

void TBuild_Mat_Form::clear() {
    m_loaded.reset();
    m_definition->clear();
    m_material->clearChoice();
    m_material->clear();
    m_grid->gridModel()->clearAll();
    m_grid->goTo(0, MaterialName);
}

void TBuild_Mat_Form::load(const Guid& definition) {
    // Starts from a cleared form so that rows beyond the new component count are empty. If loading
    // fails or finds nothing, the form stays clear and m_loaded stays empty. Components past
    // kBomRows are not shown.
    clear();
    runCommand(this, [&] { m_loaded = m_boms.load(definition); });
    if (!m_loaded) return;
    m_definition->setText(m_loaded->guid.text());
    m_material->setChoice(m_loaded->materialName, m_loaded->material);
    for (int k = 0; k < m_loaded->components.size() && k < kBomRows; ++k) {
        const BomComponent& c = m_loaded->components[k];
        setCell(k, MaterialName, c.materialName);
        setCell(k, Amount, formatNumber(c.amount));
        setCell(k, Material, c.material.text());
        setCell(k, ComponentGuid, c.guid.text());
    }
}

void TBuild_Mat_Form::step(catalogue::Step s) {
    std::optional<Guid> target;
    // m_loaded, which may be empty, is handed to m_boms as the current position. With no target, a
    // loaded definition stays on screen, while a form with none loaded is cleared.
    runCommand(this, [&] { target = m_boms.step(s, m_loaded); });
    if (target)
        load(*target);
    else if (!m_loaded)
        clear();
}

void TBuild_Mat_Form::TeButton2Click() {
    if (m_grid->isEditing()) m_grid->setFocus();  // stores the cell being typed
    BomDraft d;
    d.material = m_material->guid();
    d.loaded = Guid::fromText(m_definition->text());
    // All kBomRows rows are sent, empty ones included. Each carries its 1-based number, the
    // material guid, the amount exactly as typed and the component's own guid.
    for (int r = 0; r < kBomRows; ++r)
        d.rows << BomRow{r + 1, Guid::fromText(cell(r, Material)), cell(r, Amount),
                         Guid::fromText(cell(r, ComponentGuid))};
    // A BomCheckError chooses its own display, and any other UserError is shown as an error box.
    // Either way the form keeps its contents; it is cleared and the done notice shown only after a
    // successful save.
    try {
        m_boms.save(d);
    } catch (const BomCheckError& e) {
        if (e.display() == BomCheckError::Display::ShortMessage)
            MessageBox::shortMessage(this, e.message());
        else
            MessageBox::information(this, e.message());
        return;
    } catch (const UserError& e) {
        MessageBox::error(this, e.message());
        return;
    }
    showAnew();
    DoneNotice::show(this);
}

// One match is taken at once, several go to the pick list, and none blanks the name and guid
// cells. If the pick list closes without a choice, the cells stay as typed. In every case the
// cursor moves to the amount cell of the same row and false is returned to the grid.
bool TBuild_Mat_Form::enterMaterial(int row) {
    const QString text = cell(row, MaterialName).trimmed();
    QList<catalogue::LookupRow> found;
    runCommand(this, [&] { found = m_materials(text); });
    std::optional<catalogue::LookupRow> chosen;
    if (found.size() == 1)
        chosen = found.first();
    else if (!found.isEmpty())
        chosen = TSearchForm::pick(this, found);
    if (found.isEmpty()) {
        setCell(row, MaterialName, QString());
        setCell(row, Material, QString());
    } else if (chosen) {
        setCell(row, MaterialName, chosen->name);
        setCell(row, Material, chosen->guid.text());
    }
    m_grid->goTo(row, Amount);
    return false;
}

}  // namespace tavrix::ui
