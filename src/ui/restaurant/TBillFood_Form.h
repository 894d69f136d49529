#pragma once

#include "catalogue/Lookups.h"
#include "restaurant/FoodBillLines.h"
#include "restaurant/FoodBillPrint.h"
#include "restaurant/FoodBills.h"
#include "restaurant/RestaurantFiles.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class EditGrid;
class LookupField;
struct WindowModes;

// The food bill "فاتورة بيع": a take-away bill (table -1, from the menu) or the bill of
// a table of the table map, with its open bill loaded. The grid STRMat holds up to 99
// dishes; the category buttons open the quick menu of their group, whose clicks put
// dishes on this bill. After a save the window holds the saved bill, so that later
// saves update it.
class TBillFood_Form : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCategories = 15;

    TBillFood_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    EditGrid* grid() const { return m_grid; }
    int table() const { return m_table; }
    // The loaded or last saved bill; null for a new one.
    Guid billGuid() const;

    // Clears the window and, for a table, loads its open bill.
    void showAnew();
    void loadBill(const restaurant::LoadedFoodBill& bill);

    // The quick menu's click: puts the dish on the bill (see FoodBillLines::quickAdd)
    // and shows the totals. False when it could not (a message was shown).
    bool addQuickDish(const Guid& material, bool sameLine);
    // Recomputes and shows the totals.
    void showTotals();

    // The printer index of the copy from printers.txt, as read when the window was shown.
    int printerIndex(restaurant::FoodBillCopy copy) const;

public Q_SLOTS:
    void TeButton2Click();  // "حفظ"
    void NewClick();        // "جديد"
    void printCopy(restaurant::FoodBillCopy copy);  // "طباعة1" / "طباعة2"
    void reject() override;  // "خروج" and the close button ask first

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clear();
    void pull();
    void push();
    bool lookupDish(int row);
    void defaultCustomerToggled(bool on);
    void openCategory(int group);

    Session& m_session;
    restaurant::FoodBills m_bills;
    catalogue::Lookup m_dishes;
    restaurant::FoodBillLines m_lines;
    restaurant::RestaurantPrinters m_printers;
    int m_table = -1;

    LookupField* m_customer;
    QCheckBox* m_default;
    QDateEdit* m_date;
    QLineEdit* m_discount;
    QLineEdit* m_billGuid;
    QLabel* m_tablePanel;
    QLabel* m_sum;
    QLabel* m_discountShown;
    QLabel* m_net;
    EditGrid* m_grid;
};

}  // namespace tavrix::ui
