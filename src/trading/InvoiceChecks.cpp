/*
 * Refuses a draft before anything of it is written. checkDraftInput bounds the typed text, the
 * figures and the line count. linesWithTheirUnits fills in and checks each line's unit against its
 * material. checkCounterpartySide compares the counterparty's kind with the document's side. Each
 * throws UserError, and a line's message carries the row the user sees in the window, not its
 * position in the list.
 */
#include "trading/InvoiceChecks.h"

#include "core/Database.h"
#include "core/InputLimits.h"
#include "trading/StockMoves.h"

#include <QCoreApplication>

namespace tavrix {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("InvoiceChecks", text); }

}  // namespace

void checkDraftInput(const InvoiceDraft& d) {
    // The number is checked only when one is given; nothing means the save takes the next number
    // itself.
    if (d.number) checkText(*d.number, limits::kMaxDocumentNumberLength, tr("رقم الفاتورة"));
    checkText(d.notes, limits::kMaxNotesLength, tr("الملاحظات"));
    checkNumber(NumberKind::Amount, d.discountPercent, tr("الحسم المئوي"));
    checkNumber(NumberKind::Amount, d.discountAmount, tr("الحسم"));
    checkNumber(NumberKind::Amount, d.po, QStringLiteral("po"));
    // Opening stock has its own line limit; every other kind takes the general one.
    const qsizetype maxLines =
        d.kind == DocumentKind::OpeningStock ? limits::kMaxOpeningStockLines : limits::kMaxDocumentLines;
    if (d.lines.size() > maxLines)
        throw UserError(tr("عدد اسطر الفاتورة %1 اكبر من المسموح (%2)").arg(d.lines.size()).arg(maxLines));
    for (const InvoiceLine& l : d.lines) {
        checkNumber(NumberKind::Quantity, l.amount, tr("الكمية في السطر %1").arg(l.row));
        checkNumber(NumberKind::Quantity, l.gift, tr("الهدية في السطر %1").arg(l.row));
        checkNumber(NumberKind::Amount, l.price, tr("السعر في السطر %1").arg(l.row));
        checkNumber(NumberKind::Amount, l.discount, tr("الحسم في السطر %1").arg(l.row));
        checkNumber(NumberKind::Rate, l.rate, tr("سعر الصرف في السطر %1").arg(l.row));
    }
}

QList<InvoiceLine> linesWithTheirUnits(const InvoiceDraft& d, const QHash<Guid, MaterialUnits>& units) {
    // Works on a copy, so the draft keeps its lines as entered. Lines the user deleted are copied
    // through unchecked.
    QList<InvoiceLine> lines = d.lines;
    for (InvoiceLine& l : lines) {
        if (!l.guid.isNull() && d.removed.contains(l.guid)) continue;  // deleted, not written
        const auto it = units.constFind(l.material);
        if (it == units.constEnd())
            throw UserError(tr("مادة السطر %1 غير موجودة").arg(l.row));
        // The default unit is filled in before the check, so a line with no unit key is checked
        // against the material's first unit.
        if (l.unit.isNull()) l.unit = it->u1;
        // unitIndex gives 0 when the key matches none of the material's three units.
        if (it->unitIndex(l.unit) == 0)
            throw UserError(tr("وحدة السطر %1 ليست من وحدات المادة").arg(l.row));
    }
    return lines;
}

void checkCounterpartySide(Database& db, const InvoiceDraft& d) {
    if (reservedCounterparty(d.kind)) return;
    const QVariant kind =
        db.keptScalar(QStringLiteral("SELECT Customer FROM Customer00 WHERE guid = ?"), {d.counterparty});
    if (!kind.isValid()) return;  // a missing counterparty is the reference check's to refuse
    // Example: a document of side 0 whose counterparty row has Customer = 1 is refused. Any side
    // other than 0 wants 1, and a Customer value other than the wanted one is refused either way.
    const int wanted = sideOf(d.kind) == 0 ? 0 : 1;  // 0 suppliers, 1 customers
    if (kind.toInt() == wanted) return;
    throw UserError(wanted == 0 ? tr("الشخص المختار زبون وليس مورداً: لا يشترى منه")
                                : tr("الشخص المختار مورد وليس زبوناً: لا يباع له"));
}

}  // namespace tavrix
