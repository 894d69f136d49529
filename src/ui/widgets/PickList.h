#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "catalogue/Lookups.h"

namespace tavrix::ui {

class EditGrid;

// The pick list "بحث": offers the entries a lookup found when there are several and
// hands the chosen one back to the field or grid row that opened it. Each opening is
// its own modal window, so a choice always goes to the caller that asked, also when
// several invoice windows are open. Closing it, by any way, empties its grid.
//
// Its grid GridSearch has 14 columns: 0 the name, 1 the key, 2 the number and 3 to 13
// the row's extra values; only name and number are shown. It holds at most 1000
// entries; rows alternate white and light blue; the first row is selected on opening.
// Enter, a double click and "موافق" choose the selected row; "خروج" leaves.
class TSearchForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kColumns = 14;

    explicit TSearchForm(QWidget* parent = nullptr);

    void setRows(const QList<catalogue::LookupRow>& rows);
    EditGrid* grid() const { return m_grid; }
    // While it returns false the list stays open after a choice (the user may choose
    // again or leave); by default every choice closes the list.
    void setChoiceHandler(std::function<bool(const catalogue::LookupRow&)> handler);
    std::optional<catalogue::LookupRow> chosen() const { return m_chosen; }

    // Shows the rows and returns the chosen one, or nothing when the user left.
    static std::optional<catalogue::LookupRow> pick(QWidget* parent,
                                                    const QList<catalogue::LookupRow>& rows);
    // Shows the rows and calls `onChoice` for every choice until it returns true or the
    // user leaves.
    static void pickEach(QWidget* parent, const QList<catalogue::LookupRow>& rows,
                         std::function<bool(const catalogue::LookupRow&)> onChoice);

    void done(int result) override;

private:
    void chooseSelected();

    EditGrid* m_grid;
    QList<catalogue::LookupRow> m_rows;
    std::optional<catalogue::LookupRow> m_chosen;
    std::function<bool(const catalogue::LookupRow&)> m_handler;
};

using PickList = TSearchForm;

}  // namespace tavrix::ui
