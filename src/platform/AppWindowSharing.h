#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// Whether the application's own windows may appear in screenshots and
// recordings. Read by the still captures, the recorder's window list and the
// settings; written by the settings and the recording bar's banner.
namespace AppWindowSharing {

// Boolean, off when missing.
inline const QString kIncludeInCapturesKey = QStringLiteral("includeAppWindowsInCaptures");

// The dynamic property that marks a window as one of the application's own.
inline constexpr char kOwnWindowProperty[] = "glimmoraOwnWindow";

// Declares a top-level window (a QWidget or a QWindow) as one of the
// application's own, so that it stays out of still captures like the others;
// for windows the application's registrar cannot tell by their class: dialogs,
// pop-up menus, pop-ups and windows of Qt's own classes. Marking may come
// before or after the window first shows.
inline void markOwnWindow(QObject *window) {
  if (window) window->setProperty(kOwnWindowProperty, true);
}

[[nodiscard]] inline bool isMarkedOwnWindow(const QObject *window) {
  return window && window->property(kOwnWindowProperty).toBool();
}

// The dynamic property that keeps one of our windows out of every capture and
// recording, whatever kIncludeInCapturesKey says (the mascot's panels: their
// settings row promises it).
inline constexpr char kNeverSharedProperty[] = "glimmoraNeverShared";

// Declares a window of ours that no capture or recording ever shows.
inline void markNeverShared(QObject *window) {
  if (!window) return;
  window->setProperty(kNeverSharedProperty, true);
  markOwnWindow(window);
}

[[nodiscard]] inline bool isMarkedNeverShared(const QObject *window) {
  return window && window->property(kNeverSharedProperty).toBool();
}

}  // namespace AppWindowSharing
