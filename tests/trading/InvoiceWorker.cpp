// tavrix-invoice-worker HOME SEED COUNT SHARED...: one workstation of the concurrency
// test. Saves COUNT invoices of both sides over every material and depot of the shop,
// leaving the numbers to the program, and between them changes the lines of the shared
// documents. Prints "saved GUID" or "refused MESSAGE" per save.
//
// tavrix-invoice-worker --transfers HOME SEED COUNT SHARED: the same for depot transfers
// between the shop's first two depots, both ways, changing the shared transfer between
// them.
// tavrix-invoice-worker --orders HOME SEED COUNT ORDERS...: saves COUNT orders of both
// sides and, between them and after them, tries to convert every one of the given
// orders, in its own order. Prints "saved GUID" or "refused MESSAGE" per order saved,
// "converted GUID" or "gone GUID" (converted elsewhere first) per attempt.
#include "core/Options.h"
#include "core/ProgramHome.h"
#include "core/Startup.h"
#include "trading/InvoiceStore.h"
#include "trading/TransferStore.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

using namespace tavrix;

namespace {

QList<Guid> keys(Database& db, const QString& sql) {
    QList<Guid> result;
    QSqlQuery q = db.exec(sql);
    while (q.next()) result << Guid::fromText(q.value(0).toString());
    return result;
}

std::unique_ptr<Database> openShop(const QString& homeDir) {
    const ProgramHome home(homeDir);
    StartupOptions options;
    options.connection = OptionsFile(home.optionsPath()).connectionSettings(home);
    options.bootScriptPath = bootScriptPath();
    return openShopDatabase(options);
}

// Transfers both ways between the first two depots, new ones and changes of the shared
// one: amounts, units, materials, the direction, a line added now and then, rows left out.
int runTransfers(const QStringList& args) {
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: tavrix-invoice-worker --transfers HOME SEED COUNT SHARED\n");
        return 2;
    }
    auto db = openShop(args[0]);
    QRandomGenerator rng(args[1].toUInt());
    const int count = args[2].toInt();
    const Guid shared = Guid::fromText(args[3]);
    const QList<Guid> materials = keys(*db, QStringLiteral("SELECT guid FROM mat00 ORDER BY matnum"));
    const QList<Guid> depots = keys(*db, QStringLiteral("SELECT guid FROM Depot00 ORDER BY nnum")).mid(0, 2);
    const Guid user = keys(*db, QStringLiteral("SELECT guid FROM users")).value(0);
    QHash<Guid, QList<Guid>> units;
    for (QSqlQuery q = db->exec(QStringLiteral("SELECT guid, u1guid, u2guid, u3guid FROM mat00")); q.next();)
        units[Guid::fromText(q.value(0).toString())] = {Guid::fromText(q.value(1).toString()),
                                                        Guid::fromText(q.value(2).toString()),
                                                        Guid::fromText(q.value(3).toString())};
    TransferStore store(*db);
    QTextStream out(stdout);
    auto randomLine = [&](int num) {
        TransferLine l;
        l.num = num;
        l.material = materials[rng.bounded(int(materials.size()))];
        l.unit = units[l.material][rng.bounded(3)];
        l.amount = QString::number(1 + rng.bounded(9));
        return l;
    };
    for (int i = 0; i < count; ++i) {
        TransferDraft d;
        const int from = rng.bounded(2);
        d.source = depots[from];
        d.destination = depots[1 - from];
        for (int r = 1, n = 1 + rng.bounded(5); r <= n; ++r) d.lines << randomLine(r);
        try {
            out << "saved " << store.save(d, user).guid.text() << Qt::endl;
        } catch (const UserError& e) {
            out << "refused " << e.message() << Qt::endl;
        }
        // The shared transfer as another workstation changes it, from its own copy.
        auto loaded = store.load(shared);
        if (!loaded) continue;
        TransferDraft e = loaded->draft();
        if (rng.bounded(3) == 0) std::swap(e.source, e.destination);
        QList<TransferLine> lines;
        for (TransferLine& l : e.lines) {
            if (rng.bounded(4) == 0) continue;  // a row left out: the line stays as stored
            l.amount = QString::number(rng.bounded(9));
            if (rng.bounded(3) == 0) l.material = materials[rng.bounded(int(materials.size()))];
            l.unit = units[l.material][rng.bounded(3)];
            lines << l;
        }
        if (lines.isEmpty() || rng.bounded(3) == 0) lines << randomLine(int(e.lines.size()) + 1);
        e.lines = lines;
        try {
            store.save(e, user);
            out << "changed " << e.guid.text() << Qt::endl;
        } catch (const UserError& err) {
            out << "refused " << err.message() << Qt::endl;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--transfers")) return runTransfers(args.mid(2));
    const bool orders = args.value(1) == QStringLiteral("--orders");
    if (orders) args.removeAt(1);
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: tavrix-invoice-worker [--orders] HOME SEED COUNT [SHARED...]\n");
        return 2;
    }
    const ProgramHome home(args[1]);
    QRandomGenerator rng(args[2].toUInt());
    const int count = args[3].toInt();
    QList<Guid> shared;
    for (const QString& g : args.mid(4)) shared << Guid::fromText(g);

    StartupOptions options;
    options.connection = OptionsFile(home.optionsPath()).connectionSettings(home);
    options.bootScriptPath = bootScriptPath();
    auto db = openShopDatabase(options);
    const QList<Guid> materials = keys(*db, QStringLiteral("SELECT guid FROM mat00 ORDER BY matnum"));
    const QList<Guid> depots = keys(*db, QStringLiteral("SELECT guid FROM Depot00 ORDER BY nnum"));
    const Guid customer = keys(*db, QStringLiteral("SELECT guid FROM Customer00 WHERE Customer = 1")).value(0);
    const Guid supplier = keys(*db, QStringLiteral("SELECT guid FROM Customer00 WHERE Customer = 0")).value(0);
    const Guid user = keys(*db, QStringLiteral("SELECT guid FROM users")).value(0);
    QHash<Guid, QList<Guid>> units;
    {
        QSqlQuery q = db->exec(QStringLiteral("SELECT guid, u1guid, u2guid, u3guid FROM mat00"));
        while (q.next())
            units[Guid::fromText(q.value(0).toString())] = {Guid::fromText(q.value(1).toString()),
                                                             Guid::fromText(q.value(2).toString()),
                                                             Guid::fromText(q.value(3).toString())};
    }

    InvoiceStore store(*db);
    QTextStream out(stdout);
    auto randomLine = [&](int row) {
        InvoiceLine l;
        l.row = row;
        l.material = materials[rng.bounded(int(materials.size()))];
        l.unit = units[l.material][rng.bounded(3)];
        l.amount = 1 + rng.bounded(9);
        l.price = 1 + rng.bounded(100);
        l.gift = rng.bounded(3);
        if (rng.bounded(2)) l.depot = depots[rng.bounded(int(depots.size()))];
        return l;
    };
    if (orders) {
        // Every workstation goes through the orders in an order of its own.
        QList<Guid> pending = shared;
        for (qsizetype i = pending.size() - 1; i > 0; --i) pending.swapItemsAt(i, rng.bounded(int(i + 1)));
        auto convertOne = [&] {
            const Guid order = pending.takeFirst();
            try {
                store.convertOrder(order, user);
                out << "converted " << order.text() << Qt::endl;
            } catch (const InvoiceSaveError& e) {
                out << "refused " << order.text() << ' ' << e.message() << ' ' << e.detail() << Qt::endl;
            } catch (const UserError& e) {
                out << (e.message() == invoice_messages::orderGone() ? "gone " : "refused ") << order.text()
                    << ' ' << e.message() << Qt::endl;
            }
        };
        for (int i = 0; i < count; ++i) {
            InvoiceDraft d;
            d.kind = rng.bounded(2) ? DocumentKind::SalesOrder : DocumentKind::PurchaseOrder;
            d.counterparty = d.kind == DocumentKind::SalesOrder ? customer : supplier;
            d.depot = depots[rng.bounded(int(depots.size()))];
            const int lines = 1 + rng.bounded(4);
            for (int r = 1; r <= lines; ++r) d.lines << randomLine(r);
            try {
                out << "saved " << store.save(d, user).guid.text() << Qt::endl;
            } catch (const UserError& e) {
                out << "refused " << e.message() << Qt::endl;
            }
            if (!pending.isEmpty()) convertOne();
        }
        while (!pending.isEmpty()) convertOne();
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        InvoiceDraft d;
        d.kind = rng.bounded(2) ? DocumentKind::SalesInvoice : DocumentKind::PurchaseInvoice;
        d.counterparty = d.kind == DocumentKind::SalesInvoice ? customer : supplier;
        d.depot = depots[rng.bounded(int(depots.size()))];
        const int lines = 1 + rng.bounded(6);
        for (int r = 1; r <= lines; ++r) d.lines << randomLine(r);
        try {
            const SavedInvoice saved = store.save(d, user);
            out << "saved " << saved.guid.text() << Qt::endl;
        } catch (const UserError& e) {
            out << "refused " << e.message() << Qt::endl;
        }
        if (shared.isEmpty()) continue;
        // Change a shared document as another workstation might: new amounts and units,
        // a line moved, one removed and one added.
        auto doc = store.load(shared[rng.bounded(int(shared.size()))]);
        if (!doc) continue;
        InvoiceDraft e = doc->draft;
        for (InvoiceLine& l : e.lines) {
            l.amount = 1 + rng.bounded(9);
            l.unit = units[l.material][rng.bounded(3)];
            l.gift = rng.bounded(3);
            if (rng.bounded(3) == 0) l.depot = depots[rng.bounded(int(depots.size()))];
        }
        if (e.lines.size() > 2) {
            e.removed << e.lines.takeLast().guid;
        } else {
            e.lines << randomLine(int(e.lines.size()) + 10);
        }
        try {
            store.save(e, user);
            out << "changed " << e.guid.text() << Qt::endl;
        } catch (const UserError& err) {
            // Another workstation may have deleted a line of this copy meanwhile: the
            // save refuses the stale copy, as it must.
            out << "stale " << err.message() << Qt::endl;
        }
    }
    return 0;
}
