/*
 * Tests schema::splitStatements, which splits a script into statements on semicolons outside
 * quotes, comments, dollar-quoted bodies and BEGIN ... END blocks, and drops the semicolons and
 * blank text between them. It also tests schema::tableNames, which lists the tables that a script
 * creates, in order.
 */
#include "core/Schema.h"

#include <QTest>

using namespace tavrix;

class TestSchemaScript : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitting_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("plain") << "CREATE TABLE a (x INT);\n\nCREATE TABLE b (y INT);"
                               << QStringList{"CREATE TABLE a (x INT)", "CREATE TABLE b (y INT)"};
        // The comment line is dropped whole, even though it has a semicolon, and the semicolon
        // inside quotes does not end the insert.
        QTest::newRow("quotes and comments")
            << "-- a comment; with a semicolon\nINSERT INTO a VALUES ('x;y');\n"
            << QStringList{"INSERT INTO a VALUES ('x;y')"};
        // Semicolons between the $$ marks belong to the function body.
        QTest::newRow("dollar-quoted body")
            << "CREATE FUNCTION f() RETURNS void AS $$ BEGIN PERFORM 1; END $$ LANGUAGE plpgsql;\nSELECT 1;"
            << QStringList{"CREATE FUNCTION f() RETURNS void AS $$ BEGIN PERFORM 1; END $$ LANGUAGE plpgsql",
                           "SELECT 1"};
        // Inside BEGIN ... END the CASE's own END must not close the block, so both inner
        // statements stay in the first trigger; the second trigger has no body and ends at its
        // semicolon.
        QTest::newRow("trigger body with CASE")
            << "CREATE TRIGGER t AFTER INSERT ON a\nBEGIN\n  UPDATE b SET y = CASE WHEN NEW.x = 1 THEN 1 ELSE 0 END;\n"
               "  DELETE FROM c;\nEND;\nCREATE TRIGGER u AFTER DELETE ON a EXECUTE FUNCTION f();"
            << QStringList{"CREATE TRIGGER t AFTER INSERT ON a\nBEGIN\n  UPDATE b SET y = CASE WHEN NEW.x = 1 "
                           "THEN 1 ELSE 0 END;\n  DELETE FROM c;\nEND",
                           "CREATE TRIGGER u AFTER DELETE ON a EXECUTE FUNCTION f()"};
    }
    void splitting() {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(schema::splitStatements(script), statements);
    }

    // Lower-case create table is found too, and the ${GUID_KEY} placeholder in a column type does
    // not stop the name being read.
    void tableNamesOfTheBootScript() {
        const QStringList names = schema::tableNames(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS mat00 (guid ${GUID_KEY});\ncreate table if not exists Au00 (x INT);"));
        QCOMPARE(names, (QStringList{QStringLiteral("mat00"), QStringLiteral("Au00")}));
    }
};

QTEST_GUILESS_MAIN(TestSchemaScript)
#include "tst_schemascript.moc"
