/*
 * Builds print scenes that need no database. A made-up sales invoice, with a logo drawn in memory,
 * is turned into a report at a fixed print time and shown in the report preview in three layouts:
 * full page, receipt and numbered lines. The printer form opens after a two-line Printer.txt has
 * been written into the home. The save-PDF dialog opens on a file name inside the home.
 */
#include "core/TextFiles.h"
#include "print/InvoicePrint.h"
#include "print/InvoiceReport.h"
#include "core/Numbers.h"
#include "trading/InvoiceTotals.h"
#include "ui/print/ReportPreview.h"
#include "ui/print/TPrinter_Form.h"
#include "ui/screens/Scenes.h"

#include <QFileDialog>
#include <QPainter>

namespace tavrix::ui::screens {

namespace {

// A shop's logo as a shop owner might drop it into the program home.
QImage sampleLogo() {
    // Draws a green ellipse inset in the white 360 by 240 image, then writes the text in bold
    // 90-pixel white letters centred over it.
    QImage logo(360, 240, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 110, 70));
    p.drawEllipse(QRectF(20, 10, 320, 220));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(90);
    font.setBold(true);
    p.setFont(font);
    p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("النور"));
    return logo;
}

// An invoice as its print shows it, without a database: a shop, a customer with a
// long name and a balance, a dozen lines.
print::InvoicePrintData sampleInvoice() {
    print::InvoicePrintData d;
    d.kind = DocumentKind::SalesInvoice;
    d.side = 1;
    d.title = QStringLiteral("فاتورة مبيعات");
    d.number = QStringLiteral("1024");
    d.counterparty = QStringLiteral("شركة الأمل للتجارة العامة والمقاولات");
    d.depot = QStringLiteral("المستودع الرئيسي");
    d.payment = QStringLiteral("آجل");
    d.discount = 250;
    d.percentDiscount = 2.5;
    d.notes = QStringLiteral("1500");
    d.remaining = 1250340.75;
    d.store = {QStringLiteral("محلات النور للمواد الغذائية"), QStringLiteral("دمشق - الحميدية - بناء 12"),
               QStringLiteral("شكرا لزيارتكم"), QStringLiteral("البضاعة المباعة لا ترد ولا تبدل")};
    const QStringList names = {QStringLiteral("سكر ناعم"), QStringLiteral("رز مصري حبة طويلة ممتاز"),
                               QStringLiteral("شاي أخضر"), QStringLiteral("زيت زيتون بكر"),
                               QStringLiteral("معكرونة"), QStringLiteral("عدس أحمر مجروش")};
    const QStringList units = {QStringLiteral("كيس"), QStringLiteral("كرتونة"), QStringLiteral("علبة")};
    double total = 0;
    QList<LineFigures> figures;
    for (int i = 0; i < 12; ++i) {
        print::InvoicePrintLine l;
        l.number = i + 1;
        l.material = names[i % names.size()];
        l.unit = units[i % units.size()];
        l.amount = 1 + i % 5;
        l.price = 1250.5 * (1 + i % 4);
        l.lineAmount = l.amount * l.price;
        l.discount = i % 3 == 0 ? 5 : 0;
        l.depot = d.depot;
        l.gift = i % 4 == 0 ? 1 : 0;
        // The net comes from lineNet, and the same four figures are kept for billTotal, so the
        // line nets and the bill total work from identical inputs.
        l.net = lineNet({l.amount, l.price, l.currencyRate, l.discount});
        l.localAmount = l.lineAmount;
        // What lineNet took off the gross line amount, rounded half-even to three places.
        l.discountAmount = roundHalfEven(l.lineAmount - l.net, 3);
        figures << LineFigures{l.amount, l.price, l.currencyRate, l.discount};
        total += l.net;
        d.lines << l;
    }
    d.linesNet = total;
    // percentOff is the gap between the summed nets and a bill total taken with the percentage but
    // with a fixed discount of zero; the bill total below uses both.
    d.percentOff = roundHalfEven(total - billTotal(figures, d.percentDiscount, 0), 3);
    d.billTotal = billTotal(figures, d.percentDiscount, d.discount);
    d.picture = sampleLogo();
    return d;
}

// Each layout is built from a fresh sample invoice with the same fixed print time, so the output
// does not depend on the clock. The preview is shown unmaximised at 1200 by 950.
std::unique_ptr<QWidget> preview(Session& s, print::InvoiceLayout layout) {
    auto w = std::make_unique<ReportPreview>(
        s, print::invoiceReport(sampleInvoice(), layout, QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9))));
    w->setWindowState(Qt::WindowNoState);
    w->resize(1200, 950);
    return w;
}

}  // namespace

void addPrintScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TPrinter_Form"), [](Session& s) {
                          // Writes two lines into Printer.txt in the home before the form is
                          // built.
                          writeTextLines(s.home.filePath(QStringLiteral("Printer.txt")),
                                         {QStringLiteral("1"), QStringLiteral("2")});
                          return std::make_unique<TPrinter_Form>(s);
                      }});
    // Where the PDF of a report goes: Qt's file dialog in Arabic, the path left to right.
    scenes.push_back({QStringLiteral("SavePdfDialog"), [](Session& s) -> std::unique_ptr<QWidget> {
                          // The dialog has no parent and starts on a file name inside the home.
                          auto w = savePdfDialog(nullptr, s.home.filePath(QStringLiteral("فاتورة مبيعات 1024.pdf")));
                          w->resize(900, 560);
                          return w;
                      }});
    scenes.push_back({QStringLiteral("ReportPreview_Invoice"),
                      [](Session& s) { return preview(s, print::InvoiceLayout::FullPage); }});
    scenes.push_back({QStringLiteral("ReportPreview_Receipt"),
                      [](Session& s) { return preview(s, print::InvoiceLayout::Receipt); }});
    scenes.push_back({QStringLiteral("ReportPreview_Numbered"),
                      [](Session& s) { return preview(s, print::InvoiceLayout::NumberedLines); }});
}

}  // namespace tavrix::ui::screens
