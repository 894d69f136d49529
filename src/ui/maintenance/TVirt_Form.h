#pragma once

#include "maintenance/FaultDefaults.h"

#include <QDialog>

class QTableWidget;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// "افتراضي القطع والاعمال": the default parts and works of the card's fault, each row
// with a "نعم" check box; "موافق" hands the ticked rows to the card, "خروج" nothing.
class TVirt_Form : public QDialog {
    Q_OBJECT
public:
    TVirt_Form(Session& session, const Guid& fault, QWidget* parent = nullptr);

    static constexpr int kRows = 50;
    enum Column { kRow = 0, kName = 1, kKey = 2, kGuid = 3, kCheck = 4 };

    // The rows ticked, in grid order.
    QList<DefaultPart> tickedParts() const;
    QList<DefaultWork> tickedWorks() const;

private:
    QTableWidget* makeGrid(const QString& name, const QString& nameHeading, const QString& keyHeading);

    QTableWidget* m_parts;
    QTableWidget* m_works;
    FaultDefaultSet m_set;
};

}  // namespace tavrix::ui
