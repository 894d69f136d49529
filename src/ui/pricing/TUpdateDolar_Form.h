#pragma once

#include <QDialog>

class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "تعديل اسعار حسب الدولار": scales the retail and half-wholesale prices of every
// material (one category may be left out) by the new exchange rate over the stored
// one. The stored rate shows in TOld, read-only; only while none is stored can the
// first old rate be typed there.
class TUpdateDolar_Form : public QDialog {
    Q_OBJECT
public:
    TUpdateDolar_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    void reset();
    void reprice();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString default5Path() const;

    Session& m_session;
    QLineEdit* m_old;
    QLineEdit* m_new;
    LookupField* m_category;
};

}  // namespace tavrix::ui
