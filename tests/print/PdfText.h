#pragma once

// Reading printed PDF files back as text for tests (poppler's pdftotext and pdfinfo).
// Arabic comes out in presentation forms with direction marks: the text is brought
// to NFKC and the marks are dropped, so it compares with the program's own strings.
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTest>

namespace tavrix::test {

inline QString normalizedText(QString text) {
    text = text.normalized(QString::NormalizationForm_KC);
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    text.remove(marks);
    return text;
}

inline QString runTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), p.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the PDF as it stands on the pages: one text line per printed line, cells
// of a line in their places (read left to right, as pdftotext lays them out).
inline QStringList pdfLines(const QString& pdf) {
    const QString text = normalizedText(
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                               QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}));
    QStringList lines;
    for (const QString& l : text.split(u'\n')) {
        const QString s = l.simplified();
        if (!s.isEmpty()) lines << s;
    }
    return lines;
}

// The text of one page (from 1), its lines simplified.
inline QStringList pdfPageLines(const QString& pdf, int page) {
    const QString text = normalizedText(runTool(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
         QString::number(page), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}));
    QStringList lines;
    for (const QString& l : text.split(u'\n'))
        if (!l.simplified().isEmpty()) lines << l.simplified();
    return lines;
}

inline int pdfPageCount(const QString& pdf) {
    static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    return re.match(runTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

// The size of a page in millimetres.
inline QSizeF pdfPageSizeMm(const QString& pdf, int page) {
    static const QRegularExpression re(QStringLiteral("size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto m = re.match(runTool(QStringLiteral("pdfinfo"),
                                    {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), pdf}));
    return QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
}

// The first line holding `needle`, or an empty text.
inline QString lineWith(const QStringList& lines, const QString& needle) {
    for (const QString& l : lines)
        if (l.contains(needle)) return l;
    return {};
}

// The first line holding `needle`, blanks left out of both (pdftotext does not always
// see the narrow blanks around a stroke).
inline QString lineWithCompact(const QStringList& lines, QString needle) {
    needle.remove(u' ');
    for (const QString& l : lines)
        if (QString(l).remove(u' ').contains(needle)) return l;
    return {};
}

// The printed words of a line (cells split at blanks).
inline QStringList wordsOf(const QString& line) { return line.split(u' ', Qt::SkipEmptyParts); }

}  // namespace tavrix::test
