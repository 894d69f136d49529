#pragma once

#include "core/Guid.h"
#include "core/UserError.h"
#include "trading/DocumentKind.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrix {

// One line of an invoice as the user leaves it: a row of pu00.
struct InvoiceLine {
    Guid guid;        // the saved line; null for a line not saved yet
    int row = 0;      // its row in the window (pu00.num)
    Guid material;
    Guid unit;        // one of the material's three unit keys
    double amount = 0;
    double price = 0;
    double discount = 0;  // percent
    Guid depot;           // null: the header's depot
    Guid currency;        // null or zero: none
    double rate = 1;
    std::optional<QDate> validity;  // none: stored as the no-date value
    double gift = 0;                // base units given free (a conversion's may be a fraction)
};

// A document of one of the five kinds the invoice window enters, as it is saved.
struct InvoiceDraft {
    DocumentKind kind = DocumentKind::PurchaseInvoice;
    Guid guid;  // null: a new document
    // The number the user sees. Nothing: the next number of the side, taken inside
    // the save. Opening stock always has "-1".
    std::optional<QString> number;
    Guid counterparty;  // ignored for the kinds with a reserved one
    Guid depot;
    QDate orderDate = QDate::currentDate();  // tdate
    QDate validDate = QDate::currentDate();  // valdate
    QDate date = QDate::currentDate();       // chdate
    int payment = 0;  // 0 cash, 1 credit
    double discountPercent = 0;  // bdisc
    double discountAmount = 0;   // pr
    double po = 0;
    QString notes;
    QList<InvoiceLine> lines;
    QList<Guid> removed;  // saved lines the user deleted
};

// A line read back, with the names the window shows beside the keys.
struct LoadedLine {
    InvoiceLine line;
    QString materialName;
    QString unitName;  // by the material's unit keys; empty when none matches
    QString depotName;
    QString currencyName;
};

struct LoadedInvoice {
    InvoiceDraft draft;  // guid and number filled
    int num = 0;
    int typef = 0;
    int ch = 1;
    Guid user;
    QString counterpartyName;  // the kind's own name for returns and opening stock
    QString depotName;
    QList<LoadedLine> lines;
};

struct SavedInvoice {
    Guid guid;
    QString number;
    int num = 0;
};

// A check of the save refused the document before anything was written. The window
// shows some of these in the program's message box and others in the platform's
// dialogs, as the invoice window always did.
class InvoiceCheckError : public UserError {
public:
    enum class Dialog { Information, PlatformInformation, PlatformQuestion };
    InvoiceCheckError(QString message, Dialog dialog)
        : UserError(std::move(message)), m_dialog(dialog) {}
    Dialog dialog() const { return m_dialog; }

private:
    Dialog m_dialog;
};

// The database failed while the document was written; everything was rolled back.
// The message is the fixed text the user sees, the detail the database's own words.
class InvoiceSaveError : public UserError {
public:
    explicit InvoiceSaveError(QString detail);
    const QString& detail() const { return m_detail; }

private:
    QString m_detail;
};

}  // namespace tavrix
