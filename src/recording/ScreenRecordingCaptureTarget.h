#pragma once

#include "platform/Displays.h"
#include "platform/Result.h"
#include "platform/ScreenStream.h"
#include "recording/ScreenRecordingCaptureOptions.h"
#include "recording/ScreenRecordingSource.h"

#include <QList>
#include <QRectF>

#include <optional>

// Where the screen movie lies on the desktop: the rectangle it shows (root
// pixels, y growing downward) and the movie's pixel size. The pointer
// recorder maps positions through it.
struct RecordingInputMapping {
  QRectF captureRect;
  int pixelWidth = 0;
  int pixelHeight = 0;
  bool operator==(const RecordingInputMapping &) const = default;
};

// How one recording captures the screen: the stream's configuration, the
// audio it records, the movie's size and where the movie lies.
struct ScreenRecordingCaptureTarget {
  ScreenStreamConfiguration stream;
  bool capturesAudio = false;
  std::optional<QString> microphoneDeviceID;
  int width = 0;
  int height = 0;
  std::optional<quint32> displayID;  // display and area sources
  double pointPixelScale = 1;
  bool tracksDynamicGeometry = false;  // window sources
  RecordingInputMapping inputMapping;

  // What the target is made from, read from the system by `current()`.
  struct Desktop {
    QList<DisplayInfo> displays;
    // The window's rectangle in root pixels (its client area), when it exists.
    std::function<std::optional<QRect>(quint32 window)> windowRect;
    [[nodiscard]] static Desktop current();
  };

  // Fails when the display or window to record is gone.
  [[nodiscard]] static Result<ScreenRecordingCaptureTarget> make(const ScreenRecordingSource &source,
                                                                 const Desktop &desktop,
                                                                 const ScreenRecordingCaptureOptions &options);

  // The part of the desktop a source shows, in root pixels: its display, its
  // area or its window as it stands now; nothing when that is gone.
  [[nodiscard]] static std::optional<QRectF> recordedArea(const ScreenRecordingSource &source, const Desktop &desktop);

  // The area's selection cut at the edges of its screen, in the content's
  // coordinates (scaled from the screen frame to the content rectangle);
  // without a usable screen frame the selection is clamped into the content.
  [[nodiscard]] static QRectF sourceRect(const QRectF &selection, const std::optional<QRectF> &screenFrame,
                                         const QRectF &contentRect);
  // The rectangle slid (not cut) into the bounds, at least 1 wide and high.
  [[nodiscard]] static QRectF clamped(const QRectF &rect, const QRectF &bounds);
  // Encoders need even sizes: rounded down to even, at least 2.
  [[nodiscard]] static int evenSize(double value);
};
