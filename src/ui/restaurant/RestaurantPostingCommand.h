#pragma once

class QWidget;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// The menu command "ترحيل الفواتير الى المحاسبة": asks "هل تريد ترحيل إلى المحاسبة؟",
// posts the waiting food bills under a busy cursor and ends with the done notice, or
// with the refusal or failure in the message box.
void postFoodBills(Session& session, QWidget* parent);

}  // namespace tavrix::ui
