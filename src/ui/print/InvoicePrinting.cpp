/*
 * Carries out the invoice window's print steps in the order the header lists. A step that ends
 * printing returns false, and only reaching the preview returns true. The Guid overload builds a
 * default request, so it skips conversion and saving.
 */
#include "ui/print/InvoicePrinting.h"

#include "core/DbError.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "print/InvoiceReport.h"
#include "print/PrintSettings.h"
#include "ui/print/ReportPreview.h"
#include "ui/widgets/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace tavrix::ui {

bool printInvoice(Session& session, const InvoicePrintRequest& request, QWidget* parent) {
    // 1 leaves the amounts as they are. Notes that are not a number give a warning, but printing
    // then continues at this rate.
    double rate = 1;
    if (request.convert) {
        if (const std::optional<double> r = print::conversionRate(request.notes))
            rate = *r;
        else
            MessageBox::shortMessage(parent, print::invoice_text::notesNotANumber());
    }
    // Checked after the rate, so the notes warning can come before the "must save" question.
    if (request.document.isNull()) {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                        print::invoice_text::mustSave(), QMessageBox::Ok, parent);
        box.exec();
        return false;
    }
    if (request.saveAndReload) {
        // A failed save shows its message but does not stop printing; the data is then loaded from
        // what is stored.
        try {
            request.saveAndReload();
        } catch (const UserError& e) {
            MessageBox::error(parent, e.message());
        } catch (const DbError& e) {
            MessageBox::error(parent, e.message());
        }
    }
    print::InvoicePrintData data;
    try {
        data = print::loadInvoicePrint(*session.db, request.document, session.store, rate);
    } catch (const UserError& e) {
        MessageBox::error(parent, e.message());
        return false;
    } catch (const DbError& e) {
        MessageBox::error(parent, e.message());
        return false;
    }
    if (data.lines.isEmpty()) {
        QMessageBox::critical(parent, QApplication::applicationDisplayName(),
                              print::invoice_text::noLines(), QMessageBox::Ok);
        return false;
    }
    // Both the picture and the layout come from files in the session's home, and the layout is
    // picked by the document's side.
    data.picture = print::invoicePicture(session.home);
    previewReport(session, print::invoiceReport(data, print::invoiceLayoutFor(session.home, data.side)),
                  parent);
    return true;
}

bool printInvoice(Session& session, const Guid& document, QWidget* parent) {
    // convert stays false and saveAndReload stays empty, so steps 1 and 3 do nothing.
    InvoicePrintRequest request;
    request.document = document;
    return printInvoice(session, request, parent);
}

}  // namespace tavrix::ui
