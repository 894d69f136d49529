// The printed forms of the workshop's reports, built from the rows WorkshopReports
// computes: the windows' previews and the command line's PDF.
#include "core/Numbers.h"
#include "maintenance/OpenCards.h"
#include "maintenance/WorkshopReports.h"

#include <QCoreApplication>

namespace tavrix {

using namespace tavrix::print;

namespace {

// The translation context is WorkshopReports, shared with the texts of WorkshopReports.cpp.
QString tr(const char* text) { return QCoreApplication::translate("WorkshopReports", text); }

// Every form starts on A4 portrait, stamped with the time it is built. A form may clear the stamp
// afterwards, as the profit form does.
Report base(const QString& title) {
    Report r;
    r.title = title;
    r.page = Paper::a4Portrait();
    r.printedAt = QDateTime::currentDateTime();
    return r;
}

// The start label is fixed; each report passes its own label for the end date.
Line period(const QDate& from, const QDate& to, const QString& toLabel) {
    return fieldLine({field(tr("من تاريخ"), from), field(toLabel, to)});
}

}  // namespace

Report cardsByStateForm(const CardsByState& data) {
    Report r = base(tr("الاعمال حسب حالة البطاقة"));
    r.header.append(fieldLine({field(tr("حالة البطاقة"), workshop_texts::stateText(data.state), 1, 2)}));
    // Delivered cards carry their delivery date and the others the promised date, so the date
    // column's heading follows the state.
    const bool delivered = data.state == int(CardState::Delivered);
    r.columns = {{tr("اسم الزبون"), 3},
                 {delivered ? tr("تم التسليم") : tr("تاريخ التسليم"), 1, Align::Center},
                 {tr("رقم البطاقة"), 1, Align::Center}};
    // The cells follow the columns' order: customer, date, card number.
    for (const CardByState& c : data.cards) r.rows().append(Row{{c.customerName, c.date, c.num}});
    return r;
}

Report technicianDuesForm(const TechnicianDues& data) {
    Report r = base(tr("استحقاقات الفنيين"));
    r.header.append(textLine(tr("استحقاقات الفنيين"), Style::title()));
    r.header.append(period(data.from, data.to, tr("حتى تاريخ")));
    r.columns = {{tr("اسم الفني"), 3}, {tr("المبلغ المترتب"), 1.4, Align::Center}};
    // One row per technician, already summed and rounded by WorkshopReports.
    for (const TechnicianDue& d : data.rows) r.rows().append(Row{{d.name, d.amount}});
    return r;
}

Report customerWorksForm(const CustomerWorks& data) {
    Report r = base(tr("اعمال الزبون"));
    r.header.append(fieldLine({field(tr("اسم الزبون"), data.customerName, 1, 4)}));
    r.header.append(period(data.from, data.to, tr("الى تاريخ")));
    // Column headings repeat inside each card's group and are left off where a group has no rows.
    r.headingsInGroups = true;
    r.hideHeadingsOfEmptyGroups = true;
    r.columns = {{tr("اسم القطعة"), 3}, {tr("العدد"), 1, Align::Center}, {tr("السعر الافرادي"), 1.2, Align::Center}};
    // The works page uses this second column set, whose four headings match the four cells of a
    // work row. The parts page keeps the three main columns.
    r.otherColumns = {{{tr("فني الصيانة"), 2},
                       {tr("العمل"), 2},
                       {tr("اجور"), 1, Align::Center},
                       {tr("ملاحظات"), 2}}};

    // Each card opens with its device and fault, then its number, wings, state and date. An
    // underlined band naming the lines below follows.
    auto cardBlock = [](const CustomerCard& c, const QString& band) {
        Line first = fieldLine({field(tr("اسم الجهاز"), c.device, 1, 3), field(tr("نوع العطل"), c.fault, 1, 3)});
        first.gapBeforeMm = 3;
        QList<Line> lines{first,
                          fieldLine({field(tr("رقم البطاقة"), c.num, 1.1, 0.7), field(tr("ارباح الصيانة"), c.wings, 1.2, 0.7),
                                     field(tr("حالة العمل"), workshop_texts::stateText(c.state), 1.1, 0.9),
                                     field(tr("تاريخ التسليم"), c.date, 1.3, 1.1)})};
        Style s = Style::label();
        s.underline = true;
        lines.append(textLine(band, s));
        return lines;
    };
    // Two pages over the same cards: the parts replaced, then the works done.
    auto section = [&](const QString& title, const QString& band, bool works) {
        Group opening;
        opening.newPage = true;
        // columnSet 0 selects the first entry of otherColumns, and -1 the main columns.
        opening.columnSet = works ? 0 : -1;
        opening.heading.append(textLine(title, Style::title()));
        r.groups.append(opening);
        // Every card gets a group on both pages, even one without lines of that kind.
        for (const CustomerCard& c : data.cards) {
            Group g;
            g.columnSet = works ? 0 : -1;
            g.heading = cardBlock(c, band);
            if (works)
                for (const CustomerWork& w : c.works) g.rows.append(Row{{w.technician, w.work, w.wage, w.notes}});
            else
                for (const CustomerPart& p : c.parts) g.rows.append(Row{{p.name, p.amount, p.price}});
            r.groups.append(g);
        }
    };
    section(tr("القطع المستبدلة للزبون"), tr("القطع المستبدلة"), false);
    section(tr("الاعمال المنجزة للزبون"), tr("الاعمال المنجزة"), true);
    return r;
}

Report partExpensesForm(const PartExpenses& data) {
    Report r = base(tr("مصاريف قطع الصيانة"));
    r.header.append(textLine(tr("مصاريف قطع الصيانة"), Style::title()));
    r.header.append(period(data.from, data.to, tr("الى تاريخ")));
    // The material's name is shown only when the report covers one material.
    if (data.material) r.header.append(fieldLine({field(tr("اسم المادة"), data.materialName, 1, 4)}));
    r.columns = {{tr("اسم المادة"), 3}, {tr("عدد القطع المستهلكة"), 1.4, Align::Center}};
    // The amount here is a count of parts, not money.
    for (const PartExpense& p : data.rows) r.rows().append(Row{{p.name, p.amount}});
    return r;
}

Report workshopProfitForm(const WorkshopProfit& data) {
    Report r = base(tr("تقرير بارباح الصيانة"));
    // The profit sheet has no print stamp and, further down, no page numbers.
    r.printedAt = {};
    r.header.append(Line{Cell(tr("تقرير بالارباح من تاريخ"), 2.2, Style::title()), Cell(data.from, 1.2, Style::title()),
                         Cell(tr("حتى"), 0.6, Style::title()), Cell(data.to, 1.2, Style::title())});
    auto figure = [&r](const QString& label, double value, const Style& style) {
        // Adding 0.0 turns a negative zero into 0, so it never prints as -0. The third, empty cell
        // pads the line.
        Line l{Cell(label, 2, style), Cell(value + 0.0, 2, style), Cell(QString(), 2)};
        l.gapBeforeMm = 3;
        r.header.append(l);
    };
    Style red = Style::label();
    red.color = Qt::red;
    figure(tr("قيمة المبيعات"), data.sales, Style::label());
    figure(tr("تكلفة المبيعات"), data.cost, Style::label());
    figure(tr("المصاريف"), data.expenses, Style::label());
    figure(tr("اجور الفنيين"), data.wages, Style::label());
    // Only the profit line is drawn in red.
    figure(tr("قيمة الارباح"), data.profit, red);
    r.pageNumbers = false;
    return r;
}

}  // namespace tavrix
