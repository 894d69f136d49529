#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// "اعدادات الطباعة": the paper layout of printed purchase and sales invoices, kept in
// "Printer.txt" in the program home, and the printer reports go to.
//   SalBill    purchases' layout (line 1 of the file)
//   PayedBill  sales' layout (line 2)
//   ALLPrint   paper of the reports: shown only
//   TeButton3  the printer dialog; TeButton1 saves; TeButton2 closes
class TPrinter_Form : public QDialog {
    Q_OBJECT
public:
    explicit TPrinter_Form(Session& session, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void save();
    void choosePrinter();

    Session& m_session;
    QComboBox* m_salBill;
    QComboBox* m_payedBill;
    QComboBox* m_allPrint;
};

}  // namespace tavrix::ui
