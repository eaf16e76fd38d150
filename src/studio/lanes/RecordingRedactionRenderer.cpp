#include "RecordingRedactionRenderer.h"

#include "studio/lanes/StudioImageOpsModule.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace RecordingRedactionRenderer {

State state(const std::vector<RecordingRedaction> &redactions, double sourceTime) {
  State result;
  for (const RecordingRedaction &redaction : redactions) {
    // The fades run inside the span: the redaction never covers more time than the user set.
    if (!(redaction.start <= sourceTime && sourceTime < redaction.end)) continue;
    const double elapsed = sourceTime - redaction.start;
    const double length = redaction.end - redaction.start;
    const double fadeInFactor = redaction.fadeIn > 0 ? std::min(1.0, elapsed / redaction.fadeIn) : 1.0;
    double opacity = fadeInFactor;
    if (redaction.fadeOut > 0 && elapsed > length - redaction.fadeOut)
      opacity = std::min(fadeInFactor, (length - elapsed) / redaction.fadeOut);
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (!(opacity > 0.001)) continue;
    result.regions.push_back(redaction);
    result.opacities.push_back(opacity);
  }
  return result;
}

QImage apply(const State &state, QImage image) {
  if (state.regions.empty() || image.width() <= 1 || image.height() <= 1) return image;
  if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const double scale = std::min(image.width(), image.height()) / 1080.0;
  const QRect extent = image.rect();
  // Every region reads the frame as it came in, like one filter graph.
  const QImage source = image.copy();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  for (std::size_t i = 0; i < state.regions.size(); ++i) {
    const RecordingRedaction &redaction = state.regions[i];
    const QRectF unit = RecordingRedaction::clamped(redaction.rect);
    const QRectF exact(unit.x() * extent.width(), unit.y() * extent.height(), unit.width() * extent.width(),
                       unit.height() * extent.height());
    const QRect region = QRect(QPoint(int(std::floor(exact.left())), int(std::floor(exact.top()))),
                               QPoint(int(std::ceil(exact.right())) - 1, int(std::ceil(exact.bottom())) - 1)) &
                         extent;
    if (region.width() < 1 || region.height() < 1) continue;
    const double radius = std::min({redaction.cornerRadius * scale, region.width() / 2.0, region.height() / 2.0});
    QPainterPath mask;
    mask.addRoundedRect(QRectF(region), std::max(0.0, radius), std::max(0.0, radius));
    // Without the image module every region is painted opaque.
    const QImage filtered = PlatformModule::callOr(studioImageOps(), "redaction filter", [&](const StudioImageOps &ops) {
      return ops.filteredRegion(source, region, redaction, scale);
    });
    painter.setOpacity(state.opacities[i]);
    if (filtered.isNull())
      painter.fillPath(mask, Qt::black);
    else {
      painter.save();
      painter.setClipPath(mask);
      painter.drawImage(region.topLeft(), filtered);
      painter.restore();
    }
  }
  return image;
}

}  // namespace RecordingRedactionRenderer

std::optional<RecordingRedactionFrameFilter> RecordingRedactionFrameFilter::make(
    std::vector<RecordingRedaction> redactions) {
  if (redactions.empty()) return std::nullopt;
  return RecordingRedactionFrameFilter(std::move(redactions));
}

QImage RecordingRedactionFrameFilter::apply(const QImage &frame, double sourceTime) {
  auto state = RecordingRedactionRenderer::state(m_redactions, sourceTime);
  if (state.regions.empty()) return frame;
  if (m_lastTime && *m_lastTime == sourceTime && m_lastSize == frame.size() && state == m_lastState &&
      !m_lastOutput.isNull())
    return m_lastOutput;
  QImage output = RecordingRedactionRenderer::apply(state, frame);
  ++m_renderCount;
  m_lastTime = sourceTime;
  m_lastSize = frame.size();
  m_lastState = std::move(state);
  m_lastOutput = output;
  return output;
}

void RecordingRedactionPreviewSource::update(std::vector<RecordingRedaction> redactions,
                                             RecordingClipTimeline clipTimeline) {
  std::lock_guard guard(m_lock);
  m_redactions = std::move(redactions);
  m_clipTimeline = std::move(clipTimeline);
}

bool RecordingRedactionPreviewSource::isEmpty() const {
  std::lock_guard guard(m_lock);
  return m_redactions.empty();
}

RecordingRedactionRenderer::State RecordingRedactionPreviewSource::state(double editorTime) const {
  std::vector<RecordingRedaction> redactions;
  RecordingClipTimeline timeline;
  {
    std::lock_guard guard(m_lock);
    if (m_redactions.empty()) return {};
    redactions = m_redactions;
    timeline = m_clipTimeline;
  }
  const auto location = timeline.location(editorTime);
  return RecordingRedactionRenderer::state(redactions, location ? location->sourceTime : 0);
}
