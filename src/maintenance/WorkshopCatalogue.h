#pragma once

#include "catalogue/Navigation.h"
#include "core/Guid.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrix {

class Database;

// A technician of the workshop (Fanie_Table00). The mobile is kept as typed: the save
// stores it as a whole number (so a leading zero is dropped) and a loaded 0 shows empty.
struct Technician {
    Guid guid;       // null: a new technician
    int number = 0;  // fnum; for a new one the number shown (a proposal)
    QString name, mobile, address, notes;
};

// A kind of work (Work_Table00). `material` is kept as stored (zero for a new work).
struct WorkshopWork {
    Guid guid;
    int number = 0;  // wnum
    QString name, notes;
    Guid material;
};

// A known fault of a device kind (Problem00). The device is a category that is a direct
// child of the devices category.
struct Fault {
    Guid guid;
    int number = 0;  // num
    Guid device;
    QString shortText, longText;
    QString deviceName;  // shown, never saved
};

// What a save took: the entry's key and number (a new entry's number may have moved
// past one another workstation took meanwhile).
struct SavedEntry {
    Guid guid;
    int number = 0;
};

enum class WorkshopEntry { Technician, Work, Fault };

// The workshop's three numbered catalogues: the next number, stepping through in number
// order, loading, listing and saving. A save is one unit of work: the checks first
// (nothing written on a refusal), then, for a new entry, the number under the workshop's
// numbering lock (the shown number when still free, else one past the largest) and the
// key by RETURNING.
class WorkshopCatalogue {
public:
    explicit WorkshopCatalogue(Database& db) : m_db(db) {}

    int nextNumber(WorkshopEntry kind);
    std::optional<Guid> step(WorkshopEntry kind, catalogue::Step step, const std::optional<Guid>& current);
    std::optional<Guid> byNumber(WorkshopEntry kind, int number);

    std::optional<Technician> technician(const Guid& guid);
    std::optional<WorkshopWork> work(const Guid& guid);
    std::optional<Fault> fault(const Guid& guid);

    QList<Technician> technicians();
    QList<WorkshopWork> works();
    // Every fault, or those of one device, by number.
    QList<Fault> faults(const std::optional<Guid>& device = std::nullopt);

    // Throw UserError with the message the window shows.
    SavedEntry save(const Technician& t);
    SavedEntry save(const WorkshopWork& w);
    // `devicesCategory`: the workstation's devices category; the fault's device must be
    // one of its direct children.
    SavedEntry save(const Fault& f, const Guid& devicesCategory);

    // True when `category` is a direct child of `devicesCategory` in the tree.
    bool isDevice(const Guid& category, const Guid& devicesCategory);
    // Where a category stands in the tree (its node's index and depth), for the window
    // that adds devices and brands under the devices category; nothing without a row.
    struct TreePosition {
        int index = 0;
        int level = 0;
    };
    std::optional<TreePosition> treePosition(const Guid& category);

    // The mobile as stored: 0 for an empty field; nothing when it is not a whole number
    // or too large.
    static std::optional<int> storedMobile(const QString& typed);

private:
    Database& m_db;
};

// What the catalogue windows and their saves tell the user.
namespace workshop_messages {
QString technicianNumber();  // "تأكد من رقم الفني"
QString technicianName();    // "ادخل اسم الفني"
QString mobile();            // "تأكد من رقم الموبايل"
QString workNumber();        // "تأكد من رقم العمل"
QString workName();          // "ادخل اسم العمل"
QString noDevice();          // "ادخل الجهاز"
QString noShortText();       // "ادخل الوصف المختصر"
QString noDevicesCategory(); // "ثبت صنف الاجهزة الاساسي"
QString notADevice();        // the device is not a child of the devices category
QString entryGone();         // the entry being changed was deleted meanwhile
}  // namespace workshop_messages

}  // namespace tavrix
