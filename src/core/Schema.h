#pragma once

#include <QString>
#include <QStringList>

namespace tavrix {

class Database;

// The schema: the boot script (Boot.sys, every table of the program, run at each
// start and harmless on an existing database) and the numbered migrations that
// change released tables, recorded in schema_migrations.
namespace schema {

// Reads Boot.sys and unscrambles it in memory; the file on disk is never rewritten.
// Throws std::runtime_error (with an Arabic message) when it is missing or unreadable.
QString loadBootScript(const QString& path);

// Splits a script into statements at semicolons outside quotes and comments.
QStringList splitStatements(const QString& script);

// Runs the boot script and every migration the database has not seen, inside the
// caller's transaction. Returns the schema version reached.
int apply(Database& db, const QString& bootScript);

// The highest migration this program knows.
int latestVersion();
// The version recorded in the database (0 when none).
int currentVersion(Database& db);

// The tables the program keeps, as the boot script names them.
QStringList tableNames(const QString& bootScript);

}  // namespace schema
}  // namespace tavrix
