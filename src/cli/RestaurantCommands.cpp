// restaurant tables / close-table / post / settings, the reports food-amounts and
// food-bills, quickmenu list / add / delete, and the food bill's
// part of document save / show and print foodbill.
#include "cli/RestaurantCommands.h"

#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "cli/Reports.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/UserError.h"
#include "restaurant/FoodBillJson.h"
#include "restaurant/FoodBillPrint.h"
#include "restaurant/FoodReports.h"
#include "restaurant/QuickMenuButtons.h"
#include "restaurant/RestaurantPosting.h"
#include "restaurant/RestaurantSettings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSet>

namespace tavrix::cli {

using namespace restaurant;

namespace {

// Messages here are translated under the "RestaurantCommands" context.
QString tr(const char* text) { return QCoreApplication::translate("RestaurantCommands", text); }

// Same quoting rule as the report CSV: for example, a caption a,b is written as "a,b" and a"b as
// "a""b".
QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Trims the text, then parses it as a whole number: " 12 " gives 12, while "1.5" or "" print a
// message naming `what` and give nothing.
std::optional<int> wholeArgument(CliContext& ctx, const QString& text, const char* what) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) {
        ctx.err() << tr("%1 ليس رقماً صحيحاً: \"%2\"").arg(QString::fromLatin1(what), text) << Qt::endl;
        return std::nullopt;
    }
    return value;
}

// restaurant tables: every table of the map (1..n and any table beyond with an open bill).
int restaurantTables(CliContext& ctx) {
    // Any stray argument gives the usage exit code 2.
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    FoodBills bills(*db);
    const int n = bills.tableCount();
    const QList<OpenTable> open = bills.openTables();
    ctx.out() << "table,open,billguid,num" << Qt::endl;
    // `next` is the first table number not yet printed; starting at 0 lets freeUpTo skip 0 and
    // begin the free rows at 1.
    int next = 0;
    // Prints a free row for each table from `next` up to `last` and leaves `next` past `last`.
    auto freeUpTo = [&](int last) {
        for (; next <= last; ++next)
            if (next >= 1) ctx.out() << next << ",0,," << Qt::endl;
    };
    // Assuming the open tables come in ascending order with n = 5 and tables 2 and 7 open, the
    // output rows are 1 free, 2 open, 3, 4 and 5 free, then 7 open.
    for (const OpenTable& t : open) {
        // Capping at n keeps the free rows within the map, while open tables beyond n are still
        // printed by their own row.
        freeUpTo(std::min(t.table - 1, n));
        // The max keeps `next` past the open table just printed, so freeUpTo never prints it again
        // as free.
        next = std::max(next, t.table + 1);
        ctx.out() << t.table << ",1," << t.bill.text() << ',' << t.num << Qt::endl;
    }
    freeUpTo(n);
    return 0;
}

int restaurantCloseTable(CliContext& ctx) {
    // Exactly one argument, the table number, is accepted; anything else gives the usage text and
    // exit code 2.
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli restaurant close-table K [--home DIR]" << Qt::endl;
        return 2;
    }
    const auto table = wholeArgument(ctx, ctx.args().takeFirst(), "K");
    if (!table) return 1;
    Database* db = ctx.database();
    if (!db) return 1;
    try {
        // Prints whatever closeTable returns; a database error instead prints its message and
        // gives 1.
        ctx.out() << FoodBills(*db).closeTable(*table) << Qt::endl;
    } catch (const DbError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

int quickMenuList(CliContext& ctx) {
    const std::optional<QString> groupText = ctx.takeOption(QStringLiteral("group"));
    if (!ctx.noArgumentsLeft()) return 2;
    std::optional<int> group;
    // The assignment inside the test both stores the parsed group and fails when --group is not a
    // whole number.
    if (groupText && !(group = wholeArgument(ctx, *groupText, "--group"))) return 1;
    Database* db = ctx.database();
    if (!db) return 1;
    QuickMenuButtons buttons(*db);
    ctx.out() << "guid,group,num,bname,caption,matguid" << Qt::endl;
    // With --group only that group's buttons are listed, otherwise all of them; names and captions
    // are quoted as CSV, keys are not.
    for (const QuickButton& b : group ? buttons.group(*group) : buttons.all())
        ctx.out() << b.guid.text() << ',' << b.group << ',' << b.num << ',' << csvField(b.name) << ','
                  << csvField(b.caption) << ',' << b.material.text() << Qt::endl;
    return 0;
}

int quickMenuAdd(CliContext& ctx) {
    const std::optional<QString> groupText = ctx.takeOption(QStringLiteral("group"));
    const std::optional<QString> material = ctx.takeOption(QStringLiteral("material"));
    const std::optional<QString> caption = ctx.takeOption(QStringLiteral("caption"));
    // Both --group and --material are required, and no positional arguments are allowed; any of
    // these faults gives exit code 2.
    if (!groupText || !material || !ctx.noArgumentsLeft()) {
        ctx.err() << "usage: tavrix-cli quickmenu add --group G --material GUID [--caption TEXT] [--home DIR]"
                  << Qt::endl;
        return 2;
    }
    const auto group = wholeArgument(ctx, *groupText, "--group");
    if (!group) return 1;
    Database* db = ctx.database();
    if (!db) return 1;
    try {
        // The material text is passed on as parsed, without a check here; add() reports problems
        // by throwing UserError. A missing caption becomes empty text. The new button's key is
        // printed.
        ctx.out() << QuickMenuButtons(*db).add(*group, Guid::fromText(*material), caption.value_or(QString())).guid.text()
                  << Qt::endl;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

int quickMenuDelete(CliContext& ctx) {
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli quickmenu delete GUID [--home DIR]" << Qt::endl;
        return 2;
    }
    const QString key = ctx.args().takeFirst();
    Database* db = ctx.database();
    if (!db) return 1;
    // A key that matches no button makes remove() return false, which gives the not-found message
    // and exit code 1.
    if (!QuickMenuButtons(*db).remove(Guid::fromText(key))) {
        ctx.err() << tr("لا يوجد زر بالمفتاح %1").arg(key) << Qt::endl;
        return 1;
    }
    ctx.out() << buttonDeletedText() << Qt::endl;
    return 0;
}

// restaurant post [--user NAME]: the bills waiting, posted into one sales invoice.
int restaurantPost(CliContext& ctx) {
    const std::optional<QString> userName = ctx.takeOption(QStringLiteral("user"));
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    // ctx.user resolves the named user, or the default when --user is absent; when it gives
    // nothing, only the exit code is returned.
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    try {
        // On success, the key of the one sales invoice the bills were posted into is printed.
        ctx.out() << RestaurantPosting(*db).post(user->guid).invoice.text() << Qt::endl;
    } catch (const PostingError& e) {
        ctx.err() << e.message() << '\n' << e.detail() << Qt::endl;
        return 1;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

// restaurant settings [--tables N] [--profit-material GUID|none] [--printers P1,P2,P3]
int restaurantSettings(CliContext& ctx) {
    const std::optional<QString> tables = ctx.takeOption(QStringLiteral("tables"));
    const std::optional<QString> profit = ctx.takeOption(QStringLiteral("profit-material"));
    const std::optional<QString> printers = ctx.takeOption(QStringLiteral("printers"));
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    try {
        RestaurantSettings s = readRestaurantSettings(*db, ctx.home());
        // With no option given, the stored settings are only printed. With any option, the
        // settings are saved once, with every missing value filled from the current settings.
        if (tables || profit || printers) {
            // A missing --tables resaves the current count, turned back into text.
            QString tablesText = tables.value_or(QString::number(s.tables));
            Guid material = s.profitMaterial;
            if (profit) {
                // The word none, after trimming, stands for Guid::zero(); any other text must
                // parse as a key or is refused.
                material = profit->trimmed() == u"none" ? Guid::zero() : Guid::fromText(profit->trimmed());
                if (material.isNull()) {
                    ctx.err() << "--profit-material: not a key: " << *profit << Qt::endl;
                    return 1;
                }
            }
            if (printers) {
                // Exactly three comma-separated whole numbers are needed: "1,2" fails on the count
                // of parts, and "1,x,3" fails because only two values parse.
                const QStringList parts = printers->split(u',');
                QList<int> values;
                for (const QString& p : parts)
                    if (const std::optional<int> v = parseWholeNumber(p.trimmed())) values << *v;
                if (parts.size() != 3 || values.size() != 3) {
                    ctx.err() << "--printers: three whole numbers P1,P2,P3" << Qt::endl;
                    return 1;
                }
                s.printers = {values[0], values[1], values[2]};
            }
            saveRestaurantSettings(*db, ctx.home(), tablesText, material, s.printers);
            // The settings are read again after saving, so the JSON shows what was stored rather
            // than what was typed.
            s = readRestaurantSettings(*db, ctx.home());
        }
        // The JSON is built by string formatting, with the key in quotes and the counts and
        // printers as bare numbers.
        ctx.out() << QStringLiteral("{\"tables\": %1, \"profitMaterial\": \"%2\", \"printers\": [%3, %4, %5]}")
                         .arg(s.tables)
                         .arg(s.profitMaterial.text())
                         .arg(s.printers.first)
                         .arg(s.printers.second)
                         .arg(s.printers.third)
                  << Qt::endl;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    } catch (const DbError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

const Command kCommands[] = {
    {"restaurant tables", "[--home DIR]", "the table map as CSV: table,open,billguid,num", restaurantTables},
    {"restaurant close-table", "K [--home DIR]", "close every open bill of table K and print how many",
     restaurantCloseTable},
    {"restaurant post", "[--user NAME] [--home DIR]",
     "post the closed and take-away bills into one sales invoice and print its key", restaurantPost},
    {"restaurant settings", "[--tables N] [--profit-material GUID|none] [--printers P1,P2,P3] [--home DIR]",
     "save what is given of the restaurant's settings and print them as JSON", restaurantSettings},
    {"quickmenu list", "[--group G] [--home DIR]", "the quick-menu buttons as CSV: guid,group,num,bname,caption,matguid",
     quickMenuList},
    {"quickmenu add", "--group G --material GUID [--caption TEXT] [--home DIR]",
     "add a quick-menu button (group 1..15, or -1 the invoice window's quick access) and print its key", quickMenuAdd},
    {"quickmenu delete", "GUID [--home DIR]", "delete one quick-menu button", quickMenuDelete},
};

}  // namespace

std::span<const Command> restaurantCommands() { return kCommands; }

// A non-blank "guid" in the JSON names an existing bill to update and must load, or the save is
// refused. Without one, a new bill is built with no stored bill behind it. On success, the saved
// bill's key is printed.
int saveFoodBill(CliContext& ctx, Database& db, const QJsonObject& json) {
    try {
        FoodBills bills(db);
        std::optional<LoadedFoodBill> stored;
        if (const QString guid = json.value(QStringLiteral("guid")).toString(); !guid.trimmed().isEmpty()) {
            stored = bills.load(Guid::fromText(guid));
            if (!stored) {
                ctx.err() << tr("لا توجد فاتورة بالمفتاح %1").arg(guid) << Qt::endl;
                return 1;
            }
        }
        ctx.out() << bills.save(foodBillFromJson(json, stored, bills)).guid.text() << Qt::endl;
        return 0;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
    } catch (const DbError& e) {
        ctx.err() << tr("حدث خطأ في حفظ الفاتورة") << '\n' << e.message() << Qt::endl;
    }
    // Reached only after an error has been caught and printed, so every failure gives 1.
    return 1;
}

// Gives no value, and prints nothing, when no food bill has this key. Otherwise, it prints the
// bill as indented JSON, flushes it, and gives 0.
std::optional<int> showFoodBill(CliContext& ctx, Database& db, const Guid& guid) {
    const std::optional<LoadedFoodBill> bill = FoodBills(db).load(guid);
    if (!bill) return std::nullopt;
    ctx.out() << QString::fromUtf8(QJsonDocument(foodBillToJson(*bill)).toJson(QJsonDocument::Indented));
    ctx.out().flush();
    return 0;
}

// print foodbill GUID --copy customer|kitchen
std::optional<print::Report> foodBillPrint(CliContext& ctx, Database& db) {
    // Without --copy, the customer copy is printed.
    const std::optional<QString> copyName = ctx.takeOption(QStringLiteral("copy"));
    if (ctx.args().isEmpty()) {
        ctx.err() << "the bill's key is required" << Qt::endl;
        return std::nullopt;
    }
    const QString key = ctx.args().takeFirst();
    if (!ctx.noArgumentsLeft()) return std::nullopt;
    FoodBillCopy copy = FoodBillCopy::Customer;
    // Only the exact words kitchen and customer are accepted; any other word is refused with the
    // list of choices.
    if (copyName && *copyName == u"kitchen") copy = FoodBillCopy::Kitchen;
    else if (copyName && *copyName != u"customer") {
        ctx.err() << "unknown copy: " << *copyName << " (customer, kitchen)" << Qt::endl;
        return std::nullopt;
    }
    // foodBillReport gives nothing for an unknown key, and the message is printed here before
    // returning.
    std::optional<print::Report> report = foodBillReport(db, Guid::fromText(key), copy);
    if (!report) ctx.err() << tr("لا توجد فاتورة بالمفتاح %1").arg(key) << Qt::endl;
    return report;
}

namespace {

// --from D --to D, both required.
bool takePeriod(CliContext& ctx, std::optional<QDate>& from, std::optional<QDate>& to) {
    if (!takeDateOption(ctx, QStringLiteral("from"), from) || !takeDateOption(ctx, QStringLiteral("to"), to))
        return false;
    if (!from || !to) {
        ctx.err() << "--from and --to are required" << Qt::endl;
        return false;
    }
    return true;
}

}  // namespace

// report food-amounts --from D --to D [--material GUID]
std::optional<ReportOutput> foodAmountsTable(CliContext& ctx, Database& db) {
    std::optional<QDate> from, to;
    if (!takePeriod(ctx, from, to)) return std::nullopt;
    const std::optional<QString> materialText = ctx.takeOption(QStringLiteral("material"));
    if (!ctx.noArgumentsLeft()) return std::nullopt;
    // When --material is absent, a default-constructed Guid is passed on to foodAmounts.
    Guid material;
    if (materialText) {
        material = Guid::fromText(*materialText);
        if (material.isNull()) {
            ctx.err() << "--material: not a key: " << *materialText << Qt::endl;
            return std::nullopt;
        }
    }
    const FoodAmountsData data = foodAmounts(db, *from, *to, material);
    // An empty result is thrown as a UserError, which writeReport catches: exit code 1 and no file
    // written.
    if (data.rows.isEmpty()) throw UserError(food_report_text::noResults());
    ReportOutput out;
    out.header = QStringList{QStringLiteral("matguid"), QStringLiteral("matname"), QStringLiteral("amount")};
    for (const FoodAmountRow& r : data.rows) out.rows << QStringList{r.material.text(), r.name, csvNumber(r.amount)};
    // Only the amount column is written as a number in the workbook.
    out.numberColumns = {2};
    out.printed = foodAmountsPrint(data);
    return out;
}

// report food-bills --from D --to D: one row per bill line.
std::optional<ReportOutput> foodBillsTable(CliContext& ctx, Database& db) {
    std::optional<QDate> from, to;
    if (!takePeriod(ctx, from, to)) return std::nullopt;
    if (!ctx.noArgumentsLeft()) return std::nullopt;
    const FoodBillsData data = foodBillsReport(db, *from, *to);
    if (data.bills.isEmpty()) throw UserError(food_report_text::noBills());
    ReportOutput out;
    out.header = QStringList{QStringLiteral("guid"),    QStringLiteral("num"),    QStringLiteral("bdate"),
                             QStringLiteral("cname"),   QStringLiteral("numtable"), QStringLiteral("disamount"),
                             QStringLiteral("net"),     QStringLiteral("serial"), QStringLiteral("matname"),
                             QStringLiteral("amount"),  QStringLiteral("price"),  QStringLiteral("total")};
    // Each bill line becomes one row, with the bill's seven fields repeated in front of the line's
    // five.
    for (const FoodReportBill& b : data.bills) {
        const QStringList bill{b.guid.text(), QString::number(b.num), csvDate(b.date), b.customerName,
                               QString::number(b.table), csvNumber(b.discount), csvNumber(b.net)};
        // A bill with no lines still gets one row, padded with five empty cells so it keeps the
        // twelve columns of the header.
        if (b.lines.isEmpty()) out.rows << bill + QStringList{QString(), QString(), QString(), QString(), QString()};
        for (const FoodReportLine& l : b.lines)
            out.rows << bill + QStringList{QString::number(l.serial), l.name, csvNumber(l.amount),
                                           csvNumber(l.price), csvNumber(l.total())};
    }
    // These are the numeric columns by index: num, numtable, disamount, net, serial, amount, price
    // and total.
    out.numberColumns = {1, 4, 5, 6, 7, 9, 10, 11};
    out.printed = foodBillsPrint(data);
    return out;
}

}  // namespace tavrix::cli
