#pragma once

#include "core/Options.h"

#include <QMap>
#include <QString>

#include <functional>

namespace tavrix::safety {

// PostgreSQL's own dump and restore programs, started without a shell; the password
// reaches them only through the child's environment.

// Dumps the catalog as a custom-format archive, as of the exported snapshot (held by
// a transaction that stays open until the dump ends). Throws DbError with the
// program's own words when it fails.
void pgDump(const ConnectionSettings& settings, const QString& catalog, const QString& snapshot,
            const QString& archivePath);

// Reads the whole archive back (pg_restore to a stream) and counts the rows of every
// table's data; throws DbError when the archive cannot be read to its end.
// `progress` gets the rows read so far now and then.
QMap<QString, qint64> archiveRowCounts(const QString& archivePath,
                                       const std::function<void(qint64)>& progress = {});

// Restores the archive into an empty catalog in one transaction that stops at the
// first error. Throws DbError.
void pgRestore(const ConnectionSettings& settings, const QString& catalog, const QString& archivePath);

}  // namespace tavrix::safety
