#pragma once

#include <QColor>
#include <QString>

#include <ostream>

// Readable Qt values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QColor &color, std::ostream *out) {
  *out << color.name(QColor::HexArgb).toStdString();
}
