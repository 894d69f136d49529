/*
 * Saves a repair card's parts and works as the defaults of its fault, and its accessories as the
 * defaults of its device, then reads those defaults back. save replaces each stored list whole
 * inside one write transaction. It reports in SavedDefaults which of the two sets it wrote. read
 * returns the lists for a fault and a device, ordered by row number and then by key.
 */
#include "maintenance/FaultDefaults.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/UserError.h"
#include "core/InputLimits.h"
#include "core/Transaction.h"
#include "maintenance/CardStore.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tavrix {

namespace {
// A line's row number: as the grid gave it, else its place in the list.
int rowOf(int num, qsizetype index) { return num > 0 ? num : int(index) + 1; }
}  // namespace

QString FaultDefaults::noFault() {
    return QCoreApplication::translate("FaultDefaults", "ادخل العطل ليتم حفظ اعداداته الافتراضية");
}

QString FaultDefaults::saveQuestion() {
    return QCoreApplication::translate("FaultDefaults", "هل تريد حفظ الاعدادات الحالية كاعدادات افتراضية");
}

// The accessory names are checked before the transaction opens, so a failing check comes before
// any write.
SavedDefaults FaultDefaults::save(const CardDraft& card) {
    for (const CardAccessory& a : card.accessories)
        checkText(a.name.trimmed(), limits::kMaxNotesLength,
                  QCoreApplication::translate("FaultDefaults", "ملحقات الجهاز"));
    // A database failure anywhere inside the transaction reaches the user as the card's
    // save-failed message.
    try {
    return writeTransaction(m_db, [&] {
        SavedDefaults saved;
        // A key whose row has gone counts as none.
        const bool fault = !card.problem.isNone() &&
                           m_db.exec(QStringLiteral("SELECT 1 FROM Problem00 WHERE guid = ?"), {card.problem}).next();
        // Part and work defaults are written only when the fault key is set and its Problem00 row
        // still exists; saved.fault tells the caller that they were.
        if (fault) {
            // Delete-then-insert replaces the whole list, so a card with no parts clears the
            // fault's part defaults.
            m_db.exec(QStringLiteral("DELETE FROM ConstConsPart00 WHERE ProblemGuid = ?"), {card.problem});
            // The INSERT selects from mat00, so a material key with no row inserts nothing and is
            // skipped without error. The row number comes from rowOf: a line with num 0 at index 2
            // is stored as 3, while a line with num 5 keeps 5.
            for (qsizetype i = 0; i < card.parts.size(); ++i)
                if (const CardPartLine& p = card.parts[i]; !p.material.isNone())
                    m_db.exec(QStringLiteral("INSERT INTO ConstConsPart00(ProblemGuid, matguid, num) "
                                             "SELECT ?, guid, ? FROM mat00 WHERE guid = ?"),
                              {card.problem, rowOf(p.num, i), p.material});
            m_db.exec(QStringLiteral("DELETE FROM ConstConsWork00 WHERE ProblemGuid = ?"), {card.problem});
            // Works follow the same pattern as parts: a work key missing from Work_Table00 adds no
            // row.
            for (qsizetype i = 0; i < card.works.size(); ++i)
                if (const CardWorkLine& w = card.works[i]; !w.work.isNone())
                    m_db.exec(QStringLiteral("INSERT INTO ConstConsWork00(ProblemGuid, workGuid, num) "
                                             "SELECT ?, guid, ? FROM Work_Table00 WHERE guid = ?"),
                              {card.problem, rowOf(w.num, i), w.work});
            saved.fault = true;
        }
        // Unlike the fault, the device key is not checked against a table before its accessory
        // defaults are replaced.
        if (!card.device.isNone()) {
            m_db.exec(QStringLiteral("DELETE FROM ConstConsAdditional00 WHERE MatGuid = ?"), {card.device});
            // Blank or whitespace-only names are skipped, but a kept line still has its row number
            // taken from num or its position.
            for (qsizetype i = 0; i < card.accessories.size(); ++i)
                if (const CardAccessory& a = card.accessories[i]; !a.name.trimmed().isEmpty())
                    m_db.exec(QStringLiteral("INSERT INTO ConstConsAdditional00(MatGuid, NameAdditional, num) "
                                             "VALUES(?, ?, ?)"),
                              {card.device, a.name.trimmed(), rowOf(a.num, i)});
            saved.accessories = true;
        }
        return saved;
    });
    } catch (const DbError&) {
        throw UserError(card_messages::saveFailed());
    }
}

// A none key leaves its lists empty, so a caller may pass only a fault or only a device.
FaultDefaultSet FaultDefaults::read(const Guid& fault, const Guid& device) {
    FaultDefaultSet set;
    if (!fault.isNone()) {
        // The LEFT JOIN keeps a default whose material row has gone; its name then reads as empty.
        QSqlQuery p = m_db.exec(QStringLiteral("SELECT d.guid, d.num, d.matguid, m.matname FROM ConstConsPart00 d "
                                               "LEFT JOIN mat00 m ON m.guid = d.matguid WHERE d.ProblemGuid = ? "
                                               "ORDER BY d.num, d.guid"),
                                {fault});
        while (p.next())
            set.parts << DefaultPart{Guid::fromText(p.value(0).toString()), p.value(1).toInt(),
                                     Guid::fromText(p.value(2).toString()), p.value(3).toString().trimmed()};
        QSqlQuery w = m_db.exec(QStringLiteral("SELECT d.guid, d.num, d.workGuid, k.wname FROM ConstConsWork00 d "
                                               "LEFT JOIN Work_Table00 k ON k.guid = d.workGuid "
                                               "WHERE d.ProblemGuid = ? ORDER BY d.num, d.guid"),
                                {fault});
        while (w.next())
            set.works << DefaultWork{Guid::fromText(w.value(0).toString()), w.value(1).toInt(),
                                     Guid::fromText(w.value(2).toString()), w.value(3).toString().trimmed()};
    }
    if (!device.isNone()) {
        QSqlQuery a = m_db.exec(QStringLiteral("SELECT num, NameAdditional FROM ConstConsAdditional00 "
                                               "WHERE MatGuid = ? ORDER BY num, guid"),
                                {device});
        while (a.next()) set.accessories << DefaultAccessory{a.value(0).toInt(), a.value(1).toString().trimmed()};
    }
    return set;
}

}  // namespace tavrix
