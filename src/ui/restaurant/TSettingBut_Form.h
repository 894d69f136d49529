#pragma once

#include <QDialog>

class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;

// The button editor "تخصيص الازرار": a material (MatName / MatGuid, by code or name) and
// the button's caption BCaption, which takes the material's name when one is found.
// "حفظ" adds the button to the group and closes the editor.
class TSettingBut_Form : public QDialog {
    Q_OBJECT
public:
    TSettingBut_Form(Session& session, int group, QWidget* parent = nullptr);

    int group() const { return m_group; }

public Q_SLOTS:
    void SaveBClick();

private:
    Session& m_session;
    int m_group;
    LookupField* m_material;
    QLineEdit* m_caption;
};

}  // namespace tavrix::ui
