#pragma once

// The workshop's five reports: works by card state, technicians' dues, a customer's
// works, spare-part expenses and the workshop's profit. Each is computed once as rows
// (one set-based read in one snapshot, never a query per card), and those rows give the
// command line's table and the printed form.
#include "core/Guid.h"
#include "print/Report.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrix {

class Database;

// A report's rows as one table (the CSV and the workbook's sheet): numbers with "." and
// at most three decimals, dates yyyy-MM-dd, keys braced upper case.
struct WorkshopReportTable {
    QStringList header;
    QList<QStringList> rows;
    QList<int> numberColumns;  // written into a workbook as numbers (from 0)
};

// --- Works by card state ("الاعمال حسب حالة البطاقة") ---------------------------------
struct CardByState {
    int num = 0;
    Guid customer;
    QString customerName;
    QDate date;  // delivered (fdate) for state 3, else the promised date (todate)
};
struct CardsByState {
    int state = 2;
    QList<CardByState> cards;  // by number
};

// --- Technicians' dues ("مستحقات الفنيين") ---------------------------------------------
struct TechnicianDue {
    Guid technician;
    QString name;
    double amount = 0;
};
struct TechnicianDues {
    QDate from, to;
    QList<TechnicianDue> rows;  // by technician number; none without works in the period
};

// --- A customer's works ("اعمال الزبون") -----------------------------------------------
struct CustomerPart {
    int row = 0;
    Guid material;
    QString name;
    double amount = 0, price = 0;
};
struct CustomerWork {
    int row = 0;
    QString technician, work;
    double wage = 0;
    QString notes;
};
struct CustomerCard {
    Guid guid;
    int num = 0;
    QString device;  // the model's material path: root category first, joined by "-"
    QString fault;   // the fault's long text
    double wings = 0;
    int state = 0;
    QDate date;  // fdate for state 3, else todate
    QList<CustomerPart> parts;
    QList<CustomerWork> works;
};
struct CustomerWorks {
    Guid customer;
    QString customerName;
    QDate from, to;
    int state = 2;
    QList<CustomerCard> cards;  // by number
};

// --- Spare-part expenses ("مصروفات قطع الصيانة") ---------------------------------------
struct PartExpense {
    Guid material;
    QString name;
    double amount = 0;
};
struct PartExpenses {
    QDate from, to;
    std::optional<Guid> material;  // the one material asked for
    QString materialName;
    QList<PartExpense> rows;  // by material number; one line for the chosen material
};

// --- The workshop's profit ("تقرير بارباح الصيانة") ------------------------------------
struct WorkshopProfit {
    QDate from, to;
    double sales = 0;     // net sales of the profit report
    double cost = 0;      // its net cost
    double expenses = 0;  // its sundry expenses
    double wages = 0;     // technicians' wages of the cards billed in the period
    double profit = 0;    // sales - cost - expenses - wages, three decimals half to even
};

class WorkshopReports {
public:
    explicit WorkshopReports(Database& db) : m_db(db) {}

    // Cards in a state (0 to 3), by number; a state outside them is refused (UserError).
    CardsByState cardsByState(int state);
    // The wages per technician over the cards received (FromDate) in the period, open or
    // closed; one technician or all.
    TechnicianDues technicianDues(const QDate& from, const QDate& to, const std::optional<Guid>& technician = {});
    // The cards of a customer in a state, in the period by delivery date (state 3) or by
    // promised date (the others), with their parts and works.
    CustomerWorks customerWorks(const Guid& customer, const QDate& from, const QDate& to, int state);
    // The count of each material fitted on the cards received in the period; or the one
    // material's count, also at 0.
    PartExpenses partExpenses(const QDate& from, const QDate& to, const std::optional<Guid>& material = {});
    // The profit report's figures less the wages of the cards billed with a delivery
    // date in the period.
    WorkshopProfit profit(const QDate& from, const QDate& to);

    // The model's material path names of the given materials ("root-...-model"): each
    // ancestor category in the tree before the material's name. The walk stops at the
    // top, at a category with no tree row, and at a loop.
    QHash<Guid, QString> materialPaths(const QList<Guid>& materials);

private:
    Database& m_db;
};

// The tables of the command line.
WorkshopReportTable cardsByStateTable(const CardsByState& data);
WorkshopReportTable technicianDuesTable(const TechnicianDues& data);
WorkshopReportTable customerWorksTable(const CustomerWorks& data);
WorkshopReportTable partExpensesTable(const PartExpenses& data);
WorkshopReportTable workshopProfitTable(const WorkshopProfit& data);

// The printed forms, as the windows preview them.
print::Report cardsByStateForm(const CardsByState& data);
print::Report technicianDuesForm(const TechnicianDues& data);
print::Report customerWorksForm(const CustomerWorks& data);
print::Report partExpensesForm(const PartExpenses& data);
print::Report workshopProfitForm(const WorkshopProfit& data);

namespace workshop_texts {
QString stateText(int state);  // "منتهي", "قيد الصيانة", "انتظار", "مسلم"
QString badState();            // a state that is none of the four
QString enterCustomer();       // "ادخل اسم الزبون"
QString periodReversed();      // the period ends before it starts
}  // namespace workshop_texts

}  // namespace tavrix
