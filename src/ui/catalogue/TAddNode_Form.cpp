/*
 * Dialog that adds a device and a brand under a device class, using two lookup fields whose lists
 * depend on each other. The device list is searched among the children of the class key, and the
 * brand list among the children of whichever device is chosen at that moment. save passes both
 * trimmed names and both keys to MaterialTreeStore::addDeviceAndBrand. It then writes the returned
 * keys back into the fields, emits added and closes with accept.
 */
#include "ui/catalogue/TAddNode_Form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/Lookups.h"
#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/LookupField.h"

namespace tavrix::ui {

TAddNode_Form::TAddNode_Form(Session& session, const DeviceClass& deviceClass, QWidget* parent)
    : QDialog(parent), m_session(session), m_class(deviceClass) {
    setObjectName(QStringLiteral("TAddNode_Form"));
    setWindowTitle(tr("إضافة إلى شجرة المواد"));
    setLayoutDirection(Qt::RightToLeft);
    resize(440, 170);
    Database& db = *session.db;
    // The sources get lambdas rather than keys, so each search reads the key current at that
    // moment instead of the key at construction.
    m_device = new LookupField(
        this, QStringLiteral("DevName"), QStringLiteral("DevGuid"),
        catalogue::lookups::categoriesUnderParent(db, [this] { return m_class.guid; }));
    m_brand = new LookupField(
        this, QStringLiteral("MarkName"), QStringLiteral("MarkGuid"),
        catalogue::lookups::categoriesUnderParent(
            db, [this] { return m_device->guid().isNull() ? Guid::zero() : m_device->guid(); }));

    auto* form = new QFormLayout;
    auto* className = new QLabel(deviceClass.name, this);
    className->setObjectName(QStringLiteral("ClassName"));
    form->addRow(tr("صنف الاجهزة"), className);
    form->addRow(tr("الجهاز"), m_device);
    form->addRow(tr("الماركة"), m_brand);

    auto* saveButton = makeButton(this, QStringLiteral("TeButton2"), tr("حفظ"));
    connect(saveButton, &QPushButton::clicked, this, &TAddNode_Form::save);
    auto* buttons = makeCardFoot(this, {saveButton}, QStringLiteral("TeButton1"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TAddNode_Form::presetDevice(const Guid& device, const QString& name) {
    m_device->setChoice(name, device);
    // The field is locked so the brand is added under this device.
    m_device->setEnabled(false);
}

QString TAddNode_Form::deviceName() const {
    return m_device->text().trimmed();
}
QString TAddNode_Form::brandName() const {
    return m_brand->text().trimmed();
}

void TAddNode_Form::save() {
    const bool done = runCommand(this, [&] {
        m_result =
            catalogue::MaterialTreeStore(*m_session.db)
                .addDeviceAndBrand({m_class.guid, m_class.index, m_class.level}, deviceName(),
                                   m_device->guid(), brandName(), m_brand->guid());
    });
    if (!done) return;
    // Writing the stored keys back makes the fields match the saved nodes, so result(),
    // deviceName() and brandName() agree when the caller reads them after accept.
    m_device->setChoice(deviceName(), m_result.device);
    m_brand->setChoice(brandName(), m_result.brand);
    // Emitted before accept, so a listener receives the names while the dialog is still open.
    Q_EMIT added(m_result.device, deviceName(), m_result.brand, brandName());
    DoneNotice::show(this);
    accept();
}

}  // namespace tavrix::ui
