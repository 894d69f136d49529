/*
 * Builds the print settings window: three paper-size lists, a printer button, "حفظ" and "خروج".
 * load fills the purchase and sale lists from the printer file in the session's home, both at
 * construction and on every showing. save writes those two indexes back, while the reports list is
 * neither loaded nor saved by these methods. The printer button stores its choice in the options
 * at once, separately from save.
 */
#include "ui/print/TPrinter_Form.h"

#include "core/Session.h"
#include "print/PrintSettings.h"
#include "ui/print/ReportPreview.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/MessageBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix::ui {

TPrinter_Form::TPrinter_Form(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TPrinter_Form"));
    setWindowTitle(tr("اعدادات الطباعة"));
    setLayoutDirection(Qt::RightToLeft);

    // The lists in the order of the indexes the file holds.
    const QStringList layouts = {tr("A4/2 (210*150)"), tr("Env9 (210*100) روول"), tr("A4 (297*210)")};
    m_salBill = new QComboBox(this);
    m_salBill->setObjectName(QStringLiteral("SalBill"));
    // Both bill lists get the same entries, so an index stands for the same layout in either one.
    m_salBill->addItems(layouts);
    m_payedBill = new QComboBox(this);
    m_payedBill->setObjectName(QStringLiteral("PayedBill"));
    m_payedBill->addItems(layouts);
    m_allPrint = new QComboBox(this);
    m_allPrint->setObjectName(QStringLiteral("ALLPrint"));
    m_allPrint->addItems({tr("A4 (297*210)"), tr("Env9 (210*100) روول")});
    for (QComboBox* box : {m_salBill, m_payedBill, m_allPrint}) box->setMinimumWidth(220);

    auto* form = new QFormLayout;
    form->addRow(tr("حجم الورق فواتير شراء"), m_salBill);
    form->addRow(tr("حجم الورق فواتير مبيع"), m_payedBill);
    form->addRow(tr("حجم الورق (التقارير)"), m_allPrint);

    auto* printer = new QPushButton(tr("اعدادات الطابعة"), this);
    printer->setObjectName(QStringLiteral("TeButton3"));
    auto* save = new QPushButton(tr("حفظ"), this);
    save->setObjectName(QStringLiteral("TeButton1"));
    // Default, so Enter in the window saves.
    save->setDefault(true);
    auto* exit = new QPushButton(tr("خروج"), this);
    exit->setObjectName(QStringLiteral("TeButton2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printer);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The window keeps the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(printer, &QPushButton::clicked, this, &TPrinter_Form::choosePrinter);
    connect(save, &QPushButton::clicked, this, &TPrinter_Form::save);
    // Exit closes without saving; the lists are reloaded at the next showing.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

void TPrinter_Form::showEvent(QShowEvent* event) {
    load();
    QDialog::showEvent(event);
}

void TPrinter_Form::load() {
    const print::PrinterChoice choice = print::readPrinterChoice(m_session.home);
    m_salBill->setCurrentIndex(choice.purchases);
    m_payedBill->setCurrentIndex(choice.sales);
}

void TPrinter_Form::save() {
    // Only the two bill lists are written; on failure the message names the file.
    if (!print::writePrinterChoice(m_session.home, {m_salBill->currentIndex(), m_payedBill->currentIndex()})) {
        MessageBox::error(this, tr("تعذر حفظ الملف") + u'\n' + print::printerFilePath(m_session.home));
        return;
    }
    DoneNotice::show(this);
}

void TPrinter_Form::choosePrinter() {
    // The dialog opens on the stored printer, or on the system default when there is none or it
    // has been removed.
    const std::unique_ptr<QPrinter> printer = reportPrinter(m_session);
    QPrintDialog dialog(printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // Remembered only when accepted with a name. This takes effect at once, with no need for
    // "حفظ".
    if (dialog.exec() == QDialog::Accepted && !printer->printerName().isEmpty())
        rememberPrinter(m_session, printer->printerName());
}

}  // namespace tavrix::ui
