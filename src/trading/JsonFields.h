#pragma once

#include "core/Guid.h"

#include <QDate>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>

namespace tavrix::json_fields {

// Readers of the fields of a document's JSON form. `where` names the place for the
// message ("في المستند", "في السطر 2"); a bad value throws UserError.
[[noreturn]] void badField(const QString& where, const QString& key);
// Refuses every key not in `known`.
void refuseUnknown(const QJsonObject& o, const QSet<QString>& known, const QString& where);
// True when the key is there and not null.
bool present(const QJsonObject& o, const QString& key);
double numberField(const QJsonObject& o, const QString& key, double fallback, const QString& where);
int wholeField(const QJsonObject& o, const QString& key, int fallback, const QString& where);
// An empty text is the null key.
Guid guidField(const QJsonObject& o, const QString& key, const Guid& fallback, const QString& where);
// Text, or (where `wholeNumbers`, as a document number) a whole number written as one.
QString textField(const QJsonObject& o, const QString& key, const QString& fallback, const QString& where,
                  bool wholeNumbers = false);
// "YYYY-MM-DD"; nothing when absent or empty.
std::optional<QDate> dateField(const QJsonObject& o, const QString& key, const QString& where);

}  // namespace tavrix::json_fields
