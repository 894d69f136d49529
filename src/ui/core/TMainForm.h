#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QToolButton;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class ConservingAlertBox;
class StockAlertBox;
class WindowGate;

// How the main window reaches the desktop: opening a document with the desktop's
// viewer and starting another program. Tests put their own in.
struct DesktopServices {
    std::function<bool(const QString& file)> openDocument;
    std::function<bool(const QString& program, const QString& workingDir)> startProgram;
    static DesktopServices system();
};

// "الواجهة الرئيسية / سوريا": the hub of the program. Its menus and toolbar run the
// commands of the window gate, which opens every other window; two floating boxes
// list the stock alerts and the open repair cards. When it is first shown it asks
// for the sign-in.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(Session& session, QWidget* parent = nullptr, bool signInOnShow = true);
    ~TMainForm() override;

    WindowGate& gate() { return *m_gate; }
    StockAlertBox* stockAlertBox() const { return m_stockAlerts; }
    ConservingAlertBox* maintenanceAlertBox() const { return m_maintenanceAlerts; }
    void setDesktopServices(DesktopServices desktop) { m_desktop = std::move(desktop); }

    // Enables exactly the commands the signed-in user may run (toolbar and menus).
    void applyPermissions();
    bool maintenanceMenuVisible() const;

    // The program's helper files in the program home.
    QString helpFile() const;
    QString barcodeProgram() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void wireOwnCommands();
    void placeAlertBoxes();
    void signIn(QWidget* parent);
    void openHelp(QWidget* parent);
    void startBarcodeDesigner(QWidget* parent);

    Session& m_session;
    WindowGate* m_gate;
    QHash<QString, QAction*> m_items;
    QHash<QString, QAction*> m_toolButtons;  // toolbar button name -> its toolbar action
    StockAlertBox* m_stockAlerts;
    ConservingAlertBox* m_maintenanceAlerts;
    DesktopServices m_desktop;
    bool m_signInOnShow;
    bool m_shown = false;
};

}  // namespace tavrix::ui
