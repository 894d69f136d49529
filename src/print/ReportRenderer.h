#pragma once

#include "print/Report.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace tavrix::print {

// Lays the report out on the device's paper and paints every page: a QPdfWriter for a
// file, a QPrinter for a printer or a print preview. The device takes the report's page
// size; a roll is cut to the length of what it prints. Returns the number of pages
// painted, 0 when the device could not be painted on.
int renderReport(const Report& report, QPagedPaintDevice& device);

// The same, telling `progress` each page painted (from 1) and the number of pages, so
// that a long report can show how far it got.
using RenderProgress = std::function<void(qsizetype page, qsizetype count)>;
int renderReport(const Report& report, QPagedPaintDevice& device, const RenderProgress& progress);

// Writes the report as a PDF file. An existing file is replaced only once the new one
// is complete. False, with the reason in `error`, when the file cannot be written.
bool writePdf(const Report& report, const QString& path, QString* error = nullptr);

// The PDF file's bytes.
QByteArray pdfBytes(const Report& report);

}  // namespace tavrix::print
