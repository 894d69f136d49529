#pragma once

// Makes the database refuse chosen writes, to prove that a unit of work that fails
// part way leaves nothing behind.
#include "core/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <initializer_list>

namespace tavrix::test {

// Inserts and updates of `table` whose new row meets `condition` (SQL over NEW) fail.
inline void addFailureTrigger(Database& db, const QString& table, const QString& condition) {
    if (db.engine() == Engine::Sqlite) {
        db.execDirect(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT ON %1 WHEN %2 "
                                     "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                          .arg(table, condition));
        db.execDirect(QStringLiteral("CREATE TRIGGER fail_%1_u BEFORE UPDATE ON %1 WHEN %2 "
                                     "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                          .arg(table, condition));
    } else {
        db.execDirect(QStringLiteral("CREATE FUNCTION fail_%1() RETURNS trigger AS $$ BEGIN "
                                     "IF %2 THEN RAISE EXCEPTION 'injected failure'; END IF; "
                                     "RETURN NEW; END $$ LANGUAGE plpgsql")
                          .arg(table, condition));
        db.execDirect(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT OR UPDATE ON %1 "
                                     "FOR EACH ROW EXECUTE FUNCTION fail_%1()")
                          .arg(table));
    }
}

// Every row the queries return, as sorted text: equal before and after a failed unit of
// work when it left nothing behind.
inline QStringList tableRows(Database& db, std::initializer_list<QString> queries) {
    QStringList rows;
    for (const QString& sql : queries) {
        QSqlQuery q = db.exec(sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
            rows << cells.join(u'|');
        }
    }
    rows.sort();
    return rows;
}

}  // namespace tavrix::test
