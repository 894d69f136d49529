#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace tavrix {

// A database statement failed. Logic code lets it travel up to the one place that
// talks to the user (a window or the command line), after the transaction guard
// on the way has rolled the unit of work back.
class DbError : public std::runtime_error {
public:
    DbError(const QSqlError& error, QString statement = {});
    explicit DbError(QString message, QString nativeCode = {});

    const QString& message() const { return m_message; }
    // SQLSTATE on PostgreSQL, the SQLite result code on SQLite.
    const QString& nativeCode() const { return m_nativeCode; }
    const QString& statement() const { return m_statement; }

private:
    QString m_message;
    QString m_nativeCode;
    QString m_statement;
};

}  // namespace tavrix
