// The material card's commands: opening modes, loading, navigation, saving, the
// category list, the barcode grid's unit choice and row deletion, the picture.
#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "catalogue/Categories.h"
#include "catalogue/MaterialPictures.h"
#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/catalogue/TCategoryForm.h"
#include "ui/catalogue/TMatForm.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PickList.h"

namespace tavrix::ui {

using catalogue::MaterialDraft;
using catalogue::MaterialStore;

namespace {
// Must match the BarcodeColumn enum and barcodeColumns() in TMatForm.cpp column for column.
enum BarcodeColumn { kRowNumber, kCode, kNotes, kUnitName, kUnitGuid, kParentGuid, kRowGuid };
}  // namespace

// Sets the card up for its opening mode. The navigation bar and the new button show only in
// Browse. OpenFromTree and Show load the given material, NewForInvoice starts a new card with the
// line's code and name, and every other mode starts a new card, where newCard() applies any preset
// category.
void TMatForm::applyMode() {
    const bool browse = m_opening.mode == MatFormMode::Browse;
    m_nav->setVisible(browse);
    m_new->setVisible(browse);
    switch (m_opening.mode) {
        case MatFormMode::OpenFromTree:
        case MatFormMode::Show:
            // A material guid, when given, wins over the number; otherwise the number is looked up
            // as if typed into the box.
            if (m_opening.material.isNone())
                loadNumber(m_opening.materialNumber);
            else
                loadMaterial(m_opening.material);
            break;
        case MatFormMode::NewForInvoice:
            newCard();
            // A blank preset leaves the new draft's own number and name in place.
            if (!m_opening.presetNumber.trimmed().isEmpty())
                m_number->setText(m_opening.presetNumber.trimmed());
            if (!m_opening.presetName.trimmed().isEmpty())
                m_name->setText(m_opening.presetName.trimmed());
            break;
        default:
            newCard();
            break;
    }
}

// Shows a fresh draft from the store. The preset category is applied after display(), because
// display() overwrites the category. newCard() also runs after each save and after a failed load,
// so AddToCategory and NewForMaintenance get the preset every time.
void TMatForm::newCard() {
    runCommand(this, [&] {
        display(MaterialStore(*m_session.db).newDraft());
        const bool preset = m_opening.mode == MatFormMode::AddToCategory ||
                            m_opening.mode == MatFormMode::NewForMaintenance;
        if (preset && !m_opening.category.isNone()) {
            m_categories->setEditText(m_opening.categoryName);
            m_category = m_opening.category;
        }
        m_pages->setCurrentIndex(0);
    });
}

// The number box gets the code first, so it still shows what was typed when nothing matches and
// the card falls back to a new one.
void TMatForm::loadNumber(const QString& code) {
    m_nav->numberBox()->setText(code);
    runCommand(this, [&] {
        if (auto draft = MaterialStore(*m_session.db).loadByCode(code))
            display(*draft);
        else
            newCard();
    });
}

// The number box gets the loaded material's number, so it matches the card just as if the number
// had been typed.
void TMatForm::loadMaterial(const Guid& material) {
    runCommand(this, [&] {
        if (auto draft = MaterialStore(*m_session.db).load(material)) {
            m_nav->numberBox()->setText(draft->number);
            display(*draft);
        } else {
            newCard();
        }
    });
}

// Moves to another stored material. An unsaved card (null guid) passes no draft. When the store
// returns no target, or the target fails to load, the card stays as it is.
void TMatForm::step(catalogue::Step step) {
    runCommand(this, [&] {
        MaterialStore store(*m_session.db);
        const auto target = store.step(step, m_draft.guid.isNull() ? nullptr : &m_draft);
        if (!target) return;
        if (auto draft = store.load(*target)) display(*draft);
    });
}

// m_draft becomes the shown draft. collect() later takes the guid, loaded number and unit guids
// from it, so a save always refers to the last material displayed.
void TMatForm::display(const MaterialDraft& d) {
    m_draft = d;
    m_guid->setText(d.guid.isNull() ? QString() : d.guid.text());
    m_loaded->setText(d.loadedNumber);
    m_number->setText(d.number);
    m_name->setText(d.name);
    m_categories->setEditText(d.categoryName);
    // A draft with no category leaves m_category empty, as if none had been chosen.
    m_category = d.category.isNone() ? Guid() : d.category;
    m_categoryKeys->setCurrentIndex(-1);
    // A missing date shows today. Because collect() reads the widget, saving such a material
    // stores today's date.
    m_validity->setDate(d.validity.isValid() ? d.validity : QDate::currentDate());
    m_days->setText(d.manufacturingDays);
    // Out-of-range customs values are pulled into the three items; for example, 5 shows the third
    // and -1 the first.
    m_customs->setCurrentIndex(std::clamp(d.customs, 0, 2));
    m_max->setText(d.maxLimit);
    m_min->setText(d.minLimit);
    m_consumption->setText(d.consumption);
    for (int i = 0; i < 3; ++i) {
        m_units[i]->setText(d.unitNames[i]);
        m_unitKeys[i]->setText(d.unitGuids[i].isNull() ? QString() : d.unitGuids[i].text());
        m_purchase[i]->setText(d.purchasePrices[i]);
        m_half[i]->setText(d.halfWholesalePrices[i]);
        m_retail[i]->setText(d.retailPrices[i]);
    }
    m_factor2->setText(d.factor2);
    m_factor3->setText(d.factor3);
    // The default unit is clamped to 1..3 and turned into an array index; for example, 0 checks
    // the first radio and 4 the third.
    m_default[std::clamp(d.defaultUnit, 1, 3) - 1]->setChecked(true);

    GridModel* grid = m_barcodes->gridModel();
    // Each stored line goes to the grid row named by its 1-based row number, not by its place in
    // the list. A line with row 3 lands in grid row 2, and any gaps stay empty.
    grid->clearAll();
    for (const catalogue::BarcodeLine& line : d.barcodes) {
        const int row = line.row - 1;
        if (row < 0 || row >= grid->rowCount()) continue;
        grid->setText(row, kCode, line.code);
        grid->setText(row, kNotes, line.notes);
        grid->setText(row, kUnitName, line.unitName);
        grid->setText(row, kUnitGuid, line.unit.isNone() ? QString() : line.unit.text());
        // The parent column gets the displayed material's guid.
        grid->setText(row, kParentGuid, d.guid.text());
        grid->setText(row, kRowGuid, line.guid.text());
    }
    m_barcodes->goTo(0, kCode);

    // The picture is read from the image folder by the material's guid. It counts as stored
    // because it came from disk or is empty.
    m_picture = catalogue::MaterialPictures(m_session.home.imageDir()).read(d.guid);
    m_pictureStored = true;
    showPicture(m_picture);
}

// Builds a draft from the widgets. The guid, loaded number and unit guids come from m_draft rather
// than from any box.
MaterialDraft TMatForm::collect() const {
    MaterialDraft d;
    d.guid = m_draft.guid;
    d.loadedNumber = m_draft.loadedNumber;
    d.number = m_number->text();
    d.name = m_name->text();
    // With no chosen category the draft carries Guid::zero().
    d.category = m_category.isNull() ? Guid::zero() : m_category;
    d.categoryName = m_categories->currentText();
    d.validity = m_validity->date();
    d.manufacturingDays = m_days->text();
    d.customs = m_customs->currentIndex();
    d.maxLimit = m_max->text();
    d.minLimit = m_min->text();
    d.consumption = m_consumption->text();
    for (int i = 0; i < 3; ++i) {
        d.unitNames[i] = m_units[i]->text();
        d.unitGuids[i] = m_draft.unitGuids[i];
        d.purchasePrices[i] = m_purchase[i]->text();
        d.halfWholesalePrices[i] = m_half[i]->text();
        d.retailPrices[i] = m_retail[i]->text();
    }
    d.factor2 = m_factor2->text();
    d.factor3 = m_factor3->text();
    // checkedId() is -1 when no radio is checked, which becomes unit 1.
    d.defaultUnit = std::max(1, m_defaultGroup->checkedId());
    const GridModel* grid = m_barcodes->gridModel();
    // Rows that have a saved guid or a non-blank code are kept. A saved row whose code was blanked
    // is still sent, with the blank code.
    for (int r = 0; r < grid->rowCount(); ++r) {
        const Guid rowGuid = Guid::fromText(grid->text(r, kRowGuid));
        if (rowGuid.isNull() && grid->text(r, kCode).trimmed().isEmpty()) continue;
        catalogue::BarcodeLine line;
        // The 1-based row matches display(), which subtracts 1 when placing lines.
        line.row = r + 1;
        line.code = grid->text(r, kCode);
        line.notes = grid->text(r, kNotes);
        line.unitName = grid->text(r, kUnitName);
        line.unit = Guid::fromText(grid->text(r, kUnitGuid));
        line.guid = rowGuid;
        d.barcodes << line;
    }
    return d;
}

// When the store's save fails, the method returns with the card still holding the user's input. On
// success the guid is kept for savedMaterial() and any pending picture is written under it. The
// tree is then told, and in the invoice and maintenance modes the dialog closes so the caller can
// read savedMaterial(); otherwise a new card follows.
void TMatForm::save() {
    Guid saved;
    const MaterialDraft draft = collect();
    if (!runCommand(this, [&] { saved = MaterialStore(*m_session.db).save(draft); })) return;
    m_saved = saved;
    catalogue::MaterialPictures pictures(m_session.home.imageDir());
    // The image folder is created before any write, even when no picture is pending.
    QDir().mkpath(m_session.home.imageDir());
    if (!m_pictureStored && !m_picture.isEmpty() && !pictures.write(saved, m_picture))
        MessageBox::error(this, tr("حفظت المادة لكن تعذر حفظ صورتها في مجلد الصور"));
    // Cleared even after a failed write, so that picture is not written on a later save.
    m_pictureStored = true;
    DoneNotice::show(this);
    Q_EMIT materialSaved(saved, draft.category, draft.name.trimmed());
    if (m_opening.mode == MatFormMode::NewForInvoice ||
        m_opening.mode == MatFormMode::NewForMaintenance) {
        accept();
        return;
    }
    newCard();
}

// The typed text is saved first because clear() wipes the edit text. Signals are blocked so that
// clearing and resetting the index do not reach categoryChosen or the typed handler. Both combos
// are filled in one order so their indexes match.
void TMatForm::fillCategories() {
    runCommand(this, [&] {
        const QString typed = m_categories->currentText();
        const QList<catalogue::LookupRow> rows = catalogue::CategoryStore(*m_session.db).list();
        m_categories->blockSignals(true);
        m_categories->clear();
        m_categoryKeys->clear();
        for (const catalogue::LookupRow& row : rows) {
            m_categories->addItem(row.name);
            m_categoryKeys->addItem(row.guid.text());
        }
        // No item is selected and the user's text is put back, so opening the list never replaces
        // what was typed.
        m_categories->setCurrentIndex(-1);
        m_categories->setEditText(typed);
        m_categories->blockSignals(false);
    });
}

// Indexes outside the key list are ignored; otherwise the category's guid is taken from the
// parallel key combo at the same index.
void TMatForm::categoryChosen(int index) {
    if (index < 0 || index >= m_categoryKeys->count()) return;
    m_categoryKeys->setCurrentIndex(index);
    m_category = Guid::fromText(m_categoryKeys->itemText(index));
    m_categories->setEditText(m_categories->itemText(index));
}

// The category card opens modally with default window modes; its result is not read.
void TMatForm::openCategoryCard() {
    WindowModes modes;
    TCategoryForm card(m_session, modes, this);
    card.exec();
}

// Units come from the database by the material's guid, so a new card must be saved first. The
// chosen unit's name and guid go into the row, and the cursor moves to the next row's code unless
// this is the last row.
void TMatForm::pickBarcodeUnit(int row) {
    if (m_draft.guid.isNull()) {
        MessageBox::information(this, tr("احفظ المادة قبل اختيار وحدة الباركود"));
        return;
    }
    QList<catalogue::MaterialUnit> units;
    if (!runCommand(this, [&] { units = MaterialStore(*m_session.db).units(m_draft.guid); }))
        return;
    QList<catalogue::LookupRow> rows;
    for (const catalogue::MaterialUnit& u : units)
        rows << catalogue::LookupRow{u.name,
                                     u.guid,
                                     QString::number(u.index),
                                     {QString(), u.guid.text(), u.purchasePrice, u.retailPrice}};
    const auto choice = TSearchForm::pick(this, rows);
    if (!choice) return;
    GridModel* grid = m_barcodes->gridModel();
    grid->setText(row, kUnitName, choice->name);
    grid->setText(row, kUnitGuid, choice->guid.text());
    if (row + 1 < grid->rowCount()) m_barcodes->goTo(row + 1, kCode);
}

// After confirmation, a saved row is first deleted from the database; if that fails the row stays
// in the grid. An unsaved row is only cleared from the grid.
void TMatForm::deleteBarcodeRow(int row) {
    if (!MessageBox::confirm(this, tr("هل تريد حذف الباركود  "))) return;
    GridModel* grid = m_barcodes->gridModel();
    const Guid rowGuid = Guid::fromText(grid->text(row, kRowGuid));
    if (!rowGuid.isNull() &&
        !runCommand(this, [&] { MaterialStore(*m_session.db).deleteBarcode(rowGuid); }))
        return;
    grid->clearRow(row);
}

// The dialog offers .jpg and .jpeg. A cancelled dialog returns an empty name, and then nothing
// happens.
void TMatForm::pictureButton() {
    const QString file = QFileDialog::getOpenFileName(
        this, tr("صورة المادة"), QString(),
        QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    if (!file.isEmpty()) choosePicture(file);
}

// Returns false when the file cannot be read or decoded. Bytes that do not start with the JPEG
// start-of-image marker FF D8 are re-encoded as JPEG at quality 90 before being shown and stored.
bool TMatForm::choosePicture(const QString& file) {
    QFile in(file);
    QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes)) {
        MessageBox::information(this, tr("تعذرت قراءة الصورة: اختر ملف صورة JPEG"));
        return false;
    }
    const bool isJpeg = bytes.size() > 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8;
    if (!isJpeg) {  // a picture of another kind is stored as JPEG
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
    }
    m_picture = bytes;
    showPicture(m_picture);
    // A new material has no guid yet, so the picture waits, and save() writes it under the guid
    // the store returns.
    if (m_draft.guid.isNull()) {
        m_pictureStored = false;  // stored with the material when it is saved
        return true;
    }
    // For a saved material the picture is written at once. On failure it stays shown but the
    // method returns false.
    if (!catalogue::MaterialPictures(m_session.home.imageDir()).write(m_draft.guid, m_picture)) {
        MessageBox::error(this, tr("تعذر حفظ الصورة في مجلد الصور"));
        return false;
    }
    m_pictureStored = true;
    return true;
}

// Clears the label when the bytes are empty or cannot be decoded. Otherwise it scales the image,
// keeping its aspect ratio, into the label less 4 pixels each way.
void TMatForm::showPicture(const QByteArray& jpeg) {
    QPixmap pixmap;
    if (jpeg.isEmpty() || !pixmap.loadFromData(jpeg)) {
        m_image->clear();
        return;
    }
    m_image->setPixmap(pixmap.scaled(m_image->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation));
}

}  // namespace tavrix::ui
