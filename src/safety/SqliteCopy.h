#pragma once

#include <QString>

struct sqlite3;

namespace tavrix {
class Database;
}

namespace tavrix::safety {

// SQLite's online backup interface, used to copy a whole database in one step: the
// copy holds one state of the source, whatever other connections write meanwhile.

// The engine's own handle behind an open SQLite connection.
sqlite3* sqliteHandle(Database& db);

// Copies the database of `source` into a new file (rollback journal, so the file is
// whole by itself). Throws DbError.
void copyToFile(sqlite3* source, const QString& path);

// Replaces the whole content of the database open on `target` with that of `source`,
// as one write transaction of `target`: other connections see the old data or the new,
// never a mix. Throws DbError.
void copyOver(sqlite3* source, sqlite3* target);

}  // namespace tavrix::safety
