#pragma once

#include <QString>
#include <QStringList>

namespace tavrix {

// Per-workstation defaults are small text files, one value per line.
// A missing or unreadable file reads as no lines.
QStringList readTextLines(const QString& path);
// Replaces the file whole (written aside, then renamed); false when it cannot be written.
bool writeTextLines(const QString& path, const QStringList& lines);

}  // namespace tavrix
