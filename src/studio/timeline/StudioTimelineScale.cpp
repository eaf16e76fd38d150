#include "StudioTimelineScale.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

double StudioTimelineScale::contentWidth() const { return std::max(viewportWidth, viewportWidth * zoom); }

double StudioTimelineScale::pointsPerSecond() const { return duration > 0 ? contentWidth() / duration : 0; }

double StudioTimelineScale::x(double editorTime) const {
  if (!(duration > 0)) return 0;
  return pointsPerSecond() * std::clamp(editorTime, 0.0, duration);
}

double StudioTimelineScale::time(double contentX) const {
  const double p = pointsPerSecond();
  if (!(duration > 0) || !(p > 0)) return 0;
  return std::clamp(contentX / p, 0.0, duration);
}

std::pair<double, double> StudioTimelineScale::visibleRange(double scrollX) const {
  const double p = pointsPerSecond();
  if (!(duration > 0) || !(p > 0)) return {0, 0};
  const double lower = std::clamp((scrollX - 120) / p, 0.0, duration);
  const double upper = std::clamp((scrollX + viewportWidth + 120) / p, 0.0, duration);
  return {lower, std::max(lower, upper)};
}

namespace StudioTracks {

QString rawValue(StudioTrack track) {
  switch (track) {
  case StudioTrack::text: return QStringLiteral("text");
  case StudioTrack::overlay: return QStringLiteral("overlay");
  case StudioTrack::clips: return QStringLiteral("clips");
  case StudioTrack::zooms: return QStringLiteral("zooms");
  case StudioTrack::layouts: return QStringLiteral("layouts");
  case StudioTrack::audio: return QStringLiteral("audio");
  }
  return {};
}

std::optional<StudioTrack> fromRawValue(const QString &raw) {
  for (StudioTrack track : {StudioTrack::text, StudioTrack::overlay, StudioTrack::clips, StudioTrack::zooms,
                            StudioTrack::layouts, StudioTrack::audio})
    if (rawValue(track) == raw) return track;
  return std::nullopt;
}

QString title(StudioTrack track) {
  switch (track) {
  case StudioTrack::text: return QCoreApplication::translate("StudioTimeline", "Text");
  case StudioTrack::overlay: return QCoreApplication::translate("StudioTimeline", "Images and Effects");
  case StudioTrack::clips: return QCoreApplication::translate("StudioTimeline", "Clips");
  case StudioTrack::zooms: return QCoreApplication::translate("StudioTimeline", "Zooms");
  case StudioTrack::layouts: return QCoreApplication::translate("StudioTimeline", "Camera Layouts");
  case StudioTrack::audio: return QCoreApplication::translate("StudioTimeline", "Audio");
  }
  return {};
}

double height(StudioTrack track) {
  switch (track) {
  case StudioTrack::clips: return 52;
  case StudioTrack::audio: return 36;
  default: return 30;
  }
}

QString gutterSymbol(StudioTrack track) {
  switch (track) {
  case StudioTrack::text: return QStringLiteral("character.textbox");
  case StudioTrack::overlay: return QStringLiteral("square.3.layers.3d");
  case StudioTrack::clips: return QStringLiteral("video");
  case StudioTrack::zooms: return QStringLiteral("magnifyingglass");
  case StudioTrack::layouts: return QStringLiteral("person.crop.rectangle");
  case StudioTrack::audio: return QStringLiteral("music.note");
  }
  return {};
}

std::vector<StudioTrack> visible(bool hasCameraVideo) {
  std::vector<StudioTrack> tracks{StudioTrack::text, StudioTrack::overlay, StudioTrack::clips, StudioTrack::zooms};
  if (hasCameraVideo) tracks.push_back(StudioTrack::layouts);
  tracks.push_back(StudioTrack::audio);
  return tracks;
}

double fullHeight(const std::vector<StudioTrack> &tracks) {
  double total = 6;
  for (StudioTrack track : tracks) total += height(track) + 4;
  return total;
}

double tracksHeight(double stored, double full) {
  if (stored > 0) return std::min(std::max(stored, 64.0), full);
  return full;
}

std::optional<double> top(const std::vector<StudioTrack> &tracks, StudioTrack track) {
  double y = 0;
  for (StudioTrack each : tracks) {
    if (each == track) return y;
    y += height(each) + 4;
  }
  return std::nullopt;
}

}  // namespace StudioTracks

namespace {
double timecodeSeconds(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }
}  // namespace

QString studioTimecode(double seconds) {
  const auto whole = qint64(std::floor(timecodeSeconds(seconds)));
  if (whole < 3600) return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
  return QString::asprintf("%lld:%02lld:%02lld", whole / 3600, (whole % 3600) / 60, whole % 60);
}

QString studioPreciseTimecode(double seconds) {
  const double value = timecodeSeconds(seconds);
  const auto minutes = qint64(std::floor(value / 60));
  return QString::asprintf("%02lld:%04.1f", minutes, value - double(minutes) * 60);
}

void StudioTimelineViewState::setViewportWidth(double width) { m_viewportWidth = std::max(1.0, width); }

bool StudioTimelineViewState::setScrollX(double x) {
  if (std::abs(x - m_scrollX) <= 0.01) return false;
  m_scrollX = x;
  return true;
}

double StudioTimelineViewState::largestZoom(double duration, double viewportWidth) {
  if (!(duration > 0) || !(viewportWidth > 1)) return 1;
  const double wanted = duration * 240;
  const double most = wanted < 100000 ? wanted : 100000;
  return std::max(1.0, most / viewportWidth);
}

bool StudioTimelineViewState::setZoom(double zoom, double duration) {
  const double z = std::max(1.0, std::isfinite(zoom) ? zoom : 1.0);
  const double next = std::min(z, largestZoom(duration, m_viewportWidth));
  if (std::abs(next - m_zoom) <= 0.0001) return false;
  m_zoom = next;
  return true;
}

bool StudioTimelineViewState::clampZoom(double duration) { return setZoom(m_zoom, duration); }

double StudioTimelineViewState::scroll(double contentX, const StudioTimelineScale &scale) {
  const double limit = std::max(0.0, scale.contentWidth() - scale.viewportWidth);
  m_scrollX = std::min(std::max(contentX, 0.0), limit);
  return m_scrollX;
}

bool StudioTimelineViewState::followPlayhead(double editorTime, double duration, bool isPlaying) {
  const StudioTimelineScale current = scale(duration);
  if (!current.isZoomedIn()) return false;
  const double x = current.x(editorTime);
  if (x >= m_scrollX + 48 && x <= m_scrollX + m_viewportWidth - 48) return false;
  const double target = isPlaying ? x - m_viewportWidth / 3 : x - m_viewportWidth * 0.5;
  const double before = m_scrollX;
  scroll(target, current);
  return before != m_scrollX;
}
