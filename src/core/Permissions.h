#pragma once

#include <bitset>

namespace tavrix {

// The 44 permission flags of a user, numbered as the users table's columns ch1..ch44.
enum class Permission {
    Backup = 1,
    SupplierCard,
    CustomerCard,
    MaterialCard,
    CategoryCard,
    DepotCard,
    SundryKinds,
    Currency,
    OpeningStock,
    Payments,
    BalanceRollover,
    PurchaseInvoice,
    SalesInvoice,
    SalesReturn,
    PurchaseReturn,
    SundryBills,
    MaterialQuantities,
    Accounts,
    CreditBills,
    CashBoxMovement,
    SalesReport,
    PurchasesReport,
    ProfitsReport,
    Alerts,
    UserPermissions,
    MostLeastSold,
    ExpiredMaterials,
    CapitalAdjust,
    MaterialMovement,
    DepotTransfer,
    PurchaseOrder,
    SalesOrder,
    MaterialTree,
    ShopInformation,
    FindMaintenanceCard,
    FaultsCard,
    TechnicianCard,
    WorksCard,
    MaintenanceReports,
    MaintenanceSettings,
    MaintenanceAlerts,
    NewMaintenanceCard,
    MaterialPrices,
    Manufacturing,
};

constexpr int kPermissionCount = 44;

class Permissions {
public:
    static Permissions all() {
        Permissions p;
        p.m_bits.set();
        return p;
    }
    bool has(Permission p) const { return m_bits.test(int(p) - 1); }
    void set(Permission p, bool on = true) { m_bits.set(int(p) - 1, on); }
    // Flag n of 1..44.
    bool flag(int n) const { return m_bits.test(n - 1); }
    void setFlag(int n, bool on) { m_bits.set(n - 1, on); }
    bool none() const { return m_bits.none(); }
    // The counterparty-card buttons of the invoice and order windows open both kinds
    // of card, so they need the supplier card and the customer card.
    bool counterpartyCards() const {
        return has(Permission::SupplierCard) && has(Permission::CustomerCard);
    }
    friend bool operator==(const Permissions&, const Permissions&) = default;

private:
    std::bitset<kPermissionCount> m_bits;
};

}  // namespace tavrix
