#pragma once

// What the two sundry grids share.
#include <functional>

namespace tavrix::ui {

class EditGrid;
class GridModel;

// Empty rows a sundry grid keeps below its stored rows for new entries.
constexpr int kSpareSundryRows = 50;

// Column 0 of a sundry grid: the stored number of a loaded row, the row number of an
// empty one.
void numberSundryRows(GridModel* model, int column, const std::function<int(int row)>& number);

// Cells centred on white, headings in the window colour.
void styleSundryGrid(EditGrid* grid);

}  // namespace tavrix::ui
