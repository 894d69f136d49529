/*
 * Fills DbError from a driver failure, keeping its text, native code and failing statement.
 */
#include "core/DbError.h"

namespace tavrix {

DbError::DbError(const QSqlError& error, QString statement)
    : std::runtime_error(error.text().toStdString()),
      m_message(error.text()),
      m_nativeCode(error.nativeErrorCode()),
      m_statement(std::move(statement)) {}

// Here statement() stays empty.
DbError::DbError(QString message, QString nativeCode)
    : std::runtime_error(message.toStdString()),
      m_message(std::move(message)),
      m_nativeCode(std::move(nativeCode)) {}

}  // namespace tavrix
