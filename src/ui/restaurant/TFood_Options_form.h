#pragma once

#include "restaurant/RestaurantFiles.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "اعدادت": the restaurant's settings. The number of tables TNumTable, the profit
// material of the posting (MatName / MatGuid) and the three printers p1, p2, p3 (the
// system's printers by name; the index is stored). "حفظ" saves and stays open.
class TFood_Options_form : public QDialog {
    Q_OBJECT
public:
    TFood_Options_form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // Empties every field, then fills it from the database and printers.txt.
    void showAnew();

public Q_SLOTS:
    void TeButton2Click();  // "حفظ"

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& m_session;
    QLineEdit* m_tables;
    LookupField* m_material;
    QComboBox* m_printers[3];
    restaurant::RestaurantPrinters m_loaded;
};

}  // namespace tavrix::ui
