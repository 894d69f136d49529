/*
 * A dialog that raises or lowers material prices, either by the percentage in E1 (R1) or by the
 * figure in E2 (R2). The change applies to the price levels ticked and can be limited to a
 * category or a material. applyChange checks the input through checkedPriceChange, shows a
 * PriceRun preview, and writes the change only when the preview is accepted. undoLatest finds the
 * latest undoable batch, previews its undo and performs it on acceptance. Every show resets the
 * input.
 */
#include "ui/pricing/TPrice_Mat_Form2.h"

#include "catalogue/Lookups.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "pricing/PriceChanges.h"
#include "ui/catalogue/CardParts.h"
#include "ui/pricing/PriceChangePreview.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrix::ui {

using namespace tavrix::pricing;

TPrice_Mat_Form2::TPrice_Mat_Form2(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TPrice_Mat_Form2"));
    setWindowTitle(tr("زيادة / انقاص اسعار المواد"));
    setLayoutDirection(Qt::RightToLeft);

    m_direction = new QComboBox(this);
    m_direction->setObjectName(QStringLiteral("CMBox"));
    // Index 0 is an increase and index 1 a decrease; applyChange passes currentIndex() == 1 as the
    // decrease flag.
    m_direction->addItems({tr("زيادة"), tr("انقاص")});

    m_r1 = new QRadioButton(this);
    m_r1->setObjectName(QStringLiteral("R1"));
    m_r2 = new QRadioButton(this);
    m_r2->setObjectName(QStringLiteral("R2"));
    // The group makes R1 and R2 mutually exclusive, so exactly one is checked after reset.
    auto* group = new QButtonGroup(this);
    group->addButton(m_r1);
    group->addButton(m_r2);
    m_e1 = makeNumberEdit(this, QStringLiteral("E1"));
    m_e2 = makeNumberEdit(this, QStringLiteral("E2"));
    // A switch toggles both buttons, so radioChanged runs twice; it only reads the current state,
    // so the repeat call does no harm.
    connect(m_r1, &QRadioButton::toggled, this, &TPrice_Mat_Form2::radioChanged);
    connect(m_r2, &QRadioButton::toggled, this, &TPrice_Mat_Form2::radioChanged);

    auto* figures = new QGridLayout;
    figures->addWidget(new QLabel(tr("النوع"), this), 0, 0);
    figures->addWidget(m_direction, 0, 1, 1, 2);
    figures->addWidget(m_r1, 1, 0);
    figures->addWidget(m_e1, 1, 1);
    figures->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2);
    figures->addWidget(m_r2, 2, 0);
    figures->addWidget(m_e2, 2, 1);

    Database& db = *m_session.db;
    m_category = new LookupField(this, QStringLiteral("CatacgoryName"), QStringLiteral("Catguid"),
                                 catalogue::lookups::categoriesByNumberOrName(db));
    m_material = new LookupField(this, QStringLiteral("MatName"), QStringLiteral("MatGuid"),
                                 catalogue::lookups::materialsByCode(db));
    m_category->installEventFilter(this);
    m_material->installEventFilter(this);
    auto* scope = new QGroupBox(this);
    auto* scopeLayout = new QGridLayout(scope);
    scopeLayout->addWidget(new QLabel(tr("الصنف"), scope), 0, 0);
    scopeLayout->addWidget(m_category, 0, 1);
    scopeLayout->addWidget(new QLabel(tr("اختياري"), scope), 0, 2);
    scopeLayout->addWidget(new QLabel(tr("المادة"), scope), 1, 0);
    scopeLayout->addWidget(m_material, 1, 1);
    scopeLayout->addWidget(new QLabel(tr("اختياري"), scope), 1, 2);
    m_category->setMinimumWidth(220);

    auto* levelsBox = new QGroupBox(this);
    auto* levelsLayout = new QHBoxLayout(levelsBox);
    m_ch1 = new QCheckBox(tr("الجملة"), levelsBox);
    m_ch1->setObjectName(QStringLiteral("CH1"));
    m_ch2 = new QCheckBox(tr("المفرق"), levelsBox);
    m_ch2->setObjectName(QStringLiteral("CH2"));
    m_ch3 = new QCheckBox(tr("نصف الجملة"), levelsBox);
    m_ch3->setObjectName(QStringLiteral("CH3"));
    levelsLayout->addWidget(m_ch1);
    levelsLayout->addWidget(m_ch2);
    levelsLayout->addWidget(m_ch3);

    QPushButton* apply = makeButton(this, QStringLiteral("TeButton1"), tr("تطبيق "));
    QPushButton* undo = makeButton(this, QStringLiteral("UndoButton"), tr("تراجع عن آخر تعديل"));
    connect(apply, &QPushButton::clicked, this, &TPrice_Mat_Form2::applyChange);
    connect(undo, &QPushButton::clicked, this, &TPrice_Mat_Form2::undoLatest);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(figures);
    layout->addWidget(scope);
    layout->addWidget(levelsBox);
    layout->addLayout(makeCardFoot(this, {apply, undo}, QStringLiteral("TeButton2")));
    // The constructor resets too, so the widgets are consistent even before the first show.
    reset();
}

void TPrice_Mat_Form2::reset() {
    m_direction->setCurrentIndex(0);
    m_r1->setChecked(true);
    // This is called directly because setChecked on an already checked R1 emits no toggled signal.
    radioChanged();
    m_e1->clear();
    m_e2->clear();
    m_category->clearChoice();
    m_material->clearChoice();
    m_category->clear();
    m_material->clear();
    for (QCheckBox* box : {m_ch1, m_ch2, m_ch3}) box->setChecked(false);
}

void TPrice_Mat_Form2::showEvent(QShowEvent* event) {
    // The reset runs before the base show on every show, so the input never carries over from an
    // earlier opening.
    reset();
    QDialog::showEvent(event);
}

// A key in one scope field, Enter too, empties the other: one scope at a time.
bool TPrice_Mat_Form2::eventFilter(QObject* watched, QEvent* event) {
    // Any key press counts, including navigation keys, so merely pressing a key in one field
    // empties the other.
    if (event->type() == QEvent::KeyPress && (watched == m_category || watched == m_material)) {
        LookupField* other = watched == m_category ? m_material : m_category;
        other->clearChoice();
        other->clear();
    }
    // The event is not consumed, so the key still reaches the field it was typed in.
    return QDialog::eventFilter(watched, event);
}

void TPrice_Mat_Form2::radioChanged() {
    // Exactly one figure field is editable, the one belonging to the checked radio button.
    m_e1->setEnabled(m_r1->isChecked());
    m_e2->setEnabled(!m_r1->isChecked());
}

int TPrice_Mat_Form2::levels() const {
    // The flags are OR'd together. For example, CH1 and CH3 ticked give Wholesale | HalfWholesale,
    // while no boxes ticked give 0, which checkedPriceChange has to judge.
    return (m_ch1->isChecked() ? Wholesale : 0) | (m_ch2->isChecked() ? Retail : 0) |
           (m_ch3->isChecked() ? HalfWholesale : 0);
}

void TPrice_Mat_Form2::applyChange() {
    PriceChange change;
    try {
        // checkedPriceChange throws UserError for input it rejects; the message is shown and no
        // query runs.
        change = checkedPriceChange(m_direction->currentIndex() == 1, m_r1->isChecked(), m_e1->text(), m_e2->text(),
                                    levels(), m_category->guid(), m_material->guid());
    } catch (const UserError& e) {
        MessageBox::shortMessage(this, e.message());
        return;
    }
    // One PriceChanges object and one checked change serve both the preview and the apply, so the
    // apply writes the change that was previewed.
    PriceChanges changes(*m_session.db);
    PriceRun run;
    if (!runCommand(this, [&] { run = changes.preview(change); })) return;
    PriceChangePreview preview(run, this);
    if (preview.exec() != QDialog::Accepted) return;  // nothing written, the input stays
    // When the session has no user, a default-constructed User is passed instead.
    if (!runCommand(this, [&] { changes.apply(change, m_session.user.value_or(User{})); })) return;
    DoneNotice::show(this);
    // A successful apply closes the dialog, while a successful undo leaves it open.
    accept();
}

void TPrice_Mat_Form2::undoLatest() {
    PriceChanges changes(*m_session.db);
    std::optional<PriceBatch> latest;
    if (!runCommand(this, [&] { latest = changes.latestUndoable(); })) return;
    // When there is no batch to undo, the user gets a short message and no preview is shown.
    if (!latest) {
        MessageBox::shortMessage(this, pricing_messages::nothingToUndo());
        return;
    }
    PriceRun run;
    // Both the undo preview and the undo itself use the guid of the same batch found above.
    if (!runCommand(this, [&] { run = changes.previewUndo(latest->guid); })) return;
    PriceChangePreview preview(run, this);
    if (preview.exec() != QDialog::Accepted) return;
    // This is reached only when the undo preview was accepted.
    if (!runCommand(this, [&] { changes.undo(latest->guid, m_session.user.value_or(User{})); })) return;
    DoneNotice::show(this);
}

}  // namespace tavrix::ui
