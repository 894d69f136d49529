/*
 * Builds and drives the main window. The constructor assembles a command table, hands it to a
 * WindowGate, wires menu items and toolbar buttons to gate commands by name, replaces a few
 * openers with this window's own handlers, and finally enables items by permission. Two alert
 * boxes float over the central background and are placed again whenever it resizes, unless the
 * user has moved them. The first show defers placing them, and the optional sign-in, to the event
 * loop. DesktopServices holds the two desktop actions, opening the help file and starting the
 * barcode program, so they can be swapped out.
 */
#include "ui/core/TMainForm.h"

#include "core/Session.h"
#include "ui/core/ConservingAlertBox.h"
#include "ui/core/MainBackground.h"
#include "ui/core/MainCommands.h"
#include "ui/core/MainMenu.h"
#include "ui/core/StockAlertBox.h"
#include "ui/core/TPassWForm.h"
#include "ui/core/WindowGate.h"
#include "ui/widgets/MessageBox.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace tavrix::ui {

DesktopServices DesktopServices::system() {
    // A missing file fails here before any viewer is asked; otherwise the result is whatever
    // openUrl reports.
    return {[](const QString& file) {
                return QFileInfo::exists(file) &&
                       QDesktopServices::openUrl(QUrl::fromLocalFile(file));
            },
            [](const QString& program, const QString& workingDir) {
                // Started directly, without a shell: nothing in the name is interpreted.
                return QProcess::startDetached(program, {}, workingDir);
            }};
}

TMainForm::TMainForm(Session& session, QWidget* parent, bool signInOnShow)
    : QMainWindow(parent),
      m_session(session),
      m_desktop(DesktopServices::system()),
      m_signInOnShow(signInOnShow) {
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(tr("الواجهة الرئيسية / سوريا"));
    setLayoutDirection(Qt::RightToLeft);

    CommandTable commands = defaultCommands();
    addWindowOpeners(commands);
    // The table is moved into the gate; from here on it is reached only through m_gate->table().
    m_gate = new WindowGate(session, std::move(commands), this);

    auto* background = new MainBackground(this);
    setCentralWidget(background);
    // Watching the background lets eventFilter place the alert boxes again on each resize of the
    // central area.
    background->installEventFilter(this);
    m_stockAlerts = new StockAlertBox(*session.db, background);
    m_maintenanceAlerts = new ConservingAlertBox(*session.db, background);

    m_items = buildMainMenu(menuBar(), session.options);
    // Only menu items whose name is a command in the gate's table are connected; the others keep
    // whatever buildMainMenu gave them.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        // The name is copied into each lambda, so each connection runs its own command after the
        // loop has moved on.
        const QString item = it.key();
        if (m_gate->table().find(item))
            connect(it.value(), &QAction::triggered, this, [this, item] { m_gate->run(item); });
    }
    buildToolBar();
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    wireOwnCommands();
    // Runs last, so every menu item and toolbar button already exists when their enabled state is
    // set.
    applyPermissions();
}

TMainForm::~TMainForm() = default;

void TMainForm::buildToolBar() {
    struct Button {
        const char* name;
        const char* caption;
        const char* item;
        ToolPicture picture;
    };
    // From right to left.
    static const Button kButtons[] = {
        {"tefxSpeedButton1", QT_TR_NOOP("بطاقة مورد"), "N7", ToolPicture::Supplier},
        {"tefxSpeedButton7", QT_TR_NOOP("بطاقة زبون"), "N39", ToolPicture::Customer},
        {"tefxSpeedButton3", QT_TR_NOOP("فاتورة شراء"), "N13", ToolPicture::Purchase},
        {"tefxSpeedButton2", QT_TR_NOOP("فاتورة مبيع"), "N14", ToolPicture::Sale},
        {"tefxSpeedButton6", QT_TR_NOOP("تسديد دفعات"), "N38", ToolPicture::Payment},
        {"tefxSpeedButton10", QT_TR_NOOP("بطاقة صيانة جديدة"), "N66", ToolPicture::Maintenance},
    };
    // The bar cannot be moved or floated, and its toggle action is hidden, so the user cannot
    // detach it or switch it off from the main window's context menu.
    auto* bar = addToolBar(QString());
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);
    bar->setIconSize(QSize(40, 40));
    // Buttons are added in array order; under the right-to-left layout the first entry stands at
    // the right.
    for (const Button& b : kButtons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(tr(b.caption));
        button->setIcon(toolIcon(b.picture));
        button->setIconSize(QSize(40, 40));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setMinimumWidth(110);
        button->setAutoRaise(true);
        const QString item = QString::fromLatin1(b.item);
        // The command name is kept on the button, so applyPermissions can recover it from the
        // button alone.
        button->setProperty("command", item);
        connect(button, &QToolButton::clicked, this, [this, item] { m_gate->run(item); });
        // Keyed by the button's object name, the map holds the action that addWidget returns. A
        // widget in a toolbar is shown and hidden through that action, which is why
        // applyPermissions sets visibility on it.
        m_toolButtons.insert(button->objectName(), bar->addWidget(button));
    }
}

void TMainForm::wireOwnCommands() {
    CommandTable& t = m_gate->table();
    // These openers take over names that this window handles itself; the context's parent is the
    // widget to show dialogs over.
    t.setOpener(u"N3", [this](const CommandContext&) { close(); });
    t.setOpener(u"N41", [this](const CommandContext& c) { signIn(c.parent); });
    t.setOpener(u"N25", [this](const CommandContext&) { m_stockAlerts->toggle(); });
    t.setOpener(u"N65", [this](const CommandContext&) {
        // The repair-card box can be toggled only while the maintenance menu N48 is visible.
        if (maintenanceMenuVisible()) m_maintenanceAlerts->toggle();
    });
    t.setOpener(u"N43", [this](const CommandContext& c) { startBarcodeDesigner(c.parent); });
    t.setOpener(u"N63", [this](const CommandContext& c) { openHelp(c.parent); });
    // A card chosen in the repair alerts runs MaintenanceCard with this window as parent, filtered
    // to that one card, with the card loaded and navigation hidden.
    connect(m_maintenanceAlerts, &ConservingAlertBox::cardRequested, this, [this](const Guid& card) {
        WindowModes modes;
        modes.cards = CardFilter::oneCard(card);
        modes.loadFirstCard = true;
        modes.hideCardNavigation = true;
        // The repair-card window opens on that card (MainCommands wires the route).
        m_gate->run(u"MaintenanceCard", this, modes);
    });
}

bool TMainForm::maintenanceMenuVisible() const {
    // An unknown name yields a null action, so a menu without N48 counts as hidden.
    const QAction* menu = m_items.value(QStringLiteral("N48"));
    return menu && menu->isVisible();
}

void TMainForm::applyPermissions() {
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        // Only items known to the table are touched, and permission is asked by the item's name.
        if (m_gate->table().find(it.key())) it.value()->setEnabled(m_gate->allowed(it.key()));
    }
    const bool maintenance = maintenanceMenuVisible();
    for (auto it = m_toolButtons.cbegin(); it != m_toolButtons.cend(); ++it) {
        // The button is found again among all descendants by the object name taken from the
        // toolbar array.
        auto* button = findChild<QToolButton*>(it.key());
        button->setEnabled(m_gate->allowed(button->property("command").toString()));
        // Only the maintenance button's visibility follows the N48 menu; the other buttons are
        // only enabled or disabled.
        if (it.key() == u"tefxSpeedButton10") it.value()->setVisible(maintenance);
    }
    // Hiding the menu also hides the repair-card box. Showing the box again is left to the N65
    // toggle.
    if (!maintenance) m_maintenanceAlerts->hide();
}

void TMainForm::signIn(QWidget* parent) {
    // While the sign-in is open every guarded command is off. The user signed in
    // before stays the session's user (saves still stamp them) until another one
    // signs in, but without any flag.
    if (m_session.user) m_session.user->permissions = Permissions();
    applyPermissions();
    // Falls back to this window when the command supplies no parent.
    TPassWForm form(m_session, parent ? parent : this);
    form.exec();
    applyPermissions();
}

QString TMainForm::helpFile() const { return m_session.home.filePath(QStringLiteral("Help.pdf")); }

QString TMainForm::barcodeProgram() const {
    // Trimmed so stray spaces are not part of the path; QDir::absoluteFilePath resolves a relative
    // name against the program home and leaves an absolute one as it is.
    const QString name = m_session.options.barcodeDesigner().trimmed();
    return QDir(m_session.home.dir()).absoluteFilePath(name);
}

void TMainForm::openHelp(QWidget* parent) {
    // Any failure, a missing file or no viewer, gives the same message.
    if (!m_desktop.openDocument(helpFile()))
        MessageBox::show(parent, tr("تاكد من وجود برنامج PDF Reader"), MessageKind::Confirmation,
                         MessageButton::Ok);
}

void TMainForm::startBarcodeDesigner(QWidget* parent) {
    const QString program = barcodeProgram();
    // The program is started with the program home as its working directory.
    if (!m_desktop.startProgram(program, m_session.home.dir()))
        MessageBox::show(parent, tr("حدث مشكلة"), MessageKind::Confirmation, MessageButton::Ok);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show runs the setup; showing the window again after hiding it skips this.
    if (m_shown) return;
    m_shown = true;
    // A zero timer runs after this event returns, so the central widget has its laid-out size when
    // the boxes are placed, and sign-in opens once the window is on screen.
    QTimer::singleShot(0, this, [this] {
        placeAlertBoxes();
        if (m_signInOnShow) m_gate->run(u"N41");
    });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed: it still goes to the base filter and reaches the background.
    if (watched == centralWidget() && event->type() == QEvent::Resize) placeAlertBoxes();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::placeAlertBoxes() {
    // The stock alerts stand in the upper right corner, where reading starts; the
    // repair cards in the upper left. A box the user has moved stays where it is.
    const QWidget* area = centralWidget();
    constexpr int margin = 16;
    if (!m_stockAlerts->placedByUser()) {
        m_stockAlerts->resize(400, 300);
        // For a central area 1200 wide, the 400-wide stock box goes to x 1200 - 400 - 16 = 784 and
        // y 16.
        m_stockAlerts->move(area->width() - m_stockAlerts->width() - margin, margin);
    }
    if (!m_maintenanceAlerts->placedByUser()) {
        m_maintenanceAlerts->resize(620, 340);
        // The repair box goes to the fixed top-left corner at 620 by 340, whatever the area's
        // width.
        m_maintenanceAlerts->move(margin, margin);
    }
}

}  // namespace tavrix::ui
