#pragma once

#include "core/Guid.h"

#include <QList>

namespace tavrix {

class Database;

// The sum of a document's line values: each line's net value (lineNet, three decimals)
// added up, the total taken to three decimals so that the binary error of adding never
// depends on the order the lines are read in. Both the kept sums and a sum taken
// afresh from the lines go through this, so they are equal.
class LineSum {
public:
    // An empty rate (a line without a currency) counts as 1.
    void add(double amount, double price, double discountPercent, double rate);
    double value() const;

private:
    double m_sum = 0;
};

// Kept sums (DocumentSums00): one row per document with the sum of its line values.
// A change of a line by any way drops its document's row (database triggers), and
// the document save keeps it again in the same unit of work, so a row is either
// absent or right; whoever reads a document without one sums its lines.
//
// Keeps the sums of the given documents from their lines as stored now; part of the
// caller's unit of work.
void keepDocumentLineSums(Database& db, const QList<Guid>& documents);
// Keeps the sum of every document that has none (a shop written before the sums
// were kept, or lines changed outside the document save); returns how many.
int fillDocumentLineSums(Database& db);

}  // namespace tavrix
