#pragma once

class QApplication;

namespace tavrix::ui {

// Names, right-to-left direction, Arabic fonts and Qt's Arabic texts shared by the
// program, its screenshots and its window tests.
void setupApplication(QApplication& app);

}  // namespace tavrix::ui
