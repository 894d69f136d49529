#pragma once

#include "core/Guid.h"

#include <QString>

#include <functional>

class QWidget;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// What the invoice window hands its print button.
struct InvoicePrintRequest {
    Guid document;        // TGuid: null for a document never saved
    bool convert = false; // CHDo ticked: amounts multiplied by the rate in the notes
    QString notes;        // the text of TNotes
    // The window's full save and reload, with its own messages; printing then goes on
    // with what is stored, also when the save failed.
    std::function<void()> saveAndReload;
};

// The print button of the invoice window:
// 1. converting: the rate is the notes as a number; otherwise the short message
//    "الملاحظة يجب ان تكون رقم في هذه الطباعة" and the rate 1;
// 2. a document never saved: "يجب حفظ الفاتورة" (question, OK) and nothing more;
// 3. save and reload;
// 4. a document without lines: "فاتورة من دون اقلام" (error) and nothing more;
// 5. the preview of the layout "Printer.txt" gives the document's side.
// True when the preview was shown.
bool printInvoice(Session& session, const InvoicePrintRequest& request, QWidget* parent);

// The same for a stored document, without conversion or save.
bool printInvoice(Session& session, const Guid& document, QWidget* parent);

}  // namespace tavrix::ui
