/*
 * Reads and writes UTF-8 text files as lists of lines.
 */
#include "core/TextFiles.h"

#include <QFile>
#include <QSaveFile>

namespace tavrix {

QStringList readTextLines(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as an empty list, just like an empty file.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool writeTextLines(const QString& path, const QStringList& lines) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    for (const QString& line : lines) file.write((line + u'\n').toUtf8());
    // QSaveFile writes to a temporary file that commit() puts in place, so a failed write leaves
    // the old file as it was.
    return file.commit();
}

}  // namespace tavrix
