#pragma once

#include <QString>

// Fonts compiled into the program's resources.
namespace ResourceFont {

// Registers the font at a resource path (":/fonts/...") for the process and
// returns its id, or -1. A file stored uncompressed is handed over where it
// lies in the program rather than copied: the font database keeps what it is
// given for the life of the process, and the text engine reads only the
// tables and glyphs it draws. Any thread.
[[nodiscard]] int add(const QString &resourcePath);

}  // namespace ResourceFont
