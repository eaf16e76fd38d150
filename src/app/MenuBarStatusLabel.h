#pragma once

#include "recording/ScreenRecordingManager.h"

#include <QImage>
#include <QString>

#include <optional>

// What the tray shows for the recording state: the resting artwork, or while
// a recording runs or is paused the drawn clock image. A tray icon is square,
// so the clock text also goes into the tooltip and the top line of the menu.
struct MenuBarStatusLabel {
  // None: the resting artwork.
  std::optional<QImage> recordingImage;
  // "Glimmora", or "Glimmora, recording 1:15".
  QString accessibilityLabel;

  [[nodiscard]] bool isRecording() const { return recordingImage.has_value(); }

  [[nodiscard]] static MenuBarStatusLabel make(ScreenRecordingState state, double elapsedTime, bool dark,
                                               qreal devicePixelRatio = 1);
};
