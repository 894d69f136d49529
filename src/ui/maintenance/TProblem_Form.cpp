/*
 * A window for fault entries built on WorkshopCard, holding a devices category, a device directly
 * under it, and a short and a long description. Opened on its own, it shows navigation, and each
 * save clears it for the next entry. Opened from a repair card, it hides navigation and locks the
 * card's device; a save then emits faultSaved with the trimmed texts and closes the window. The
 * devices category can be pinned in a file under the session home. Ticking the box writes the
 * chosen category there and locks the field, and unticking writes an empty one.
 */
#include "ui/maintenance/TProblem_Form.h"

#include "core/Numbers.h"
#include "core/Session.h"
#include "maintenance/CardDefaults.h"
#include "maintenance/WorkshopSettings.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/LookupField.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace tavrix::ui {

TProblem_Form::TProblem_Form(Session& session, const FaultOpening& opening, QWidget* parent)
    : WorkshopCard(session, WorkshopEntry::Fault, QStringLiteral("TProblem_Form"), tr("وصف المشاكل"),
                   QStringLiteral("PrNum"), tr("رقم العطل"), parent),
      m_opening(opening) {
    Database& db = *session.db;
    m_devices = new LookupField(this, QStringLiteral("ConMatName"), QStringLiteral("ConMatGuid"),
                                catalogue::lookups::categoriesByNumberOrName(db));
    m_fix = new QCheckBox(tr("تثبيت صنف الاجهزة"), this);
    m_fix->setObjectName(QStringLiteral("CH1"));
    // clicked fires only on user clicks, so the setChecked calls in this file do not write the
    // file again.
    connect(m_fix, &QCheckBox::clicked, this, &TProblem_Form::fixDevicesCategory);
    // The device: a direct child of the devices category, looked up by number or name.
    const catalogue::Lookup children =
        catalogue::lookups::categoriesUnderParent(db, [this] { return m_devices->guid(); });
    // Looking up a device without a devices category shows a message and returns no rows instead
    // of searching.
    m_device = new LookupField(this, QStringLiteral("MatName"), QStringLiteral("MatGuid"),
                               [this, children](const QString& typed) -> QList<catalogue::LookupRow> {
                                   if (m_devices->guid().isNone()) {
                                       MessageBox::information(this, workshop_messages::noDevicesCategory());
                                       return {};
                                   }
                                   return children(typed);
                               });
    m_short = makeTextEdit(this, QStringLiteral("SProblemName"));
    m_long = makeTextEdit(this, QStringLiteral("LProblemName"));
    auto* devicesRow = new QHBoxLayout;
    devicesRow->addWidget(m_devices, 1);
    devicesRow->addWidget(m_fix);
    m_form->addRow(tr("صنف الاجهزة"), devicesRow);
    m_form->addRow(tr("الجهاز"), m_device);
    m_form->addRow(tr("وصف مختصر للمشكلة"), m_short);
    m_form->addRow(tr("وصف مطول للمشكلة"), m_long);
    resize(620, 300);
    finish();
    // Navigation between faults is hidden when the window serves a card.
    m_nav->setVisible(!opening.fromCard);
    if (opening.fromCard) {
        m_device->setChoice(opening.deviceName, opening.device);
        m_device->setEnabled(false);
    }
    // The pinned category is read last, so it overrides the field and locks it.
    readDevicesCategory();
}

Guid TProblem_Form::devicesCategory() const { return m_devices->guid(); }

void TProblem_Form::readDevicesCategory() {
    const QString path = m_session.home.filePath(devicesCategoryFileName());
    const DevicesCategory devices = tavrix::readDevicesCategory(*m_session.db, path);
    // With no pinned category, the box is unticked and the field can be edited.
    if (devices.guid.isNone()) {
        m_fix->setChecked(false);
        m_devices->setEnabled(true);
        return;
    }
    m_devices->setChoice(devices.name, devices.guid);
    m_fix->setChecked(true);
    m_devices->setEnabled(false);
}

void TProblem_Form::fixDevicesCategory(bool on) {
    const QString path = m_session.home.filePath(devicesCategoryFileName());
    // Ticking with no category chosen is undone, and nothing is written.
    if (on && m_devices->guid().isNone()) {
        m_fix->setChecked(false);
        MessageBox::information(this, workshop_messages::noDevicesCategory());
        return;
    }
    const DevicesCategory category = on ? DevicesCategory{m_devices->guid(), m_devices->text()} : DevicesCategory{};
    // If the file cannot be written, the tick goes back to its previous state. The field is locked
    // only while a category is pinned.
    if (!workshop_settings::writeDevicesCategory(path, category)) {
        m_fix->setChecked(!on);
        MessageBox::error(this, tr("تعذرت كتابة الملف %1").arg(path));
        return;
    }
    m_devices->setEnabled(!on);
}

void TProblem_Form::clearFields() {
    // A window opened from the card keeps the card's device.
    if (!m_opening.fromCard) m_device->clearChoice();
    m_short->clear();
    m_long->clear();
}

void TProblem_Form::showEntry(const Guid& guid) {
    std::optional<Fault> f;
    // If the fault cannot be loaded, the fields keep their previous contents.
    runCommand(this, [&] { f = m_catalogue.fault(guid); });
    if (!f) return;
    m_guid = f->guid;
    m_number->setText(QString::number(f->number));
    // The number is shown both in the entry field and in the navigation box.
    m_nav->numberBox()->setText(QString::number(f->number));
    m_device->setChoice(f->deviceName, f->device);
    m_short->setText(f->shortText);
    m_long->setText(f->longText);
}

SavedEntry TProblem_Form::saveEntry() {
    Fault f;
    f.guid = m_guid;
    // A number that does not parse is sent as 0. The devices category goes along with the fault to
    // the catalogue save.
    f.number = parseWholeNumber(m_number->text().trimmed()).value_or(0);
    f.device = m_device->guid();
    f.shortText = m_short->text();
    f.longText = m_long->text();
    return m_catalogue.save(f, m_devices->guid());
}

void TProblem_Form::saved(const SavedEntry& entry) {
    // Outside the card, a saved fault is followed by a blank entry. From the card, the window
    // hands the fault back and closes.
    if (!m_opening.fromCard) {
        newEntry();
        return;
    }
    Q_EMIT faultSaved(entry.guid, m_short->text().trimmed(), m_long->text().trimmed());
    accept();
}

}  // namespace tavrix::ui
