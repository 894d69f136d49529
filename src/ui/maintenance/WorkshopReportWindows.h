#pragma once

// The workshop's report windows: each asks for its parameters, previews its report on
// "طباعة" and closes on "خروج". The rows come from WorkshopReports.
#include "maintenance/WorkshopReports.h"
#include "ui/print/ReportWindow.h"

#include <optional>

class QComboBox;
class QLineEdit;

namespace tavrix::ui {

struct WindowModes;

// "الاعمال حسب حالة البطاقة": the cards in a state.
class TStat_Con_Form : public ReportWindow {
    Q_OBJECT
public:
    TStat_Con_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    // The report as "طباعة" previews it; nothing when there are no cards or it failed.
    std::optional<print::Report> report();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_state;
};

// "مستحقات الفنيين": the wages due to one technician or all over a period.
class TRepFane_Form : public ReportWindow {
    Q_OBJECT
public:
    TRepFane_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    std::optional<print::Report> report();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LookupField* m_technician;
};

// "اعمال الزبون": a customer's cards with the parts replaced and the works done.
class TCostomer_Work_Prent : public ReportWindow {
    Q_OBJECT
public:
    TCostomer_Work_Prent(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    // Nothing without a customer.
    std::optional<print::Report> report();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LookupField* m_customer;
    QComboBox* m_state;
};

// "مصروفات قطع الصيانة": the spare parts fitted, one material (picked in the material
// tree) or all.
class TRep2_Partes_Form : public ReportWindow {
    Q_OBJECT
public:
    TRep2_Partes_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    std::optional<print::Report> report();
    void print();
    // Takes the material the tree sends.
    void setMaterial(const Guid& material, const QString& name);
    void pickMaterial();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit *m_materialName, *m_materialGuid;
};

// "تقرير بارباح الصيانة": the workshop's profit of a period.
class TWinn_S_Form : public ReportWindow {
    Q_OBJECT
public:
    TWinn_S_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    std::optional<print::Report> report();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
};

}  // namespace tavrix::ui
