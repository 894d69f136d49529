#pragma once

#include <QDialog>

class QCheckBox;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "اعدادات التصنيع": the manufacturing depot of the workstation. Checking CH1 writes
// the depot into Default3.txt and locks the field; unchecking empties the file.
class TSettingFact_form : public QDialog {
    Q_OBJECT
public:
    TSettingFact_form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    void showAnew();

public Q_SLOTS:
    void CH1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& m_session;
    LookupField* m_depot = nullptr;
    QCheckBox* m_default = nullptr;
};

}  // namespace tavrix::ui
