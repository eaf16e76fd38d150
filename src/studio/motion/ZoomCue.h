#pragma once

#include "platform/EnumNames.h"

#include <QJsonObject>
#include <QPointF>
#include <QUuid>

#include <optional>
#include <vector>

class JsonReader;

struct PointerCaptureFile;

enum class ZoomAnchorMode { pointerAnchor, smartAnchor, pinnedAnchor };

template <>
struct EnumNames<ZoomAnchorMode> {
  static constexpr std::array names{"pointerAnchor", "smartAnchor", "pinnedAnchor"};
};

// A span of source time during which the canvas magnifies the screen video.
struct ZoomCue {
  QUuid id;
  // Source seconds; both ends included.
  double start = 0;
  double end = 0;
  // Values below 1 count as 1 where the viewport reads them.
  double zoom = 2.0;
  ZoomAnchorMode anchorMode = ZoomAnchorMode::pointerAnchor;
  // Normalised point of the source video.
  QPointF pinnedPoint{0.5, 0.5};
  double boundsBias = 0.25;
  bool isEnabled = true;
  // Loses against every explicit cue covering the same moment.
  bool isImplicit = false;
  bool skipsEasing = false;

  // Not finite: 0.5; otherwise limited to 0 ... 1.
  [[nodiscard]] static double unitClamped(double value);

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<ZoomCue> fromJson(const QJsonValue &value, JsonReader &reader,
                                                       const QString &path = {});
  bool operator==(const ZoomCue &) const = default;
};

// Automatic zooms around the recorded clicks.
namespace ZoomCueSynthesizer {

// One 1.5× cue around every press, joined when clicks follow closely;
// ordered by start and not overlapping. Empty for an unusable duration.
[[nodiscard]] std::vector<ZoomCue> cues(const PointerCaptureFile &capture, double duration);

}  // namespace ZoomCueSynthesizer
