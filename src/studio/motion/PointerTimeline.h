#pragma once

#include "recording/PointerCaptureFile.h"

#include <QHash>
#include <QPointF>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

struct RecordingClipTimeline;

// The click effect's state during the 0.4 s after a press.
struct PointerPressFrame {
  QPointF location;
  double progress = 0;
  bool operator==(const PointerPressFrame &) const = default;
};

// The drawn cursor at one moment, in the normalised coordinates of the pointer stream.
struct PointerFrame {
  QPointF location;
  std::optional<QString> artworkID;
  double magnification = 1;
  double tiltDegrees = 0;
  double opacity = 1;
  double blurRadius = 0;
  std::optional<PointerPressFrame> press;
  bool operator==(const PointerFrame &) const = default;
};

// The recorded pointer played back smoothed in editor time, 120 frames a
// second, built once and only read afterwards. Copies share the frames (a
// long recording has hundreds of thousands): copying one on the GUI thread,
// as an export's configuration does, costs nothing.
class PointerTimeline {
public:
  struct Inputs {
    const PointerCaptureFile *capture = nullptr;
    double duration = 0;
    QSizeF recordingSizeInPoints;
    std::optional<PointerArtwork> fallbackArtwork;
    // Seconds without movement after which the cursor fades; none: never.
    std::optional<double> hideAfterInactivity;
    // None: editor time is source time.
    const RecordingClipTimeline *clipTimeline = nullptr;
  };

  PointerTimeline() = default;
  [[nodiscard]] static PointerTimeline empty() { return {}; }
  [[nodiscard]] static PointerTimeline build(const Inputs &inputs);

  [[nodiscard]] std::optional<PointerFrame> frame(double editorTime) const;
  [[nodiscard]] std::optional<PointerArtwork> artwork(const std::optional<QString> &id) const;

  [[nodiscard]] const std::vector<PointerFrame> &frames() const;
  [[nodiscard]] double duration() const { return m_duration; }

  // The image's hot spot as a 0...1 point of the image.
  [[nodiscard]] static QPointF normalizedAnchor(const PointerArtwork &artwork);

private:
  std::shared_ptr<const std::vector<PointerFrame>> m_frames;
  double m_duration = 0;
  QHash<QString, PointerArtwork> m_artworkByID;
  std::optional<PointerArtwork> m_fallbackArtwork;
};
