/*
 * Reads and saves the kinds of sundry expense (Sundres00) and the expenses themselves
 * (Sundres_Pay00). Each save first validates every row without touching the database. Then, inside
 * one write transaction, it reads and locks the stored rows it may update, takes the numbering
 * lock for its table, reads the largest snum and numbers new rows after it. Saved rows are checked
 * against their stored copy, so a row that vanished, or, for expenses, changed since it was shown,
 * refuses the whole save. Lists of keys are queried in IN lists of at most kChunk placeholders.
 */
#include "accounts/SundryStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <QSqlQuery>

#include "core/Database.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "core/Users.h"

namespace tavrix {

namespace sundry_messages {
namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("Sundries", text);
}
}  // namespace
QString kindsNotAllowed() {
    return tr("لا تملك صلاحية إضافة النثريات");
}
QString expensesNotAllowed() {
    return tr("لا تملك صلاحية المصاريف النثرية");
}
QString kindNameMissing(int row) {
    return tr("اسم النثرية في السطر %1 فارغ: ادخل الاسم. لم يحفظ أي تعديل").arg(row);
}
QString kindGone(int row) {
    return tr("النثرية في السطر %1 لم تعد موجودة: اعرض النثريات من جديد. لم يحفظ أي تعديل")
        .arg(row);
}
QString kindMissing(int row) {
    return tr("السطر %1: اختر اسم النثرية من القائمة (اكتب بداية الاسم ثم اضغط Enter). لم يحفظ "
              "أي تعديل")
        .arg(row);
}
QString unknownKind(int row) {
    return tr("النثرية المختارة في السطر %1 غير موجودة. لم يحفظ أي تعديل").arg(row);
}
QString amountNotNumber(int row) {
    return tr("القيمة في السطر %1 ليست رقماً: ادخل أرقاماً ونقطة عشرية واحدة فقط. لم يحفظ أي تعديل")
        .arg(row);
}
QString changedElsewhere(int row) {
    return tr("المصروف في السطر %1 عدل أو حذف من جهاز آخر بعد عرضه. لم يحفظ أي تعديل: اعرض "
              "المصاريف من جديد ثم عدل")
        .arg(row);
}
}  // namespace sundry_messages

namespace {

// The second key of the SundryNumbers lock, so kinds and expenses are numbered under separate
// locks.
enum SundrySequence { Kinds = 0, Expenses = 1 };

// The most keys put in one IN list; longer lists are split across several queries.
constexpr qsizetype kChunk = 500;

// Builds n comma-separated placeholders: marks(3) is "?,?,?". The callers' loops never call it
// with 0.
QString marks(qsizetype n) {
    QString s;
    for (qsizetype i = 0; i < n; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

// Locks the rows read (of the table `alias` names) until the unit of work ends; SQLite's
// write transaction already keeps other writers out.
QString forUpdate(Database& db, const QString& alias) {
    // On PostgreSQL, FOR UPDATE OF needs the table's alias as the query names it; any other engine
    // gets nothing appended.
    return db.engine() == Engine::Postgresql ? QStringLiteral(" FOR UPDATE OF ") + alias : QString();
}

// The LEFT JOIN keeps an expense whose kind row is missing; its null name becomes an empty
// kindName. The trailing space lets callers append WHERE or ORDER BY directly, and the column
// order is the one readExpense indexes.
const QString kExpenseColumns = QStringLiteral(
    "SELECT e.guid, e.snum, e.sguid, k.sname, e.amount, e.sdate, e.notes, e.userguid "
    "FROM Sundres_Pay00 e LEFT JOIN Sundres00 k ON k.guid = e.sguid ");

SundryExpense readExpense(const QSqlQuery& q) {
    SundryExpense e;
    e.guid = Guid::fromText(q.value(0).toString());
    e.snum = q.value(1).toInt();
    e.kind = Guid::fromText(q.value(2).toString());
    e.kindName = q.value(3).toString().trimmed();
    e.amount = q.value(4).toDouble();
    e.date = q.value(5).toDate();
    e.notes = q.value(6).toString().trimmed();
    e.user = Guid::fromText(q.value(7).toString());
    return e;
}

// The stored rows of the given keys, locked against other writers until the unit ends.
template <class Row>
QHash<Guid, Row> readLocked(Database& db, const QList<Guid>& keys, const QString& select,
                            const QString& alias, Row (*read)(const QSqlQuery&)) {
    // `select` must hold %1 where the placeholders go. Rows are keyed by their own guid, so a
    // requested key with no stored row is simply absent, and callers read that as gone. An empty
    // key list runs no query.
    QHash<Guid, Row> out;
    for (qsizetype from = 0; from < keys.size(); from += kChunk) {
        const QList<Guid> part = keys.mid(from, kChunk);
        QVariantList params;
        for (const Guid& g : part) params << g;
        // The lock clause follows the IN list, so each query locks only the rows of its own chunk.
        QSqlQuery q = db.exec(select.arg(marks(part.size())) + forUpdate(db, alias), params);
        while (q.next()) {
            Row r = read(q);
            out.insert(r.guid, r);
        }
    }
    return out;
}

// Columns are read by position: guid, snum, sname, as both kinds() and saveKinds select them.
SundryKind readKind(const QSqlQuery& q) {
    return {Guid::fromText(q.value(0).toString()), q.value(1).toInt(), q.value(2).toString().trimmed()};
}

// The table name is concatenated into the SQL, and callers pass only fixed names. An empty table
// gives 0, so the first new row is numbered 1.
int largestNumber(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(snum), 0) FROM ") + table).toInt();
}

}  // namespace

QList<SundryKind> SundryStore::kinds() {
    QList<SundryKind> out;
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT guid, snum, sname FROM Sundres00 ORDER BY snum, guid"));
    while (q.next()) out << readKind(q);
    return out;
}

int SundryStore::saveKinds(const QList<SundryKind>& rows, const User& user) {
    if (!user.permissions.has(Permission::SundryKinds))
        throw UserError(sundry_messages::kindsNotAllowed());
    // In this pass, every name is length-checked, but only saved rows must have one; a new row
    // with an empty name is skipped later.
    QList<Guid> saved;
    for (int i = 0; i < rows.size(); ++i) {
        const QString name = rows[i].name.trimmed();
        checkText(name, limits::kMaxNotesLength,
                  QCoreApplication::translate("Sundries", "اسم النثرية في السطر %1").arg(i + 1));
        if (!rows[i].guid.isNone()) {
            if (name.isEmpty()) throw UserError(sundry_messages::kindNameMissing(i + 1));
            saved << rows[i].guid;
        }
    }
    // The order inside the transaction is: lock the stored rows, take the numbering lock, then
    // read the largest number. Saves that take this numbering lock therefore cannot read the same
    // maximum.
    return writeTransaction(m_db, [&] {
        const QHash<Guid, SundryKind> stored =
            readLocked<SundryKind>(m_db, saved,
                                   QStringLiteral("SELECT guid, snum, sname FROM Sundres00 "
                                                  "WHERE guid IN (%1)"),
                                   QStringLiteral("Sundres00"), readKind);
        holdTransactionLock(m_db, LockClass::SundryNumbers, Kinds);
        int next = largestNumber(m_db, QStringLiteral("Sundres00"));
        int written = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const SundryKind& r = rows[i];
            const QString name = r.name.trimmed();
            if (!r.guid.isNone()) {
                const auto it = stored.constFind(r.guid);
                // A saved key missing from the stored rows was deleted since it was shown, and the
                // whole save is refused.
                if (it == stored.cend()) throw UserError(sundry_messages::kindGone(i + 1));
                // The typed name is compared with the stored name, not with what was shown; an
                // equal name is skipped and not counted.
                if (it->name == name) continue;
                m_db.exec(QStringLiteral("UPDATE Sundres00 SET sname = ? WHERE guid = ?"),
                          {name, r.guid});
                ++written;
            } else if (!name.isEmpty()) {
                // Numbers run on from the stored maximum: with a largest snum of 7, two new named
                // rows get 8 and 9. An unnamed new row uses no number.
                m_db.exec(QStringLiteral("INSERT INTO Sundres00(sname, snum) VALUES(?, ?)"),
                          {name, ++next});
                ++written;
            }
        }
        return written;
    });
}

QList<SundryExpense> SundryStore::expenses() {
    QList<SundryExpense> out;
    QSqlQuery q = m_db.exec(kExpenseColumns + QStringLiteral("ORDER BY e.snum, e.sdate, e.guid"));
    while (q.next()) out << readExpense(q);
    return out;
}

int SundryStore::saveExpenses(const QList<SundryExpenseRow>& rows, const User& user,
                              const QDate& today) {
    // Three phases: check and filter the rows, verify the kinds and stored rows under lock, then
    // insert or update.
    if (!user.permissions.has(Permission::SundryBills))
        throw UserError(sundry_messages::expensesNotAllowed());

    // What each row asks for, checked before anything is written.
    struct Wanted {
        int row = 0;
        const SundryExpenseRow* source = nullptr;
        double amount = 0;
        QDate date;
        QString notes;
    };
    QList<Wanted> wanted;
    QList<Guid> saved, kinds;
    for (int i = 0; i < rows.size(); ++i) {
        const SundryExpenseRow& r = rows[i];
        const int row = i + 1;
        const bool isNew = r.guid.isNone();
        // Only a new row with neither a kind nor a name is skipped; a saved row with no kind
        // picked goes on to kindMissing.
        if (isNew && r.kind.isNone() && r.name.trimmed().isEmpty()) continue;  // an empty row
        if (r.kind.isNone()) throw UserError(sundry_messages::kindMissing(row));
        const QString typed = r.amount.trimmed();
        // An empty amount stands for 0.0 without reaching parseNumber.
        const std::optional<double> amount = typed.isEmpty() ? 0.0 : parseNumber(typed);
        if (!amount) throw UserError(sundry_messages::amountNotNumber(row));
        checkNumber(NumberKind::Amount, *amount,
                    QCoreApplication::translate("Sundries", "القيمة في السطر %1").arg(row));
        const QString notes = r.notes.trimmed();
        checkText(notes, limits::kMaxNotesLength,
                  QCoreApplication::translate("Sundries", "الملاحظات في السطر %1").arg(row));
        // An invalid date is replaced by `today` here, so the comparisons below use the resolved
        // date.
        Wanted w{row, &r, *amount, r.date.isValid() ? r.date : today, notes};
        // A saved row is compared with what was shown on kind, amount, date and notes only. If all
        // four match, it is dropped before any database check: a shown amount of 40 retyped as
        // "40" writes nothing.
        if (!isNew && r.was) {
            // Shown and left as it was: nothing to write, nothing to check.
            const SundryExpense& was = *r.was;
            if (was.kind == r.kind && was.amount == w.amount && was.date == w.date &&
                was.notes == w.notes)
                continue;
        }
        // Only rows that will be written contribute keys; new rows add only their kind.
        if (!isNew) saved << r.guid;
        kinds << r.kind;
        wanted << w;
    }
    if (wanted.isEmpty()) return 0;

    return writeTransaction(m_db, [&] {
        const QHash<Guid, SundryExpense> stored = readLocked<SundryExpense>(
            m_db, saved, kExpenseColumns + QStringLiteral("WHERE e.guid IN (%1)"), QStringLiteral("e"),
            readExpense);
        QSet<Guid> knownKinds;
        {
            // The kinds are deduplicated with sort and unique, so each key is queried once; these
            // existence reads take no row lock.
            QList<Guid> distinct(kinds.begin(), kinds.end());
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            for (qsizetype from = 0; from < distinct.size(); from += kChunk) {
                const QList<Guid> part = distinct.mid(from, kChunk);
                QVariantList params;
                for (const Guid& g : part) params << g;
                QSqlQuery q = m_db.exec(
                    QStringLiteral("SELECT guid FROM Sundres00 WHERE guid IN (%1)").arg(marks(part.size())),
                    params);
                while (q.next()) knownKinds.insert(Guid::fromText(q.value(0).toString()));
            }
        }
        holdTransactionLock(m_db, LockClass::SundryNumbers, Expenses);
        int next = largestNumber(m_db, QStringLiteral("Sundres_Pay00"));
        int written = 0;
        for (const Wanted& w : wanted) {
            const SundryExpenseRow& r = *w.source;
            // Every wanted row, new or saved, needs its kind to exist at the time of writing.
            if (!knownKinds.contains(r.kind)) throw UserError(sundry_messages::unknownKind(w.row));
            if (r.guid.isNone()) {
                // With a largest stored snum of 12, the first new expense gets 13.
                m_db.exec(QStringLiteral("INSERT INTO Sundres_Pay00(sguid, snum, amount, sdate, "
                                         "notes, userguid) VALUES(?, ?, ?, ?, ?, ?)"),
                          {r.kind, ++next, w.amount, w.date, w.notes, user.guid});
                ++written;
                continue;
            }
            const auto it = stored.constFind(r.guid);
            // The stored row no longer exists, so the expense was deleted since it was shown.
            if (it == stored.cend()) throw UserError(sundry_messages::changedElsewhere(w.row));
            const SundryExpense& now = *it;
            // When the shown copy is known, the stored row must still match it on kind, amount,
            // date and notes. Without it, this check is skipped and only the comparison below
            // applies.
            if (r.was && !(now.kind == r.was->kind && now.amount == r.was->amount &&
                           now.date == r.was->date && now.notes == r.was->notes))
                throw UserError(sundry_messages::changedElsewhere(w.row));
            // The stored row already holds the wanted values, so it is skipped and not counted.
            if (now.kind == r.kind && now.amount == w.amount && now.date == w.date &&
                now.notes == w.notes)
                continue;
            // userguid is overwritten with the saving user's key.
            m_db.exec(QStringLiteral("UPDATE Sundres_Pay00 SET sguid = ?, amount = ?, sdate = ?, "
                                     "notes = ?, userguid = ? WHERE guid = ?"),
                      {r.kind, w.amount, w.date, w.notes, user.guid, r.guid});
            ++written;
        }
        return written;
    });
}

}  // namespace tavrix
