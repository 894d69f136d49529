#pragma once

// The material movement windows: per depot, one material's stock card, all materials,
// the most and least sold, and the expiring lots.
#include "print/Report.h"
#include "reports/MovementReports.h"
#include "ui/reports/ReportWindows.h"

#include <optional>

namespace tavrix::ui {

struct WindowModes;

// "حركة المادة": the lines of each depot in a period; the depot is kept between uses.
class TMovMat_Form : public ReportWindow {
    Q_OBJECT
public:
    TMovMat_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    std::optional<print::Report> report();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LookupField *m_material, *m_depot;
};

// "حركة مادة واحدة": the stock card of one material.
class TMaterMovone : public ReportWindow {
    Q_OBJECT
public:
    TMaterMovone(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    std::optional<print::Report> report();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LookupField* m_material;
};

// "حركة المواد": the lines of every material with its stock after each.
class TMaterMoveingP : public ReportWindow {
    Q_OBJECT
public:
    TMaterMoveingP(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    std::optional<print::Report> report();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
};

// "تقرير باكثر/اقل حركة للمواد": materials by quantity sold, in the grid stmat.
class TMaxMovement_Form : public ReportWindow {
    Q_OBJECT
public:
    TMaxMovement_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    void showList();
    void sortRows(bool ascending);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    EditGrid* m_grid;
    QList<reports::MostSoldRow> m_rows;
};

// "المواد المنتهية الصلاحية": the lots expiring within 60 days, computed when it opens.
class TVald_Form : public ReportWindow {
    Q_OBJECT
public:
    TVald_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    // Computes the list (the menu command does it before the window shows).
    bool computeList(const QDate& today = QDate::currentDate());

private:
    EditGrid* m_grid;
};

}  // namespace tavrix::ui
