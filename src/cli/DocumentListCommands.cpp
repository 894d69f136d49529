// document list KIND: the documents of one kind as CSV, in the order its window walks
// them; one table of kinds.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "core/Numbers.h"
#include "trading/DocumentKind.h"
#include "trading/InvoiceStore.h"
#include "trading/TransferJson.h"
#include "trading/TransferStore.h"

#include <QStringList>

namespace tavrix::cli {

namespace {

// Quotes the field only when it holds a comma, a double quote or a newline, doubling each inner
// quote; `a"b,c` becomes `"a""b,c"`. Otherwise the text is returned unchanged.
QString csvField(QString text) {
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n'))
        text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

// The invoice and order kinds: the invoice and order windows' lists (--number: only the
// documents with that number, as the number search finds them).
template <DocumentKind kind>
void listDocuments(CliContext& ctx, Database& db, const std::optional<QString>& number) {
    // Only the document's number goes through `csvField`; keys and `num` are written as they are,
    // and an invalid date gives an empty field. Rows end in `'\n'` without flushing;
    // `documentList` flushes once after all rows.
    for (const InvoiceStore::ListedDocument& d : InvoiceStore(db).list(kind, number))
        ctx.out() << d.guid.text() << ',' << d.num << ',' << csvField(d.number) << ','
                  << (d.date.isValid() ? formatDate(d.date) : QString()) << ',' << d.counterparty.text() << ','
                  << d.depot.text() << '\n';
}

// The number argument is ignored. The transfer entry in `kLists` has `byNumber` false, so
// `documentList` refuses `--number` before this is reached.
void listTransfers(CliContext& ctx, Database& db, const std::optional<QString>&) {
    for (const TransferListRow& r : TransferStore(db).list())
        ctx.out() << r.guid.text() << ',' << r.num << ',' << formatDate(r.date) << ',' << r.source.text() << ','
                  << r.destination.text() << '\n';
}

// One entry per KIND word accepted on the command line; `documentList` writes `header` and then
// calls `print` for the data rows.
struct DocumentList {
    const char* kind;
    const char* header;  // the CSV header row
    bool byNumber;  // takes --number
    void (*print)(CliContext&, Database&, const std::optional<QString>&);
};

// The seven invoice and order kinds share one header because `listDocuments` writes the same six
// columns for each of them.
#define INVOICE_LIST_HEADER "guid,num,ordernum,chdate,cguid,depguid"
const DocumentList kLists[] = {
    {"purchase", INVOICE_LIST_HEADER, true, listDocuments<DocumentKind::PurchaseInvoice>},
    {"sale", INVOICE_LIST_HEADER, true, listDocuments<DocumentKind::SalesInvoice>},
    {"sales-return", INVOICE_LIST_HEADER, true, listDocuments<DocumentKind::SalesReturn>},
    {"purchase-return", INVOICE_LIST_HEADER, true, listDocuments<DocumentKind::PurchaseReturn>},
    {"opening-stock", INVOICE_LIST_HEADER, true, listDocuments<DocumentKind::OpeningStock>},
    {"purchase-order", INVOICE_LIST_HEADER, true, listDocuments<DocumentKind::PurchaseOrder>},
    {"sales-order", INVOICE_LIST_HEADER, true, listDocuments<DocumentKind::SalesOrder>},
    {"transfer", "guid,num,datetrans,depguid1,depguid2", false, listTransfers},
};

int documentList(CliContext& ctx) {
    // `--number` is taken out before the arguments are counted, so `document list sale --number 5`
    // leaves exactly one argument.
    const std::optional<QString> number = ctx.takeOption(QStringLiteral("number"));
    QStringList kinds;
    // The kind names in both messages are built from `kLists` itself, so the messages always list
    // exactly the kinds the table accepts.
    for (const DocumentList& l : kLists) kinds << QString::fromLatin1(l.kind);
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli document list KIND [--number N] [--home DIR] (KIND: " << kinds.join(u'|') << ')'
                  << Qt::endl;
        return 2;
    }
    const QString kind = ctx.args().takeFirst();
    // A linear, case-sensitive exact match where the first entry wins; a word that matches no
    // entry falls through to the "unknown kind" message and 2.
    for (const DocumentList& l : kLists) {
        if (kind != QLatin1String(l.kind)) continue;
        if (number && !l.byNumber) {
            ctx.err() << "--number does not apply to " << kind << Qt::endl;
            return 2;
        }
        // The database is opened only after the kind and `--number` have been checked, so a usage
        // error never touches it.
        Database* db = ctx.database();
        if (!db) return 1;
        // The header is written even when the kind has no documents.
        ctx.out() << l.header << '\n';
        l.print(ctx, *db, number);
        ctx.out().flush();
        return 0;
    }
    ctx.err() << "unknown kind: " << kind << " (" << kinds.join(u'|') << ')' << Qt::endl;
    return 2;
}

const Command kCommands[] = {
    {"document list", "KIND [--number N] [--home DIR]",
     "the documents of a kind as its window walks them, as CSV (invoice and order kinds: "
     "guid,num,ordernum,chdate,cguid,depguid; transfer: guid,num,datetrans,depguid1,depguid2)",
     documentList},
};

}  // namespace

std::span<const Command> documentListCommands() { return kCommands; }

}  // namespace tavrix::cli
