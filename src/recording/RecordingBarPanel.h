#pragma once

#include <QRectF>
#include <QtGlobal>

#include <optional>

// The window of the recording bar, as its presenter moves and shows it.
class RecordingBarPanel {
public:
  virtual ~RecordingBarPanel() = default;

  [[nodiscard]] virtual bool isVisible() const = 0;
  // Places the panel by the rule on a display (the main screen without one).
  virtual void place(std::optional<quint32> displayID) = 0;
  // Whether the panel already stands on that display (or no screen has it).
  [[nodiscard]] virtual bool standsOn(std::optional<quint32> displayID) const = 0;
  // Orders the panel front and gives it the keyboard.
  virtual void present() = 0;
  virtual void orderOut() = 0;
  // Places the panel so that no part of the bar lies over the recorded area
  // (root pixels) on any screen; false when no screen has room for it.
  virtual bool placeOutside(const QRectF &recordedArea) = 0;
};
