#pragma once

#include "platform/EnumNames.h"
#include "recording/PointerCaptureFile.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <optional>
#include <vector>

struct RecordingClipTimeline;

// Where keystroke captions and the speed badge sit on the screen card.
enum class RecordingKeystrokePlacement { topLeft, topCenter, topRight, bottomLeft, bottomCenter, bottomRight };

template <>
struct EnumNames<RecordingKeystrokePlacement> {
  static constexpr std::array names{"topLeft", "topCenter", "topRight", "bottomLeft", "bottomCenter", "bottomRight"};
};

// "Left", "Center" or "Right": only the horizontal position is named.
[[nodiscard]] QString keystrokePlacementTitle(RecordingKeystrokePlacement placement);

struct KeystrokeCaptionFrame {
  QStringList modifiers;
  QString key;
  double opacity = 1;
  double scale = 1;
  bool operator==(const KeystrokeCaptionFrame &) const = default;
};

// The keystroke caption shown at a moment of source time: each fades in,
// holds and fades out, unless the next keystroke replaces it.
class KeystrokeCaptionTimeline {
public:
  KeystrokeCaptionTimeline() = default;
  explicit KeystrokeCaptionTimeline(std::vector<RecordingKeystrokeEvent> events);
  [[nodiscard]] std::optional<KeystrokeCaptionFrame> frame(double sourceTime) const;
  [[nodiscard]] const std::vector<RecordingKeystrokeEvent> &events() const { return m_events; }

private:
  std::vector<RecordingKeystrokeEvent> m_events;
};

// Sizes of the caption pill and the speed badge on a card of a given height.
struct KeystrokeCaptionMetrics {
  double fontSize;
  double paddingHorizontal;
  double paddingVertical;
  double cornerRadius;
  double margin;

  explicit KeystrokeCaptionMetrics(double cardHeight);
  // The pill's top-left corner, y growing downward.
  [[nodiscard]] QPointF pillOrigin(QSizeF pillSize, const QRectF &cardRect,
                                   RecordingKeystrokePlacement placement) const;
};

struct SpeedBadgeMetrics : KeystrokeCaptionMetrics {
  double textGap;
  double chevronWidth;
  double chevronHeight;
  double chevronAdvance;
  double chevronLineWidth;

  explicit SpeedBadgeMetrics(double cardHeight);
};

struct SpeedBadgeFrame {
  double speed = 1;
  double presence = 0;
  double time = 0;
  bool operator==(const SpeedBadgeFrame &) const = default;
};

// The sped-up stretches of the edit, in editor time; neighbouring clips of
// one speed share a badge.
class SpeedBadgeTimeline {
public:
  struct Span {
    double start;
    double end;
    double speed;
    bool operator==(const Span &) const = default;
  };

  SpeedBadgeTimeline() = default;
  explicit SpeedBadgeTimeline(const RecordingClipTimeline &clipTimeline);
  [[nodiscard]] std::optional<SpeedBadgeFrame> frame(double editorTime) const;
  [[nodiscard]] const std::vector<Span> &spans() const { return m_spans; }
  bool operator==(const SpeedBadgeTimeline &) const = default;

private:
  std::vector<Span> m_spans;
};

// The click effect under the cursor, centred on the press.
struct PointerPressEffectGeometry {
  double fillRadius;
  double fillOpacity;
  double ringRadius;
  double ringOpacity;
  double ringLineWidth;
};

namespace PointerPressEffectStyle {

// progress: 0...1 over the 0.4 s after the press.
[[nodiscard]] PointerPressEffectGeometry geometry(double progress, double referenceHeight, double cursorScale);

}  // namespace PointerPressEffectStyle
