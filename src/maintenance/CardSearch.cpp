/*
 * Turns the search window's boxes into a CardFilter, turns a filter into a bound SQL condition,
 * and runs that condition against the card table. It also offers a quick prefix search over
 * customer name or mobile. filter only validates and copies the ticked boxes. listOf is where a
 * filter becomes SQL; its CardList feeds both find and CardStore's walk through cards.
 */
#include "maintenance/CardSearch.h"

#include "catalogue/Lookups.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "core/UserError.h"
#include "maintenance/OpenCards.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <cmath>

namespace tavrix {

namespace search_messages {
namespace {
QString tr(const char* s) { return QCoreApplication::translate("CardSearch", s); }
}  // namespace
QString noCustomer() { return tr("ادخل اسم الزبون"); }
QString noModel() { return tr("ادخل نوع القطعة"); }
QString noNumber() { return tr("ادخل رقم البطاقة"); }
}  // namespace search_messages

CardFilter CardSearch::filter(const CardSearchBoxes& b) {
    using namespace search_messages;
    // Checks run in the boxes' order, so when several boxes are incomplete only the first one's
    // message is shown.
    if (b.byCustomer && b.customer.isNone()) throw UserError(noCustomer());
    if (b.byModel && b.model.isNone()) throw UserError(noModel());
    std::optional<int> number;
    if (b.byNumber) {
        // The field takes digits and "."; a number that is not whole names no card.
        const auto typed = b.number.trimmed().isEmpty() ? std::nullopt : parseNumber(b.number.trimmed());
        // "12" gives 12, while "12.5" or an empty field is refused. The 2e9 bound keeps the int
        // conversion in range.
        if (!typed || *typed != std::floor(*typed) || std::abs(*typed) > 2e9) throw UserError(noNumber());
        number = int(*typed);
    }
    CardFilter f;
    // An unticked box sets no condition even when it still holds a value, so leftovers from an
    // earlier search are ignored.
    if (b.byCustomer) f.customer = b.customer;
    if (b.byState) f.state = b.state;
    if (b.byDates) {
        f.from = b.from;
        f.to = b.to;
    }
    if (b.byModel) f.model = b.model;
    f.number = number;
    return f;
}

CardList CardSearch::listOf(const CardFilter& f) {
    // Fixed conditions joined by "and"; the values are bound.
    QStringList where;
    CardList list;
    // Each condition and its value are appended together, which keeps the placeholders and the
    // params in the same order.
    auto add = [&](const char* condition, const QVariant& value) {
        where << QLatin1String(condition);
        list.params << value;
    };
    if (f.card) add("guid = ?", *f.card);
    if (f.invoice) add("guidBill = ?", *f.invoice);
    if (f.customer) add("GuidCoustomer = ?", *f.customer);
    if (f.state) add("WorkStat = ?", *f.state);
    if (f.from) add("fdate >= ?", *f.from);
    if (f.to) add("fdate <= ?", *f.to);
    if (f.model) add("MatGuid = ?", *f.model);
    if (f.number) add("Num = ?", *f.number);
    // With no condition the text is "1 = 1", so callers can always put the where text after WHERE.
    list.where = where.isEmpty() ? QStringLiteral("1 = 1") : where.join(QStringLiteral(" AND "));
    return list;
}

QList<FoundCard> CardSearch::find(const CardFilter& filter) {
    const CardList list = listOf(filter);
    // Ordering by guid after Num keeps the order stable when two cards share a number.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Num, guid, GuidCoustomer, FromDate, fdate, WorkStat FROM Conserving00 "
                                           "WHERE ") +
                                list.where + QStringLiteral(" ORDER BY Num, guid"),
                            list.params);
    QList<FoundCard> cards;
    while (q.next())
        cards << FoundCard{q.value(0).toInt(), Guid::fromText(q.value(1).toString()),
                           Guid::fromText(q.value(2).toString()), dateOfColumn(q.value(3)), dateOfColumn(q.value(4)),
                           q.value(5).toInt()};
    return cards;
}

QList<QuickHit> CardSearch::byName(const QString& text) { return quick(QStringLiteral("cu.cname"), text); }
QList<QuickHit> CardSearch::byMobile(const QString& text) { return quick(QStringLiteral("cu.mob"), text); }

// column is one of two fixed names supplied by byName and byMobile; only the typed text is bound,
// as a prefix pattern. The inner join leaves out customers with no cards. The left joins keep
// cards with no device or problem row, and those fields come back empty.
QList<QuickHit> CardSearch::quick(const QString& column, const QString& text) {
    // One statement: the cards of the customers found, with the device's name and the
    // fault's short text joined in.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT c.guid, cu.cname, cu.mob, dv.cname, pr.NotesS, c.WorkStat FROM Customer00 cu "
                       "JOIN Conserving00 c ON c.GuidCoustomer = cu.guid "
                       "LEFT JOIN Category00 dv ON dv.guid = c.devguid "
                       "LEFT JOIN Problem00 pr ON pr.guid = c.GuidProblem WHERE %1 LIKE ? "
                       "ORDER BY c.Num, c.guid LIMIT %2")
            .arg(column)
            .arg(kQuickLimit),
        {catalogue::prefixPattern(text)});
    QList<QuickHit> hits;
    while (q.next())
        hits << QuickHit{Guid::fromText(q.value(0).toString()), q.value(1).toString().trimmed(),
                         q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                         q.value(4).toString().trimmed(), cardStateText(q.value(5).toInt())};
    return hits;
}

}  // namespace tavrix
