#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "زيادة / انقاص اسعار المواد": raises or lowers the chosen price levels by a
// percentage or an amount, for one material, one category or every material. The
// change is shown in the preview first and written only when confirmed there;
// "تراجع عن آخر تعديل" puts back the latest change not yet undone, through the same
// preview.
class TPrice_Mat_Form2 : public QDialog {
    Q_OBJECT
public:
    TPrice_Mat_Form2(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // Back to the state of a fresh opening.
    void reset();
    void applyChange();
    void undoLatest();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void radioChanged();
    int levels() const;

    Session& m_session;
    QComboBox* m_direction;
    QRadioButton* m_r1;
    QRadioButton* m_r2;
    QLineEdit* m_e1;
    QLineEdit* m_e2;
    LookupField* m_category;
    LookupField* m_material;
    QCheckBox* m_ch1;
    QCheckBox* m_ch2;
    QCheckBox* m_ch3;
};

}  // namespace tavrix::ui
