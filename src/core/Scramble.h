#pragma once

#include <QByteArray>
#include <QString>

namespace tavrix {

// The password kept in Options.ini is scrambled byte by byte so that it does not
// stand there as typed: byte i gets offset + step * (i + 1) added, wrapping within
// one byte. The text keeps its length (one character per byte of the UTF-8 form).
QString scramblePassword(const QString& plain);
QString unscramblePassword(const QString& scrambled);

// The schema file Boot.sys is stored with every byte exclusive-or'ed with one
// constant; the same call scrambles and unscrambles.
QByteArray scrambleScript(QByteArray bytes);

}  // namespace tavrix
