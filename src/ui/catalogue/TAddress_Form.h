#pragma once

#include <QDialog>

class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

struct WindowModes;

// "العناوين" (main menu "معلومات المخزن"): the shop's name, address and the two footer
// lines printed invoices show.
class TAddress_Form : public QDialog {
    Q_OBJECT
public:
    TAddress_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    void reload();
    void save();

private:
    Session& m_session;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QLineEdit* m_footer1;
    QLineEdit* m_footer2;
};

}  // namespace tavrix::ui
