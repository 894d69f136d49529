/*
 * Lists the repair cards not yet delivered, with WorkStat 3 always left out, and narrows them to
 * one state or one receipt date when the filter holds one. One statement joins in the customer's
 * name, and the rows come by receipt date, then number. cardStateText then labels each card's
 * state.
 */
#include "maintenance/OpenCards.h"

#include "core/Database.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tavrix {

QString cardStateText(int workStat) {
    switch (workStat) {
        case int(CardState::Finished): return QCoreApplication::translate("OpenCards", "منتهي");
        case int(CardState::UnderRepair):
            return QCoreApplication::translate("OpenCards", "قيد الصيانة");
        case int(CardState::Waiting): return QCoreApplication::translate("OpenCards", "انتظار");
        case int(CardState::Delivered): return QCoreApplication::translate("OpenCards", "مسلم");
        default: return {};
    }
}

QList<OpenCard> OpenCards::list(const OpenCardFilter& filter) {
    // One statement with the customer's name joined in; state and date are bound.
    QString sql = QStringLiteral(
        "SELECT c.guid, c.Num, c.FromDate, c.WorkStat, cu.cname FROM Conserving00 c "
        "LEFT JOIN Customer00 cu ON cu.guid = c.GuidCoustomer WHERE c.WorkStat <> 3");
    // Each value is appended together with its own ? mark, so the parameters stay in the marks'
    // order.
    QVariantList params;
    if (filter.state) {
        sql += QStringLiteral(" AND c.WorkStat = ?");
        // A Delivered filter meets the fixed WorkStat <> 3 clause and yields an empty list.
        params << int(*filter.state);
    }
    if (filter.fromDate) {
        sql += QStringLiteral(" AND c.FromDate = ?");
        params << *filter.fromDate;
    }
    sql += QStringLiteral(" ORDER BY c.FromDate, c.Num");
    QSqlQuery q = m_db.exec(sql, params);
    QList<OpenCard> cards;
    while (q.next()) {
        OpenCard card;
        card.guid = Guid::fromText(q.value(0).toString());
        card.num = q.value(1).toInt();
        card.fromDate = q.value(2).toDate();
        card.workStat = q.value(3).toInt();
        // A null cname from the left join is read as empty text.
        card.customerName = q.value(4).toString().trimmed();
        card.stateText = cardStateText(card.workStat);
        cards.append(card);
    }
    return cards;
}

}  // namespace tavrix
