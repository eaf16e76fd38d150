#pragma once

#include <QString>
#include <QStringList>

#include <variant>

// The command line of glimmora-screencapture:
//
//   glimmora-screencapture [-D n | -w | -i [-r]] [-o] [-T s] [-x] [-t png] FILE
//
//   -D n    the whole display n, counted from 1 (the primary display first)
//   -w      let the user pick a window (hover highlights it, a click takes it)
//   -i      let the user drag an area (-w with -i picks a window)
//   -r      the area is read for its text: the overlay says so (with -i only)
//   -o      leave the window's shadow out
//   -T s    wait s seconds before grabbing
//   -x      play no sound (the tool never plays one)
//   -t png  the file format; PNG is the only one
//   FILE    always the last argument
//
// Without a mode the primary display is taken. Exit status 0 means the file
// was written; 1 that the user cancelled (Escape or a right click); 2 a
// wrong command line; 3 that the screen could not be grabbed or the file not
// written. Only status 0 leaves a file.
struct ScreenCaptureOptions {
  enum class Mode { display, window, area };

  Mode mode = Mode::display;
  int display = 1;
  bool omitShadow = false;
  int delaySeconds = 0;
  bool silent = false;
  bool readsText = false;
  QString format = QStringLiteral("png");
  QString path;

  bool operator==(const ScreenCaptureOptions &) const = default;

  // The arguments after the program name; an error text when they are wrong.
  [[nodiscard]] static std::variant<ScreenCaptureOptions, QString> parse(const QStringList &arguments);
};

namespace ScreenCaptureExit {
inline constexpr int kSuccess = 0;
inline constexpr int kCancelled = 1;
inline constexpr int kUsage = 2;
inline constexpr int kFailure = 3;
}  // namespace ScreenCaptureExit
