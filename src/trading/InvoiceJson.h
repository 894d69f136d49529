#pragma once

#include "trading/Invoice.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace tavrix {

// The JSON form of a document, as `tavrix-cli document save` reads it and
// `document show` prints it:
//   {"kind", "guid", "ordernum", "num", "typef", "cguid", "depguid", "chdate", "tdate",
//    "valdate", "typepay", "bdisc", "pr", "po", "notes", "total",
//    "lines": [{"guid", "num", "matguid", "unitguid", "amount", "price", "bdisc",
//               "depguid", "guidcurr", "currval", "vald", "geft"}],
//    "removed": [line keys]}
// Keys are the database's ("{...}"), dates "YYYY-MM-DD", numbers JSON numbers.
// "total" is the bill total the window shows (billTotal); reading ignores it.
QJsonObject invoiceToJson(const LoadedInvoice& invoice);
double documentTotal(const LoadedInvoice& invoice);

// Reads the JSON form. `stored` is the document the JSON names by "guid", when it
// does: header fields the JSON leaves out keep their stored values. "num", "typef" and
// "userguid" are the program's own and ignored. Throws UserError, naming the field,
// for unknown fields, values of the wrong type (a number where text is expected, a
// document number too large to write exactly, a date with anything after it), figures
// beyond the input bounds (core/InputLimits.h) and lines without a material or unit.
// Reads a document file's bytes into its JSON object. Throws UserError, with what was
// wrong and where, for a file above the size or line limits (checked before the JSON
// is parsed), text that is not JSON, and JSON that is not one object.
QJsonObject parseInvoiceJson(const QByteArray& bytes, const QString& source);

InvoiceDraft invoiceFromJson(const QJsonObject& json, const std::optional<LoadedInvoice>& stored);

}  // namespace tavrix
