#pragma once

#include <QDialog>

#include "catalogue/MaterialTree.h"

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;

// "إضافة إلى شجرة المواد": the maintenance card adds a device and a brand to the tree
// under its device class. The device is looked up among the class's children, the
// brand among the device's; a name that is not there becomes a new category.
class TAddNode_Form : public QDialog {
    Q_OBJECT
public:
    // The device class: its name and key, its node's index and depth in the tree.
    struct DeviceClass {
        QString name;
        Guid guid;
        int index = 0;
        int level = 0;
    };
    TAddNode_Form(Session& session, const DeviceClass& deviceClass, QWidget* parent = nullptr);

    // The card has a device already: it is shown and locked, the new node is a brand of it.
    void presetDevice(const Guid& device, const QString& name);
    void save();
    // After a save: what the maintenance card takes.
    const catalogue::MaterialTreeStore::DeviceAndBrand& result() const { return m_result; }
    QString deviceName() const;
    QString brandName() const;

Q_SIGNALS:
    void added(const Guid& device, const QString& deviceName, const Guid& brand,
               const QString& brandName);

private:
    Session& m_session;
    DeviceClass m_class;
    LookupField* m_device;
    LookupField* m_brand;
    catalogue::MaterialTreeStore::DeviceAndBrand m_result;
};

}  // namespace tavrix::ui
