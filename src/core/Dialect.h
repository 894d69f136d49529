#pragma once

#include "core/Options.h"

#include <QString>

#include <memory>

namespace tavrix {

class DbError;

// Everything that differs between the embedded SQLite database and a PostgreSQL
// server. All other SQL of the program is shared text.
class Dialect {
public:
    virtual ~Dialect() = default;
    static std::unique_ptr<Dialect> create(Engine engine);

    virtual Engine engine() const = 0;
    virtual QString driverName() const = 0;

    // Replaces the column-type tokens of the schema sources (${GUID_KEY}, ${GUID_NEW},
    // ${GUID}, ${TEXT}, ${INT}, ${FLOAT}, ${RATE}, ${DATE}, ${DATETIME}) with this engine's
    // types. ${RATE} is a number that is 1 when not given (an exchange rate).
    QString expandSchema(QString sql) const;

    // The statement that opens a write transaction. SQLite takes the write lock at
    // once, so that two writers queue on the busy timeout instead of failing later.
    virtual QString beginWrite() const = 0;
    // Statements run once in the schema transaction before the boot script.
    virtual QStringList schemaPrelude() const = 0;
    // A statement that takes a named lock held until the current write transaction
    // ends, with two integer parameters naming it (a class and a key). Empty where
    // the write transaction already serialises every writer (SQLite).
    virtual QString transactionLock() const = 0;
    // A failure that a fresh attempt of the whole transaction may get past.
    virtual bool isRetryable(const DbError& error) const = 0;
    // The year of a date column as an integer expression.
    virtual QString yearOf(const QString& column) const = 0;

protected:
    virtual QString guidExpression() const = 0;
    virtual QString typeFor(QStringView token) const = 0;
};

}  // namespace tavrix
