#pragma once

#include "core/Guid.h"
#include "trading/DocumentKind.h"
#include "trading/Invoice.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace tavrix {

class Database;

// A place in a kind's list of documents, which is ordered by num (ties by key).
struct DocumentPosition {
    Guid guid;
    int num = 0;
    friend bool operator==(const DocumentPosition&, const DocumentPosition&) = default;
};

enum class NavigationMove { First, Previous, Next, Last };

// The rows of Au00 that make up the list of one kind in the invoice window.
struct KindFilter {
    QString where;  // a condition over Au00 with "?" placeholders
    QVariantList params;
};
KindFilter invoiceListFilter(DocumentKind kind);

// Takes the lock that makes numbering a document side one writer at a time, until the
// current write transaction ends. Every save that numbers or renumbers documents of a
// side takes it first (both sides: 0 before 1).
void lockDocumentNumbers(Database& db, int side);

// Numbering, lists, loading and saving of the five kinds the invoice window enters.
class InvoiceStore {
public:
    explicit InvoiceStore(Database& db) : m_db(db) {}

    // The number proposed for a new document of a side: one more than the count of its
    // documents of every kind except transfer legs, or the first number after it that
    // no document of the side has. A proposal until the save takes it under the side's
    // numbering lock.
    QString nextNumber(int side);

    // The document reached from `from` in the kind's list; First and Last ignore it.
    // Previous stays on the first document and Next on the last one.
    std::optional<DocumentPosition> navigate(DocumentKind kind, NavigationMove move,
                                             const std::optional<DocumentPosition>& from = {});
    // The first document of the kind's list with that number.
    std::optional<DocumentPosition> findByNumber(DocumentKind kind, const QString& number);

    // Reads a document with its lines in row order; nothing when it does not exist.
    std::optional<LoadedInvoice> load(const Guid& guid);

    // Saves a document, new or changed, with its lines, its removed lines, the stock
    // adjustment of every line and (purchase invoices) the purchase prices, in one
    // unit of work. Throws InvoiceCheckError (or UserError) when a check refuses it,
    // InvoiceSaveError when the database fails; either way nothing is written.
    SavedInvoice save(const InvoiceDraft& draft, const Guid& user);

    // Writes a new document that another subsystem generates (a kind for which
    // isGenerated() holds: repair-card billing, restaurant posting, conversion) as part
    // of the caller's unit of work, by the same rules as save(): the side's numbering
    // lock and next number, the same checks, the one line writer. It moves no stock
    // balance. Throws InvoiceCheckError or UserError when a check refuses it and DbError
    // when the database fails; the caller's unit of work then rolls back.
    SavedInvoice writeGenerated(const InvoiceDraft& draft, const Guid& user);

    // Orders (OrderConversion.cpp). Converts a purchase or sales order into an invoice
    // of its side, in one unit of work: `pending`, the order as the window holds it,
    // is saved first (a refused check ends everything); the order's number must be
    // free among the side's other documents; the order becomes ch 1 only when it still
    // is an order; then each stored line moves its base quantity plus gift into (typef
    // 0) or out of (typef 1) its depot. Throws UserError (InvoiceCheckError for the
    // save's checks, InvoiceSaveError when the database fails); nothing is written then.
    SavedInvoice convertOrder(const Guid& order, const Guid& user,
                              const std::optional<InvoiceDraft>& pending = std::nullopt);

    // A kind's list as the window walks it, ordered by num; with a number, only the
    // documents of that number (the number search).
    struct ListedDocument {
        Guid guid;
        int num = 0;
        QString number;
        QDate date;
        Guid counterparty;
        Guid depot;
    };
    QList<ListedDocument> list(DocumentKind kind, const std::optional<QString>& number = std::nullopt);

private:
    SavedInvoice write(const InvoiceDraft& draft, const Guid& user);
    // The draft normalised and its first checks passed (number, counterparty, depot,
    // lines); throws InvoiceCheckError.
    InvoiceDraft checked(const InvoiceDraft& draft);
    // The user's flag for purchase orders (ch31) or sales orders (ch32).
    void requireOrderPermission(DocumentKind kind, const Guid& user);
    void checkReferences(const InvoiceDraft& draft, const Guid& storedCounterparty);

    Database& m_db;
};

// The messages of the save, as the user reads them.
namespace invoice_messages {
QString noNumber();
QString noCounterparty();
QString noDepot();
QString noLines();
QString numberExists();         // an existing document renumbered onto another
QString numberExistsAlready();  // a new document
QString saveFailed();
QString orderGone();     // an order converted meanwhile, or not an order
QString noPermission();  // the user's flag is not set
}  // namespace invoice_messages

}  // namespace tavrix
