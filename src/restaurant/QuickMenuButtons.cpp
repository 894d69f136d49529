/*
 * Reads, adds and deletes quick-menu buttons in Food_Buttun_Table. Both listings go through one
 * reader that appends a filter and order to a fixed column list. Add and remove each run in a
 * write transaction that first takes the food-bill lock, so button numbers are drawn by one writer
 * at a time. Add checks the group, the material and the caption's length before the transaction,
 * then looks the material up again inside it.
 */
#include "restaurant/QuickMenuButtons.h"

#include "core/Database.h"
#include "core/InputLimits.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "restaurant/FoodBills.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>

namespace tavrix::restaurant {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("QuickMenu", text); }
}  // namespace

QString noMaterialText() { return tr("ادخل اسم المادة"); }
QString buttonDeletedText() { return tr("تم حذف الزر"); }

// The caller's text is appended straight after the table name, so it must start with a clause such
// as "WHERE" or "ORDER BY". SenderForm is trimmed and read as a number, so text that is not a
// number gives group 0.
QList<QuickButton> QuickMenuButtons::read(const QString& where, const QVariantList& params) {
    QList<QuickButton> buttons;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, SenderForm, num, BName, BCaption, mattguid "
                                           "FROM Food_Buttun_Table ") +
                                where,
                            params);
    while (q.next()) {
        QuickButton b;
        b.guid = Guid::fromText(q.value(0).toString());
        b.group = q.value(1).toString().trimmed().toInt();
        b.num = q.value(2).toInt();
        b.name = q.value(3).toString().trimmed();
        b.caption = q.value(4).toString().trimmed();
        b.material = Guid::fromText(q.value(5).toString());
        buttons.append(b);
    }
    return buttons;
}

QList<QuickButton> QuickMenuButtons::group(int group) {
    // SenderForm holds the group as text.
    return read(QStringLiteral("WHERE SenderForm = ? ORDER BY num"), {QString::number(group)});
}

QList<QuickButton> QuickMenuButtons::all() {
    QList<QuickButton> buttons = read(QStringLiteral("ORDER BY num"), {});
    // The sort is stable, so the query's num order is kept within each group; e.g. num 1 in group
    // 3, num 2 in group -1 and num 3 in group 3 come out as 2, 1, 3.
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const QuickButton& a, const QuickButton& b) { return a.group < b.group; });
    return buttons;
}

QuickButton QuickMenuButtons::add(int group, const Guid& material, const QString& caption) {
    if (!validGroup(group)) throw UserError(tr("لا توجد مجموعة ازرار برقم %1").arg(group));
    if (material.isNone()) throw UserError(noMaterialText());
    checkText(caption, 200, tr("اسم الزر"));
    return writeTransaction(m_db, [&] {
        lockFoodBills(m_db);
        QSqlQuery m = m_db.exec(QStringLiteral("SELECT matname FROM mat00 WHERE guid = ?"), {material});
        if (!m.next()) throw UserError(noMaterialText());
        QuickButton b;
        b.group = group;
        b.material = material;
        // A blank caption takes the material's trimmed name; e.g. "  " becomes the name read from
        // mat00.
        b.caption = caption.trimmed().isEmpty() ? m.value(0).toString().trimmed() : caption.trimmed();
        m.finish();
        // The number is drawn under the lock, so two writers cannot take the same number; num 12
        // gives the name "B12".
        b.num = m_db.nextNumber(QStringLiteral("Food_Buttun_Table"), QStringLiteral("num"));
        b.name = QStringLiteral("B") + QString::number(b.num);
        QSqlQuery q = m_db.exec(QStringLiteral("INSERT INTO Food_Buttun_Table(BCaption, mattguid, BName, SenderForm, num) "
                                               "VALUES(?, ?, ?, ?, ?) RETURNING guid"),
                                {b.caption, material, b.name, QString::number(group), b.num});
        q.next();
        b.guid = Guid::fromText(q.value(0).toString());
        return b;
    });
}

bool QuickMenuButtons::remove(const Guid& button) {
    // A none key gives false without opening a transaction.
    if (button.isNone()) return false;
    return writeTransaction(m_db, [&] {
        lockFoodBills(m_db);
        QSqlQuery q = m_db.exec(QStringLiteral("DELETE FROM Food_Buttun_Table WHERE guid = ? RETURNING guid"), {button});
        // A row is returned only when one was deleted, so false means the button was not there.
        return q.next();
    });
}

}  // namespace tavrix::restaurant
