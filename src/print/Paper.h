#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

namespace tavrix::print {

// The paper a report is laid out on. Sizes are in millimetres, width first as the
// paper reads. A roll has a fixed width and grows to the length of what is printed.
struct Paper {
    QString name;
    QSizeF sizeMm;           // width x height as the page reads; for a roll the longest page
    // A named paper the printer knows (sizeMm then gives it in the orientation read),
    // or Custom for an exact size.
    QPageSize::PageSizeId standard = QPageSize::Custom;
    QMarginsF marginsMm;
    bool roll = false;       // a continuous roll: one page as long as the content
    qreal baseFontPt = 10;   // body text; headings scale from it

    static Paper a4Portrait();
    static Paper a4Landscape();
    // Half an A4 sheet lying on its long side: 210 x 150 mm.
    static Paper a4Half();
    // Envelope No. 9, 98.43 x 225.4 mm (the food bill).
    static Paper envelope9();
    // A thermal receipt roll, 80 mm by default, of which about 72 mm print.
    static Paper receiptRoll(qreal widthMm = 80);

    // The layout for a page of the given height (a roll's measured length).
    QPageLayout pageLayout(qreal heightMm = 0) const;
};

}  // namespace tavrix::print
