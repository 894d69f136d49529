// document list KIND: the documents of one kind as CSV, one table of kinds.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "core/Numbers.h"
#include "trading/TransferJson.h"
#include "trading/TransferStore.h"

#include <QStringList>

namespace tavrix::cli {

namespace {

void listTransfers(CliContext& ctx, Database& db) {
    for (const TransferListRow& r : TransferStore(db).list())
        ctx.out() << r.guid.text() << ',' << r.num << ',' << formatDate(r.date) << ',' << r.source.text() << ','
                  << r.destination.text() << '\n';
}

struct DocumentList {
    const char* kind;
    const char* header;  // the CSV header row
    void (*print)(CliContext&, Database&);
};

const DocumentList kLists[] = {
    {"transfer", "guid,num,datetrans,depguid1,depguid2", listTransfers},
};

int documentList(CliContext& ctx) {
    QStringList kinds;
    for (const DocumentList& l : kLists) kinds << QString::fromLatin1(l.kind);
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli document list KIND [--home DIR] (KIND: " << kinds.join(u'|') << ')'
                  << Qt::endl;
        return 2;
    }
    const QString kind = ctx.args().takeFirst();
    for (const DocumentList& l : kLists) {
        if (kind != QLatin1String(l.kind)) continue;
        Database* db = ctx.database();
        if (!db) return 1;
        ctx.out() << l.header << '\n';
        l.print(ctx, *db);
        ctx.out().flush();
        return 0;
    }
    ctx.err() << "unknown kind: " << kind << " (" << kinds.join(u'|') << ')' << Qt::endl;
    return 2;
}

const Command kCommands[] = {
    {"document list", "KIND [--home DIR]", "print the documents of a kind as CSV, by number (KIND: transfer)",
     documentList},
};

}  // namespace

std::span<const Command> documentListCommands() { return kCommands; }

}  // namespace tavrix::cli
