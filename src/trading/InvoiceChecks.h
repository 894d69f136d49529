#pragma once

#include "trading/Invoice.h"

#include <QHash>

namespace tavrix {

class Database;
struct MaterialUnits;

// Checks of a document before anything of it is written, shared by every writer of
// documents. Each throws UserError with a message that names the field and the line.

// The figures and texts typed: within the bounds of core/InputLimits.h.
void checkDraftInput(const InvoiceDraft& draft);

// The lines as they are written: every line's unit is one of its material's three
// units (`units` holds the lines' materials); a line without a unit key takes the
// material's first unit, as an empty unit on the window's grid always did.
QList<InvoiceLine> linesWithTheirUnits(const InvoiceDraft& draft, const QHash<Guid, MaterialUnits>& units);

// A document with a counterparty of its own names one of its side: goods come in
// from a supplier and go out to a customer.
void checkCounterpartySide(Database& db, const InvoiceDraft& draft);

}  // namespace tavrix
