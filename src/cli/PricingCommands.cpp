// prices ...: bulk price changes, their undoing, repricing by the exchange rate and the
// record of runs; report price-list: the price list as CSV, PDF or workbook.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "cli/Reports.h"
#include "core/Numbers.h"
#include "core/UserError.h"
#include "core/Users.h"
#include "pricing/PriceChanges.h"
#include "pricing/PriceList.h"
#include "print/ReportRenderer.h"
#include "print/Workbook.h"

#include <QCoreApplication>
#include <QFile>

#include <optional>

namespace tavrix::cli {

namespace {

using namespace tavrix::pricing;

// Quotes exactly as the manufacturing commands do, on a comma, a quote, a carriage return or a
// newline, doubling inner quotes.
QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvLine(const QStringList& fields) {
    QStringList out;
    for (const QString& f : fields) out << csvField(f);
    return out.join(u',') + u'\n';
}

// Writes CSV text to a file, or to standard output for "-". False (and a message) when
// the file cannot be written.
bool writeCsv(CliContext& ctx, const QString& target, const QString& text) {
    // `"-"` means standard output, flushed at once. Any other target is truncated and written as
    // UTF-8. A failed open or write prints a message and returns false.
    if (target == u"-") {
        ctx.out() << text;
        ctx.out().flush();
        return true;
    }
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        ctx.err() << "could not write " << target << Qt::endl;
        return false;
    }
    return true;
}

// Each cell of the run gives one line, with old and new values through `formatNumber` and the
// column and status as names.
QString changeListCsv(const PriceRun& run) {
    QString text = csvLine({QStringLiteral("matguid"), QStringLiteral("matnum"), QStringLiteral("column"),
                            QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("status")});
    for (const PriceCell& c : run.cells)
        text += csvLine({c.material.text(), c.matnum, columnName(c.column), formatNumber(c.oldValue),
                         formatNumber(c.newValue), statusName(c.status)});
    return text;
}

// Without a name, the first listed user is taken. With a name, it matches case-insensitively after
// trimming both sides, so `" Admin "` finds `admin`. No match, or no users at all, prints the
// message (with an empty name when none was given) and yields nothing.
std::optional<User> userNamed(CliContext& ctx, Database& db, const std::optional<QString>& name) {
    const QList<User> users = UserStore(db).list();
    if (!name && !users.isEmpty()) return users.first();
    for (const User& u : users)
        if (name && u.username.trimmed().compare(name->trimmed(), Qt::CaseInsensitive) == 0) return u;
    ctx.err() << QCoreApplication::translate("tavrix::cli", "لا يوجد مستخدم باسم %1").arg(name.value_or(QString()))
              << Qt::endl;
    return std::nullopt;
}

// What the three run commands share: --preview, --csv and --user; a run is a preview
// function and an apply function.
struct RunOptions {
    bool preview = false;
    std::optional<QString> csv;
    std::optional<QString> user;

    // Removes `--preview`, `--csv` and `--user` from the arguments; the commands call this after
    // taking their own options, so `noArgumentsLeft` then sees only leftovers.
    static RunOptions take(CliContext& ctx) {
        RunOptions o;
        o.preview = ctx.takeFlag(QStringLiteral("preview"));
        o.csv = ctx.takeOption(QStringLiteral("csv"));
        o.user = ctx.takeOption(QStringLiteral("user"));
        return o;
    }
};

template <class Preview, class Apply>
int runOrPreview(CliContext& ctx, Database& db, const RunOptions& o, Preview preview, Apply apply) {
    try {
        if (o.preview) {
            const PriceRun run = preview();
            return writeCsv(ctx, o.csv.value_or(QStringLiteral("-")), changeListCsv(run)) ? 0 : 1;
        }
        const std::optional<User> user = userNamed(ctx, db, o.user);
        if (!user) return 1;
        const PriceRun run = apply(*user);
        if (!run.batch.isNull()) ctx.out() << run.batch.text() << Qt::endl;
        if (o.csv && !writeCsv(ctx, *o.csv, changeListCsv(run))) return 1;
        return 0;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
}

// An absent option gives a null `Guid` and leaves `*bad` alone. Unparsable text sets `*bad` and
// also yields a null `Guid`. `*bad` is never cleared, so several calls can share one flag.
Guid guidOption(CliContext& ctx, const QString& name, bool* bad) {
    const std::optional<QString> text = ctx.takeOption(name);
    if (!text) return {};
    const Guid g = Guid::fromText(*text);
    if (g.isNull()) {
        ctx.err() << "--" << name << ": not a key: " << *text << Qt::endl;
        *bad = true;
    }
    return g;
}

// prices change (--raise|--lower) (--percent R|--amount A) --levels L[,L] ...
int pricesChange(CliContext& ctx) {
    // Every option is taken before any check, so `noArgumentsLeft` sees only what no option
    // claimed.
    const bool raise = ctx.takeFlag(QStringLiteral("raise"));
    const bool lower = ctx.takeFlag(QStringLiteral("lower"));
    const std::optional<QString> percent = ctx.takeOption(QStringLiteral("percent"));
    const std::optional<QString> amount = ctx.takeOption(QStringLiteral("amount"));
    const std::optional<QString> levelList = ctx.takeOption(QStringLiteral("levels"));
    bool bad = false;
    const Guid category = guidOption(ctx, QStringLiteral("category"), &bad);
    const Guid material = guidOption(ctx, QStringLiteral("material"), &bad);
    const RunOptions o = RunOptions::take(ctx);
    if (bad || !ctx.noArgumentsLeft()) return 2;
    // Exactly one of `--raise` and `--lower` is required, and `--percent` and `--amount` exclude
    // each other. Giving neither passes here as percent mode with empty text, which
    // `checkedPriceChange` then judges.
    if (raise == lower || (percent && amount)) {
        ctx.err() << "usage: prices change (--raise|--lower) (--percent R|--amount A) --levels L[,L]" << Qt::endl;
        return 2;
    }
    int levels = 0;
    // The level names are combined into a bit set; an absent or empty `--levels` leaves 0 for
    // `checkedPriceChange` to judge.
    for (const QString& name : levelList.value_or(QString()).split(u',', Qt::SkipEmptyParts)) {
        const std::optional<int> level = levelNamed(name.trimmed());
        if (!level) {
            ctx.err() << "unknown level: " << name << " (wholesale, retail, half-wholesale)" << Qt::endl;
            return 2;
        }
        levels |= *level;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    PriceChange change;
    try {
        // `lower` gives the direction, and `!amount` selects percent mode.
        change = checkedPriceChange(lower, !amount, percent.value_or(QString()), amount.value_or(QString()), levels,
                                    category, material);
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
    PriceChanges changes(*db);
    // The lambdas capture `changes` and `change` by reference; both outlive the call.
    return runOrPreview(
        ctx, *db, o, [&] { return changes.preview(change); },
        [&](const User& user) { return changes.apply(change, user); });
}

// prices undo BATCH [--preview] [--csv FILE|-] [--user NAME]
int pricesUndo(CliContext& ctx) {
    const RunOptions o = RunOptions::take(ctx);
    if (ctx.args().isEmpty()) {
        ctx.err() << "the batch's key is required" << Qt::endl;
        return 2;
    }
    // The batch key is not checked here; the parsed `Guid` goes as it is to `previewUndo` or
    // `undo`.
    const Guid batch = Guid::fromText(ctx.args().takeFirst());
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    PriceChanges changes(*db);
    return runOrPreview(
        ctx, *db, o, [&] { return changes.previewUndo(batch); },
        [&](const User& user) { return changes.undo(batch, user); });
}

// prices reprice --new R [--old R] [--except-category GUID] [--preview] [--csv FILE|-]
int pricesReprice(CliContext& ctx) {
    const std::optional<QString> newRate = ctx.takeOption(QStringLiteral("new"));
    const std::optional<QString> oldRate = ctx.takeOption(QStringLiteral("old"));
    bool bad = false;
    const Guid except = guidOption(ctx, QStringLiteral("except-category"), &bad);
    const RunOptions o = RunOptions::take(ctx);
    if (bad || !ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    PriceChanges changes(*db);
    // The same `Default5.txt` path in the home is used to read the stored rate and is passed to
    // both the preview and the repricing.
    const QString default5 = ctx.home().filePath(QStringLiteral("Default5.txt"));
    const std::optional<double> stored = changes.currentRate(default5);
    // `--old` is refused whenever a rate is already stored, and the message shows the stored rate.
    if (stored && oldRate) {
        ctx.err() << "--old is only taken while no rate is stored; the stored rate is " << formatNumber(*stored)
                  << Qt::endl;
        return 2;
    }
    Repricing r;
    try {
        // The stored rate is passed even when there is none, along with the raw option texts.
        r = checkedRepricing(stored, oldRate.value_or(QString()), newRate.value_or(QString()), except);
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
    return runOrPreview(
        ctx, *db, o, [&] { return changes.previewRepricing(r, default5); },
        [&](const User& user) { return changes.reprice(r, user, default5); });
}

// prices batches: the record of runs as CSV.
int pricesBatches(CliContext& ctx) {
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    // A rate of zero or below prints as an empty field.
    auto rate = [](double r) { return r > 0 ? formatNumber(r) : QString(); };
    QString text = csvLine({QStringLiteral("num"), QStringLiteral("guid"), QStringLiteral("kind"),
                            QStringLiteral("cdate"), QStringLiteral("userguid"), QStringLiteral("cells"),
                            QStringLiteral("undoes"), QStringLiteral("oldrate"), QStringLiteral("newrate")});
    for (const PriceBatch& b : PriceChanges(*db).batches())
        text += csvLine({QString::number(b.num), b.guid.text(), QString::number(int(b.kind)),
                         b.cdate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), b.user.text(),
                         QString::number(b.cells), b.undoes.text(), rate(b.oldRate), rate(b.newRate)});
    return writeCsv(ctx, QStringLiteral("-"), text) ? 0 : 1;
}

// report price-list [--csv FILE|-] [--pdf FILE] [--xlsx FILE]; without any, CSV to
// standard output.
const Command kCommands[] = {
    {"prices change",
     "(--raise|--lower) (--percent R|--amount A) --levels L[,L] [--category GUID] [--material GUID] [--preview] "
     "[--csv FILE|-] [--user NAME]",
     "raise or lower prices of levels wholesale, retail, half-wholesale; prints the batch's key", pricesChange},
    {"prices undo", "BATCH [--preview] [--csv FILE|-] [--user NAME]",
     "put back the prices a batch changed, keeping those changed since", pricesUndo},
    {"prices reprice", "--new R [--old R] [--except-category GUID] [--preview] [--csv FILE|-] [--user NAME]",
     "scale retail and half-wholesale prices by the new exchange rate over the stored one", pricesReprice},
    {"prices batches", "", "the record of price changes as CSV", pricesBatches},
};

}  // namespace

std::span<const Command> pricingCommands() { return kCommands; }

// report price-list: material prices per category; the printed form is the price list.
std::optional<ReportOutput> priceListTable(CliContext& ctx, Database& db) {
    // The table takes no options of its own; any leftover argument abandons it.
    if (!ctx.noArgumentsLeft()) return std::nullopt;
    const QList<PriceListRow> rows = priceListRows(db);
    ReportOutput out;
    out.header = {QStringLiteral("category"), QStringLiteral("matnum"), QStringLiteral("matname"),
                  QStringLiteral("price1"),   QStringLiteral("salp"),   QStringLiteral("price2"),
                  QStringLiteral("salp2"),    QStringLiteral("price3"), QStringLiteral("salp3")};
    for (const PriceListRow& r : rows) {
        if (r.material.isNull()) continue;  // a category's heading row
        out.rows << QStringList{r.categoryName,        r.matnum,          r.matname,
                                csvNumber(r.price1),   csvNumber(r.salp), csvNumber(r.price2),
                                csvNumber(r.salp2),    csvNumber(r.price3), csvNumber(r.salp3)};
    }
    // The printed report gets every row, including the category headings that the CSV rows skip.
    out.printed = priceListReport(rows);
    return out;
}

}  // namespace tavrix::cli
