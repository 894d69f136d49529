/*
 * A dialog that edits the manufacturing depot stored under the session home. showAnew reads the
 * stored depot, fills the lookup with it and ticks the box when one exists. Ticking the box writes
 * the chosen depot; unticking it writes an empty value. The depot field is enabled only while no
 * depot is stored. Changes the code makes to the box are done with its signals blocked.
 */
#include "ui/manufacturing/TSettingFact_form.h"

#include "catalogue/Lookups.h"
#include "core/Session.h"
#include "manufacturing/Conversions.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrix::ui {

using namespace tavrix::manufacturing;

TSettingFact_form::TSettingFact_form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TSettingFact_form"));
    setWindowTitle(tr("اعدادات التصنيع"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    m_depot = new LookupField(this, QStringLiteral("TDepName"), QStringLiteral("DepGuid"),
                              catalogue::lookups::depotsByName(*session.db));
    m_depot->setMinimumWidth(240);
    m_default = new QCheckBox(tr("افتراضي"), this);
    m_default->setObjectName(QStringLiteral("CH1"));
    // clicked is emitted only by user interaction, not by setChecked, so this slot runs just for
    // real clicks.
    connect(m_default, &QCheckBox::clicked, this, &TSettingFact_form::CH1Click);
    connect(m_depot, &LookupField::chosen, this, [this] { m_default->setFocus(); });

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("المستودع"), this), 0, 0);
    fields->addWidget(m_depot, 0, 1);
    fields->addWidget(m_default, 0, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(makeCardFoot(this, {}, QStringLiteral("TeButton2")));
    resize(480, 130);
}

void TSettingFact_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) showAnew();
}

void TSettingFact_form::showAnew() {
    m_depot->clearChoice();
    m_depot->clear();
    // The blocker lasts until the end of showAnew and covers the setChecked below.
    const QSignalBlocker block(m_default);
    const std::optional<ManufacturingDepot> depot = readManufacturingDepot(m_session.home);
    if (depot) m_depot->setChoice(depot->name, depot->guid);
    m_default->setChecked(depot.has_value());
    // A stored depot locks the field, so the box has to be unticked before the depot can change.
    m_depot->setEnabled(!depot);
}

void TSettingFact_form::CH1Click() {
    // Left empty when the box is unticked, so the write below stores no depot.
    std::optional<ManufacturingDepot> depot;
    if (m_default->isChecked()) {
        // The box was ticked with no depot chosen: the tick is undone and nothing is written.
        if (m_depot->guid().isNone()) {
            // Nothing to keep: a checked box over an empty depot would read as set.
            const QSignalBlocker block(m_default);
            m_default->setChecked(false);
            MessageBox::information(this, tr("ادخل اسم المستودع"));
            return;
        }
        // The stored name is the field text with surrounding spaces trimmed.
        depot = ManufacturingDepot{m_depot->guid(), m_depot->text().trimmed()};
    }
    if (!writeManufacturingDepot(m_session.home, depot)) {
        const QSignalBlocker block(m_default);
        // If the write fails, the box goes back to its state before the click so it matches the
        // file, and the error names the file path.
        m_default->setChecked(!m_default->isChecked());
        MessageBox::error(this, tr("تعذر حفظ الملف %1").arg(manufacturingDepotPath(m_session.home)));
        return;
    }
    // This is reached only after a successful write: the field is locked when a depot was stored
    // and unlocked when it was cleared.
    m_depot->setEnabled(!depot);
}

}  // namespace tavrix::ui
