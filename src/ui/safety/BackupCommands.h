#pragma once

#include <QString>

class QWidget;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

struct CommandContext;

// "نسخ إلى القرص الصلب" (N4): the save dialog proposes day-ISO week-year in BackUp/,
// then backupTo.
void backupToDisk(const CommandContext& c);
// "استرجاع من القرص الصلب" (N5): the open dialog, then restoreFrom.
void restoreFromDisk(const CommandContext& c);

// Writes a verified backup with a progress dialog; "تم النسخ بنجاح" in the platform's
// dialog (confirmation icon, OK) or the failure in the message box.
bool backupTo(Session& session, QWidget* parent, const QString& path);
// Restores with a progress dialog. With other workstations connected it asks first.
// After a restore the start-up values are read again; "تم الاسترداد بنجاح" or the
// failure. True when the data was replaced (the caller then opens the sign-in).
bool restoreFrom(Session& session, QWidget* parent, const QString& path);

}  // namespace tavrix::ui
