/*
 * Builds the table of the program's commands with the flags each one needs, and routes every
 * request to open a window through one gate object. defaultCommands fills a CommandTable keyed by
 * item name, the windows are attached later with setOpener, and WindowGate holds the finished
 * table with a reference to the session. Callers usually go through runCommand, which finds the
 * gate by walking up from their widget, because the gate is a direct QObject child of the main
 * window. run checks allowed against the signed-in user, the enabled modules and the flags, asks
 * any confirmation, dims the main window while the opener runs, and turns UserError and DbError
 * from the opener into messages.
 */
#include "ui/core/WindowGate.h"

#include "core/DbError.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "ui/widgets/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <optional>

namespace tavrix::ui {

// A linear search by item. A second add with the same item replaces the first in place, so the
// command keeps its position and the later definition wins.
void CommandTable::add(Command command) {
    for (Command& c : m_commands) {
        if (c.item == command.item) {
            c = std::move(command);
            return;
        }
    }
    m_commands.push_back(std::move(command));
}

// Only fills in the opener of a command that defaultCommands already declared; a misspelt item
// returns false and opens nothing.
bool CommandTable::setOpener(QStringView item, Opener open) {
    for (Command& c : m_commands) {
        if (c.item == item) {
            c.open = std::move(open);
            return true;
        }
    }
    return false;
}

const Command* CommandTable::find(QStringView item) const {
    for (const Command& c : m_commands)
        if (c.item == item) return &c;
    return nullptr;
}

// The three helpers differ only in what they pass. guarded lists the flags the command needs,
// signedIn needs no flag but still needs a user, and anyone runs with nobody signed in. All three
// leave the opener empty, so every command does nothing until setOpener wires its window.
CommandTable defaultCommands() {
    using P = Permission;
    CommandTable t;
    auto guarded = [&](const char* item, std::initializer_list<Permission> needs, bool dims = true) {
        t.add({QString::fromLatin1(item), QList<Permission>(needs), {}, dims, false, {}});
    };
    auto signedIn = [&](const char* item, bool dims = true) {
        t.add({QString::fromLatin1(item), {}, {}, dims, false, {}});
    };
    auto anyone = [&](const char* item, bool dims) {
        t.add({QString::fromLatin1(item), {}, {}, dims, true, {}});
    };

    // File
    guarded("N40", {P::UserPermissions});
    anyone("N41", true);
    guarded("N2", {P::Backup});
    guarded("N4", {P::Backup});
    guarded("N5", {P::Backup});
    anyone("N3", false);
    // Basic entries
    guarded("N7", {P::SupplierCard});
    guarded("N39", {P::CustomerCard});
    guarded("N53", {P::MaterialTree}, false);
    guarded("N8", {P::MaterialCard});
    guarded("N9", {P::CategoryCard});
    guarded("N10", {P::DepotCard});
    guarded("N34", {P::SundryKinds});
    guarded("N11", {P::Currency});
    guarded("N52", {P::ShopInformation});
    signedIn("N89");
    // Operations
    guarded("N37", {P::OpeningStock});
    guarded("N38", {P::Payments});
    guarded("N45", {P::CapitalAdjust});
    guarded("N47", {P::DepotTransfer});
    // The only command with a confirmation: run asks this OK / No question before opening and
    // stops on anything but OK.
    t.add({QStringLiteral("N15"), {P::BalanceRollover}, {}, true, false,
           QCoreApplication::translate("TMainForm", "هل تريد بالفعل تدوير الارصدة؟")});
    guarded("N69", {P::MaterialPrices});
    signedIn("N86");
    signedIn("N87");
    signedIn("N91");
    // Invoices
    guarded("N13", {P::PurchaseInvoice});
    guarded("N14", {P::SalesInvoice});
    guarded("N29", {P::PurchaseReturn});
    guarded("N30", {P::SalesReturn});
    guarded("N35", {P::SundryBills});
    guarded("N50", {P::PurchaseOrder});
    guarded("N51", {P::SalesOrder});
    // Electronics maintenance
    guarded("N49", {P::FindMaintenanceCard});
    guarded("N66", {P::NewMaintenanceCard});
    guarded("N54", {P::FaultsCard});
    guarded("N55", {P::TechnicianCard});
    guarded("N56", {P::WorksCard});
    for (const char* item : {"N57", "N58", "N59", "N60", "N61", "N62"})
        guarded(item, {P::MaintenanceReports});
    guarded("N64", {P::MaintenanceSettings});
    signedIn("N67");
    // Restaurant
    for (const char* item : {"N72", "N73", "N74", "N76", "N71", "N78", "N79"})
        t.add({QString::fromLatin1(item), {}, {}, true, false, {}, Module::Restaurant});
    // Manufacturing: the whole menu is guarded by its flag.
    for (const char* item : {"N80", "N81", "N84", "N82"}) guarded(item, {P::Manufacturing});
    // Reports
    guarded("N19", {P::MaterialQuantities});
    guarded("N46", {P::MaterialMovement});
    guarded("N33", {P::CashBoxMovement});
    guarded("N31", {P::Accounts});
    guarded("N32", {P::CreditBills});
    guarded("N18", {P::PurchasesReport});
    guarded("N20", {P::SalesReport});
    // These reports need a signed-in user but no flag of their own.
    for (const char* item : {"N21", "InventoryToOrder1", "N22", "N23", "N17"}) signedIn(item);
    guarded("N28", {P::ProfitsReport});
    guarded("N42", {P::MostLeastSold});
    guarded("N44", {P::ExpiredMaterials});
    signedIn("N75");
    signedIn("N88");
    signedIn("N90");
    // Properties
    guarded("N25", {P::Alerts}, false);
    signedIn("N43", false);
    guarded("N65", {P::MaintenanceAlerts}, false);
    signedIn("N68");
    signedIn("N85", false);
    // About
    anyone("N27", true);
    anyone("N63", false);

    // Routes from other windows. The counterparty-card buttons of the invoice and
    // order windows open either kind of card, so they need both card flags.
    guarded("CounterpartyCard", {P::SupplierCard, P::CustomerCard});
    // A given maintenance card (from the maintenance alert box or an invoice).
    signedIn("MaintenanceCard");
    // The data repair window behind the about window.
    signedIn("TFixForm");
    return t;
}

namespace {

// Dims the main window for as long as a window is open over it and brings back the
// opacity it had, so that a window opened from another window leaves it dimmed.
class Dimmer {
public:
    // A null window, for example a gate built without a main window, makes the Dimmer do nothing
    // at either end.
    explicit Dimmer(QWidget* window) : m_window(window) {
        if (m_window) {
            m_before = m_window->windowOpacity();
            m_window->setWindowOpacity(WindowGate::kDimmed);
        }
    }
    // Restores the opacity read at construction, not full opacity. Nested windows therefore unwind
    // in order: 1.0 goes to 200/255, an inner Dimmer records 200/255 and restores it, and the
    // outer one restores 1.0.
    ~Dimmer() {
        if (m_window) m_window->setWindowOpacity(m_before);
    }
    Dimmer(const Dimmer&) = delete;
    Dimmer& operator=(const Dimmer&) = delete;

private:
    // A guarded pointer, so the destructor skips the restore if the main window was destroyed
    // while the window was open.
    QPointer<QWidget> m_window;
    double m_before = 1.0;
};

}  // namespace

// The main window becomes the gate's QObject parent, which is what lets find locate the gate as
// its direct child.
WindowGate::WindowGate(Session& session, CommandTable table, QWidget* mainWindow)
    : QObject(mainWindow), m_session(session), m_table(std::move(table)), m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("WindowGate"));
}

bool WindowGate::allowed(QStringView item) const {
    const Command* c = m_table.find(item);
    if (!c) return false;
    // Commands for anyone pass before the user check, so sign-in, exit and about still work with
    // nobody signed in.
    if (c->anyone) return true;
    if (!m_session.user) return false;
    // A command tied to a module is refused while Options.ini leaves that module off, whatever
    // flags the user holds.
    if (c->module && !m_session.options.moduleEnabled(*c->module)) return false;
    // Every listed flag is required: CounterpartyCard needs both SupplierCard and CustomerCard, so
    // a user who holds only one of them is refused.
    for (Permission p : c->needs)
        if (!m_session.can(p)) return false;
    return true;
}

bool WindowGate::run(QStringView item, QWidget* from) {
    return run(item, from, WindowModes::forCommand(item));
}

bool WindowGate::run(QStringView item, QWidget* from, const WindowModes& modes) {
    // Messages and the opened window sit over the top-level window the request came from, or over
    // the main window when there is no source widget.
    QWidget* parent = from ? from->window() : m_mainWindow.data();
    const Command* c = m_table.find(item);
    // An unknown item fails silently, with no message.
    if (!c) return false;
    if (!allowed(item)) {
        const bool moduleOff = c->module && !m_session.options.moduleEnabled(*c->module);
        // The reason is chosen in order: no user first, then a module that is off, then missing
        // flags.
        MessageBox::error(parent, !m_session.user ? tr("سجل الدخول أولاً")
                                  : moduleOff     ? tr("هذا القسم غير مفعل في هذه النسخة")
                                                  : tr("ليس لديك صلاحية لتنفيذ هذا الأمر"));
        return false;
    }
    // Returns false with no message, so runCommand callers see a wired-but-empty command the same
    // way as a refusal.
    if (!c->open) return false;  // its window comes later
    if (!c->confirmation.isEmpty() &&
        MessageBox::show(parent, c->confirmation, MessageKind::Confirmation,
                         MessageButton::Ok | MessageButton::No) != MessageResult::Ok)
        return false;
    // A copy: the opener may change the table (never in practice, but cheaply safe).
    const Opener open = c->open;
    // Held in an optional so that only commands marked dims create a Dimmer. It is destroyed when
    // run returns, after the opener has finished, or during unwinding if the opener throws
    // anything other than the two caught types.
    std::optional<Dimmer> dim;
    if (c->dims) dim.emplace(m_mainWindow.data());
    // UserError is shown as information and DbError as an error. Either way the command counts as
    // run, so run still returns true.
    try {
        open(CommandContext{m_session, parent, modes});
    } catch (const UserError& e) {
        MessageBox::information(parent, e.message());
    } catch (const DbError& e) {
        MessageBox::error(parent, e.message());
    }
    return true;
}

// First walks from the widget through its parents, looking for a gate that is a direct child of
// one of them. That finds the main window's gate from the main window or from any window parented
// under it.
WindowGate* WindowGate::find(const QWidget* from) {
    for (const QWidget* w = from; w; w = w->parentWidget())
        if (auto* gate = w->findChild<WindowGate*>(QString(), Qt::FindDirectChildrenOnly))
            return gate;
    // The fallback for a window with no parent chain to the main window: the first top-level
    // widget that has a gate as a direct child.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* gate = top->findChild<WindowGate*>(QString(), Qt::FindDirectChildrenOnly))
            return gate;
    return nullptr;
}

// False both when no gate is found and when the gate refuses the command or the command does
// nothing.
bool runCommand(QWidget* from, QStringView item) {
    WindowGate* gate = WindowGate::find(from);
    return gate && gate->run(item, from);
}

bool runCommand(QWidget* from, QStringView item, const WindowModes& modes) {
    WindowGate* gate = WindowGate::find(from);
    return gate && gate->run(item, from, modes);
}

// Without a gate nothing is allowed, so buttons that use this stay disabled before the main window
// exists.
bool commandAllowed(const QWidget* from, QStringView item) {
    const WindowGate* gate = WindowGate::find(from);
    return gate && gate->allowed(item);
}

}  // namespace tavrix::ui
