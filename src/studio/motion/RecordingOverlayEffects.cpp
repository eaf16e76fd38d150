#include "RecordingOverlayEffects.h"

#include "studio/lanes/RecordingClipTimeline.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCaptionIn = 0.16;
constexpr double kCaptionHold = 1.1;
constexpr double kCaptionOut = 0.3;

double captionEnd(const RecordingKeystrokeEvent &event) { return event.time + kCaptionIn + kCaptionHold + kCaptionOut; }

double easedOut(double x) {
  const double u = std::clamp(x, 0.0, 1.0);
  return 1 - (1 - u) * (1 - u) * (1 - u);
}

}  // namespace

QString keystrokePlacementTitle(RecordingKeystrokePlacement placement) {
  switch (placement) {
    case RecordingKeystrokePlacement::topLeft:
    case RecordingKeystrokePlacement::bottomLeft: return QCoreApplication::translate("Studio", "Left");
    case RecordingKeystrokePlacement::topCenter:
    case RecordingKeystrokePlacement::bottomCenter: return QCoreApplication::translate("Studio", "Center");
    case RecordingKeystrokePlacement::topRight:
    case RecordingKeystrokePlacement::bottomRight: return QCoreApplication::translate("Studio", "Right");
  }
  return {};
}

KeystrokeCaptionTimeline::KeystrokeCaptionTimeline(std::vector<RecordingKeystrokeEvent> events) {
  std::erase_if(events, [](const auto &e) { return !std::isfinite(e.time) || e.key.isEmpty(); });
  std::stable_sort(events.begin(), events.end(), [](const auto &a, const auto &b) { return a.time < b.time; });
  m_events = std::move(events);
}

std::optional<KeystrokeCaptionFrame> KeystrokeCaptionTimeline::frame(double t) const {
  if (!std::isfinite(t) || m_events.empty()) return std::nullopt;
  const auto after = std::upper_bound(m_events.begin(), m_events.end(), t,
                                      [](double time, const RecordingKeystrokeEvent &e) { return time < e.time; });
  if (after == m_events.begin()) return std::nullopt;
  const auto index = std::size_t(after - m_events.begin()) - 1;
  const RecordingKeystrokeEvent &event = m_events[index];
  const RecordingKeystrokeEvent *next = index + 1 < m_events.size() ? &m_events[index + 1] : nullptr;
  const double life = captionEnd(event);
  if (!(t < (next ? std::min(next->time, life) : life))) return std::nullopt;

  double opacity = 1, scale = 1;
  const bool freshStart = index == 0 || captionEnd(m_events[index - 1]) <= event.time;
  if (freshStart && t - event.time < kCaptionIn) {
    const double e = easedOut((t - event.time) / kCaptionIn);
    opacity = e;
    scale = 0.92 + 0.08 * e;
  }
  const bool fadesOut = !next || life <= next->time;
  if (fadesOut && t > life - kCaptionOut) {
    const double g = easedOut((life - t) / kCaptionOut);
    opacity = std::min(opacity, g);
    scale = std::min(scale, 0.97 + 0.03 * g);
  }
  if (!(opacity > 0.005)) return std::nullopt;
  return KeystrokeCaptionFrame{event.modifiers, event.key, opacity, scale};
}

KeystrokeCaptionMetrics::KeystrokeCaptionMetrics(double cardHeight)
    : fontSize(std::max(11.0, 0.033 * cardHeight)),
      paddingHorizontal(0.72 * fontSize),
      paddingVertical(0.46 * fontSize),
      cornerRadius(0.55 * fontSize),
      margin(0.045 * cardHeight) {}

QPointF KeystrokeCaptionMetrics::pillOrigin(QSizeF pill, const QRectF &card,
                                            RecordingKeystrokePlacement placement) const {
  using P = RecordingKeystrokePlacement;
  double x = 0;
  switch (placement) {
    case P::topLeft:
    case P::bottomLeft: x = card.left() + margin; break;
    case P::topCenter:
    case P::bottomCenter: x = card.center().x() - 0.5 * pill.width(); break;
    case P::topRight:
    case P::bottomRight: x = card.right() - margin - pill.width(); break;
  }
  const bool top = placement == P::topLeft || placement == P::topCenter || placement == P::topRight;
  const double y = top ? card.top() + margin : card.bottom() - margin - pill.height();
  return {x, y};
}

SpeedBadgeMetrics::SpeedBadgeMetrics(double cardHeight)
    : KeystrokeCaptionMetrics(cardHeight),
      textGap(0.42 * fontSize),
      chevronWidth(0.31 * fontSize),
      chevronHeight(0.62 * fontSize),
      chevronAdvance(0.45 * fontSize),
      chevronLineWidth(std::max(1.0, 0.13 * fontSize)) {}

SpeedBadgeTimeline::SpeedBadgeTimeline(const RecordingClipTimeline &clipTimeline) {
  double a = 0;
  for (const RecordingClipSegment &segment : clipTimeline.segments) {
    const double length = std::max(0.0, segment.sourceEnd - segment.sourceStart) / std::max(1.0, segment.speed);
    const double b = a + length;
    if (segment.speed > 1.001 && length > 0) {
      if (!m_spans.empty() && std::abs(m_spans.back().speed - segment.speed) <= 0.001 &&
          std::abs(m_spans.back().end - a) <= 0.0001)
        m_spans.back().end = b;
      else
        m_spans.push_back({a, b, segment.speed});
    }
    a = b;
  }
}

std::optional<SpeedBadgeFrame> SpeedBadgeTimeline::frame(double t) const {
  for (const Span &span : m_spans) {
    if (!(span.start <= t && t < span.end)) continue;
    const double x = std::clamp(std::min((t - span.start) / 0.22, (span.end - t) / 0.18), 0.0, 1.0);
    return SpeedBadgeFrame{span.speed, x * x * (3 - 2 * x), t};
  }
  return std::nullopt;
}

namespace PointerPressEffectStyle {

PointerPressEffectGeometry geometry(double progress, double referenceHeight, double cursorScale) {
  const double a = (progress > 0 ? std::min(progress, 1.0) : 0.0) * 0.4;
  const double u = referenceHeight * 0.019444444444444445 * cursorScale;
  const double p1 = easedOut(a / 0.12);
  const double p2 = easedOut((a - 0.06) / 0.34);
  return {(0.38 + 0.34 * p1) * u, a <= 0.12 ? 0.38 * (1 - p1) : 0.0, (0.62 + 0.93 * p2) * u,
          a >= 0.06 ? 0.44 * (1 - p2) : 0.0, std::max(1.0, u * (0.14 - 0.07 * p2))};
}

}  // namespace PointerPressEffectStyle
