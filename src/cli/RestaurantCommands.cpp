// restaurant tables / close-table, quickmenu list / add / delete, and the food bill's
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
#include "restaurant/QuickMenuButtons.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSet>

namespace tavrix::cli {

using namespace restaurant;

namespace {

QString tr(const char* text) { return QCoreApplication::translate("RestaurantCommands", text); }

QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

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
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    FoodBills bills(*db);
    const int n = bills.tableCount();
    const QList<OpenTable> open = bills.openTables();
    ctx.out() << "table,open,billguid,num" << Qt::endl;
    int next = 0;
    auto freeUpTo = [&](int last) {
        for (; next <= last; ++next)
            if (next >= 1) ctx.out() << next << ",0,," << Qt::endl;
    };
    for (const OpenTable& t : open) {
        freeUpTo(std::min(t.table - 1, n));
        next = std::max(next, t.table + 1);
        ctx.out() << t.table << ",1," << t.bill.text() << ',' << t.num << Qt::endl;
    }
    freeUpTo(n);
    return 0;
}

int restaurantCloseTable(CliContext& ctx) {
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli restaurant close-table K [--home DIR]" << Qt::endl;
        return 2;
    }
    const auto table = wholeArgument(ctx, ctx.args().takeFirst(), "K");
    if (!table) return 1;
    Database* db = ctx.database();
    if (!db) return 1;
    try {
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
    if (groupText && !(group = wholeArgument(ctx, *groupText, "--group"))) return 1;
    Database* db = ctx.database();
    if (!db) return 1;
    QuickMenuButtons buttons(*db);
    ctx.out() << "guid,group,num,bname,caption,matguid" << Qt::endl;
    for (const QuickButton& b : group ? buttons.group(*group) : buttons.all())
        ctx.out() << b.guid.text() << ',' << b.group << ',' << b.num << ',' << csvField(b.name) << ','
                  << csvField(b.caption) << ',' << b.material.text() << Qt::endl;
    return 0;
}

int quickMenuAdd(CliContext& ctx) {
    const std::optional<QString> groupText = ctx.takeOption(QStringLiteral("group"));
    const std::optional<QString> material = ctx.takeOption(QStringLiteral("material"));
    const std::optional<QString> caption = ctx.takeOption(QStringLiteral("caption"));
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
    if (!QuickMenuButtons(*db).remove(Guid::fromText(key))) {
        ctx.err() << tr("لا يوجد زر بالمفتاح %1").arg(key) << Qt::endl;
        return 1;
    }
    ctx.out() << buttonDeletedText() << Qt::endl;
    return 0;
}

const Command kCommands[] = {
    {"restaurant tables", "[--home DIR]", "the table map as CSV: table,open,billguid,num", restaurantTables},
    {"restaurant close-table", "K [--home DIR]", "close every open bill of table K and print how many",
     restaurantCloseTable},
    {"quickmenu list", "[--group G] [--home DIR]", "the quick-menu buttons as CSV: guid,group,num,bname,caption,matguid",
     quickMenuList},
    {"quickmenu add", "--group G --material GUID [--caption TEXT] [--home DIR]",
     "add a quick-menu button (group 1..15, or -1 the invoice window's quick access) and print its key", quickMenuAdd},
    {"quickmenu delete", "GUID [--home DIR]", "delete one quick-menu button", quickMenuDelete},
};

}  // namespace

std::span<const Command> restaurantCommands() { return kCommands; }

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
    return 1;
}

std::optional<int> showFoodBill(CliContext& ctx, Database& db, const Guid& guid) {
    const std::optional<LoadedFoodBill> bill = FoodBills(db).load(guid);
    if (!bill) return std::nullopt;
    ctx.out() << QString::fromUtf8(QJsonDocument(foodBillToJson(*bill)).toJson(QJsonDocument::Indented));
    ctx.out().flush();
    return 0;
}

// print foodbill GUID --copy customer|kitchen
std::optional<print::Report> foodBillPrint(CliContext& ctx, Database& db) {
    const std::optional<QString> copyName = ctx.takeOption(QStringLiteral("copy"));
    if (ctx.args().isEmpty()) {
        ctx.err() << "the bill's key is required" << Qt::endl;
        return std::nullopt;
    }
    const QString key = ctx.args().takeFirst();
    if (!ctx.noArgumentsLeft()) return std::nullopt;
    FoodBillCopy copy = FoodBillCopy::Customer;
    if (copyName && *copyName == u"kitchen") copy = FoodBillCopy::Kitchen;
    else if (copyName && *copyName != u"customer") {
        ctx.err() << "unknown copy: " << *copyName << " (customer, kitchen)" << Qt::endl;
        return std::nullopt;
    }
    std::optional<print::Report> report = foodBillReport(db, Guid::fromText(key), copy);
    if (!report) ctx.err() << tr("لا توجد فاتورة بالمفتاح %1").arg(key) << Qt::endl;
    return report;
}

}  // namespace tavrix::cli
