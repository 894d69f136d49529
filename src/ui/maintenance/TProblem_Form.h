#pragma once

#include "ui/maintenance/WorkshopCards.h"

class QCheckBox;

namespace tavrix::ui {

class LookupField;

// How the faults window is opened: from the menu, or from the repair card's fault
// list with the card's device (locked, no navigation; the fault saved goes back to
// the card and the window closes).
struct FaultOpening {
    bool fromCard = false;
    Guid device;
    QString deviceName;
};

// "وصف المشاكل": the faults of each device kind, the device a direct child of the
// workstation's devices category ("Default2.txt", fixed with CH1).
class TProblem_Form : public WorkshopCard {
    Q_OBJECT
public:
    TProblem_Form(Session& session, const FaultOpening& opening, QWidget* parent = nullptr);

    Guid devicesCategory() const;

Q_SIGNALS:
    // Opened from the card: the fault just saved, before the window closes.
    void faultSaved(const Guid& fault, const QString& shortText, const QString& longText);

protected:
    void clearFields() override;
    void showEntry(const Guid& guid) override;
    SavedEntry saveEntry() override;
    void saved(const SavedEntry& entry) override;

private:
    void readDevicesCategory();
    void fixDevicesCategory(bool on);

    FaultOpening m_opening;
    LookupField* m_device;
    LookupField* m_devices;
    QCheckBox* m_fix;
    QLineEdit* m_short;
    QLineEdit* m_long;
};

}  // namespace tavrix::ui
