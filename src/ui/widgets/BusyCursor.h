#pragma once

// The wait cursor for as long as the object lives: a long computation or the painting
// of a long report shows that the program is busy.
#include <QApplication>
#include <QCursor>

namespace tavrix::ui {

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace tavrix::ui
