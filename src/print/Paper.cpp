#include "print/Paper.h"

namespace tavrix::print {

Paper Paper::a4Portrait() {
    return {QStringLiteral("A4"), {210, 297}, QPageSize::A4, {12, 10, 12, 10}, false, 10};
}

Paper Paper::a4Landscape() {
    return {QStringLiteral("A4 landscape"), {297, 210}, QPageSize::A4, {10, 10, 10, 10}, false, 10};
}

Paper Paper::a4Half() {
    return {QStringLiteral("A4/2"), {210, 150}, QPageSize::Custom, {10, 8, 10, 8}, false, 9};
}

Paper Paper::envelope9() {
    return {QStringLiteral("Env9"), {98.43, 225.4}, QPageSize::Envelope9, {5, 6, 5, 6}, false, 8};
}

Paper Paper::receiptRoll(qreal widthMm) {
    // Thermal heads of 80 mm rolls print about 72 mm: 4 mm stay blank on each side.
    const qreal side = widthMm >= 70 ? 4 : 2;
    return {QStringLiteral("Roll %1").arg(widthMm), {widthMm, 3000}, QPageSize::Custom,
            {side, 3, side, 6}, true, 8};
}

QPageLayout Paper::pageLayout(qreal heightMm) const {
    if (standard != QPageSize::Custom && !roll) {
        const bool wide = sizeMm.width() > sizeMm.height();
        return QPageLayout(QPageSize(standard), wide ? QPageLayout::Landscape : QPageLayout::Portrait,
                           marginsMm, QPageLayout::Millimeter);
    }
    const QSizeF size(sizeMm.width(), heightMm > 0 ? heightMm : sizeMm.height());
    // Portrait with the exact size keeps a sheet wider than long (A4/2) as it is,
    // instead of letting the printer turn it into another named size.
    const QPageSize pageSize(size, QPageSize::Millimeter, name, QPageSize::ExactMatch);
    return QPageLayout(pageSize, QPageLayout::Portrait, marginsMm, QPageLayout::Millimeter);
}

}  // namespace tavrix::print
