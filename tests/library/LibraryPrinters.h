#pragma once

#include "library/CaptureAnalysis.h"
#include "library/CaptureLibraryItem.h"

#include <ostream>

// Readable failure messages for the library's values.
inline void PrintTo(const CaptureLibraryItem &item, std::ostream *out) {
  *out << "Item(" << item.id.toStdString() << ", \"" << item.name.toStdString() << "\")";
}

inline void PrintTo(const CaptureTextLine &line, std::ostream *out) {
  *out << '"' << line.text.toStdString() << '"';
  if (line.box) *out << " @" << line.box->x() << ',' << line.box->y();
}

inline void PrintTo(const CaptureAnalysis &analysis, std::ostream *out) {
  *out << "Analysis(" << analysis.id.toStdString() << ", \"" << analysis.text().toStdString() << "\")";
}
