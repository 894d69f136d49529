#pragma once

#include "core/Guid.h"
#include "core/UserError.h"
#include "trading/InvoiceStore.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrix {

class Database;

// One line of a depot transfer as the user leaves it: a row of pu00Trans.
struct TransferLine {
    Guid guid;     // the stored line; null for a new one
    int num = 0;   // a new line's number as it comes (the window: its row); 0: after the largest
    Guid material;
    Guid unit;     // one of the material's three unit keys; another key moves nothing
    QString amount;  // as typed; empty counts 0
    QString notes;
};

// A depot transfer as it is saved. Stored lines the draft leaves out stay as they are.
struct TransferDraft {
    Guid guid;  // null: a new transfer
    Guid source;
    Guid destination;
    QDate date = QDate::currentDate();
    QString notes;
    QList<TransferLine> lines;
};

struct LoadedTransferLine {
    Guid guid;
    int num = 0;
    Guid material;
    QString materialName;
    Guid unit;
    QString unitName;  // by the material's unit keys; empty when none matches
    double amount = 0;
    QString notes;
};

struct LoadedTransfer {
    Guid guid;
    int num = 0;
    Guid source, destination;
    QString sourceName, destinationName;
    QDate date;
    QString notes;
    QList<LoadedTransferLine> lines;  // by num
    Guid outLeg, inLeg;              // null when a leg is missing

    // The draft that saves the transfer unchanged.
    TransferDraft draft() const;
};

struct TransferListRow {
    Guid guid;
    int num = 0;
    QDate date;
    Guid source, destination;
};

struct SavedTransfer {
    Guid guid;
    int num = 0;
    Guid outLeg, inLeg;
};

// A material as the transfer window's lines take it: its units and the default one.
struct TransferMaterial {
    Guid guid;
    QString name;
    QString number;
    Guid units[3];
    QString unitNames[3];
    int defaultUnit = 1;  // CBVirt: 1, 2 or 3
    Guid defaultUnitKey() const { return units[index() - 1]; }
    QString defaultUnitName() const { return unitNames[index() - 1]; }

private:
    int index() const { return defaultUnit >= 1 && defaultUnit <= 3 ? defaultUnit : 1; }
};

// A check of the save refused the transfer before anything was written.
class TransferCheckError : public UserError {
public:
    using UserError::UserError;
};

// The database failed while the transfer was written; everything was rolled back.
class TransferSaveError : public UserError {
public:
    explicit TransferSaveError(QString detail);
    const QString& detail() const { return m_detail; }

private:
    QString m_detail;
};

// Depot transfers: the record (Au00Trans, pu00Trans) and its two legs in Au00/pu00,
// a sending leg (typef 1) on the source depot and a receiving leg (typef 0) on the
// destination, both numbered -4 with the transfer's key as counterparty. The legs
// always hold the transfer's lines, so every report that reads Au00/pu00 sees the
// movement per depot.
class TransferStore {
public:
    explicit TransferStore(Database& db) : m_db(db) {}

    // Saves a transfer, new or changed, in one unit of work: its number (new ones),
    // header and lines, both legs with their lines, and the stock balances, which move
    // by the transfer as saved now minus the transfer as it was stored. Throws
    // TransferCheckError when a check refuses it (nothing written), TransferSaveError
    // when the database fails (nothing written).
    SavedTransfer save(const TransferDraft& draft, const Guid& user);

    std::optional<LoadedTransfer> load(const Guid& guid);
    // The transfer reached from `from` in the list by number; First and Last ignore it.
    std::optional<DocumentPosition> navigate(NavigationMove move,
                                             const std::optional<DocumentPosition>& from = {});
    QList<TransferListRow> list();
    // The transfer whose leg a document of Au00 is; nothing for other documents.
    std::optional<Guid> transferOfLeg(const Guid& document);

    // Materials for the window's lines, with their units; missing keys are absent.
    QList<TransferMaterial> materials(const QList<Guid>& keys);

private:
    SavedTransfer write(const TransferDraft& draft, const Guid& user);
    void checkPermission(const Guid& user);

    Database& m_db;
};

// The messages of the transfer save, as the user reads them.
namespace transfer_messages {
QString noSource();          // "ادخل المستودع الأول"
QString noDestination();     // "ادخل المستودع الثاني"
QString sameDepot();         // "لا يسمح بالمناقلة ضمن نفس المستودع"
QString noLines();           // "يجب ادخال مناقلة مواد"
QString saveFailed();        // "حدث خطأ في حفظ المناقلة"
QString noPermission();      // "ليس لديك صلاحية لتنفيذ هذا الأمر"
QString unknownSource();
QString unknownDestination();
QString unknownMaterial(int num);
QString badAmount(int num);
QString gone();
QString staleLine(int num);
}  // namespace transfer_messages

}  // namespace tavrix
