#include "PointerActivityRecorder.h"

#include "platform/MonotonicClock.h"
#include "platform/WindowList.h"
#include "recording/PointerStreamSanitizer.h"
#include "recording/RecordingLog.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

namespace {

constexpr double kPointerTailSeconds = 0.5;
constexpr double kFrameSampleInterval = 1.0;
constexpr double kPressDuplicateSeconds = 0.05;
constexpr double kFallbackInterval = 1.0 / 60.0;

bool nearlyEqual(const QRectF &a, const QRectF &b) {
  return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01 && std::abs(a.width() - b.width()) < 0.01 &&
         std::abs(a.height() - b.height()) < 0.01;
}

double pointDistance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

}  // namespace

namespace PointerArtworkCapture {

std::optional<PointerArtwork> capture(const XInputCapture::CursorImage &cursor, const QString &id) {
  if (cursor.image.isNull() || cursor.image.width() <= 0 || cursor.image.height() <= 0) return std::nullopt;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!cursor.image.save(&buffer, "PNG") || png.isEmpty()) return std::nullopt;
  PointerArtwork artwork;
  artwork.artworkID = id;
  artwork.imageData = png;
  artwork.referenceSize = {double(cursor.image.width()), double(cursor.image.height())};
  artwork.anchorPoint = {std::clamp(double(cursor.hotSpot.x()), 0.0, artwork.referenceSize.width),
                         std::clamp(double(cursor.hotSpot.y()), 0.0, artwork.referenceSize.height)};
  return artwork;
}

}  // namespace PointerArtworkCapture

PointerActivityRecorder::PointerActivityRecorder() = default;

PointerActivityRecorder::~PointerActivityRecorder() { stop(); }

std::optional<int> PointerActivityRecorder::buttonNumber(int xButton) {
  switch (xButton) {
    case 1: return 0;
    case 3: return 1;
    case 2: return 2;
    case 4:
    case 5:
    case 6:
    case 7: return std::nullopt;
    default: return xButton >= 8 ? std::optional<int>(xButton - 5) : std::nullopt;
  }
}

void PointerActivityRecorder::start(const RecordingInputMapping &mapping, bool tracksDynamicGeometry) {
  stop();
  beginCapturing(mapping, tracksDynamicGeometry, XInputCapture::pointerPosition());
  auto capture = std::make_unique<XInputCapture>();
  const auto handler = [this](const XInputCapture::Event &event) {
    switch (event.kind) {
      case XInputCapture::Event::Kind::motion: recordMotion(event.position, event.uptime); break;
      case XInputCapture::Event::Kind::buttonPress: recordButton(event.detail, true, event.position, event.uptime); break;
      case XInputCapture::Event::Kind::buttonRelease:
        recordButton(event.detail, false, event.position, event.uptime);
        break;
      case XInputCapture::Event::Kind::cursorChanged: recordCursor(event.cursor, event.uptime); break;
      default: break;
    }
  };
  if (capture->start(XInputCapture::Source::pointer | XInputCapture::Source::cursor, handler)) {
    m_capture = std::move(capture);
    return;
  }
  logLine(lcRecording, QStringLiteral("Pointer event tap unavailable; using sampled cursor fallback."));
  if (capture->start(XInputCapture::Source::cursor, handler)) m_capture = std::move(capture);
  m_samplerRunning = true;
  m_sampler = std::thread([this] { runFallbackSampler(); });
}

void PointerActivityRecorder::runFallbackSampler() {
  double next = MonotonicClock::now();
  while (m_samplerRunning.load()) {
    next += kFallbackInterval;
    timespec until{time_t(next), long((next - std::floor(next)) * 1e9)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    if (const auto position = WindowList::pointerPosition()) recordMotion(*position, MonotonicClock::now());
  }
}

void PointerActivityRecorder::stop() {
  if (m_capture) m_capture->stop();
  m_capture.reset();
  m_samplerRunning = false;
  if (m_sampler.joinable()) m_sampler.join();
}

void PointerActivityRecorder::beginCapturing(const RecordingInputMapping &mapping, bool tracksDynamicGeometry,
                                             std::optional<QPointF> initialPosition) {
  std::lock_guard lock(m_mutex);
  m_mapping = mapping;
  m_tracksDynamicGeometry = tracksDynamicGeometry;
  m_samples.clear();
  m_presses.clear();
  m_frameGeometries.clear();
  m_capturedArtwork.clear();
  m_pressedButtons.clear();
  m_pauses.reset();
  m_activeArtworkID.reset();
  m_lastCursorSerial.reset();
  m_hasFrameAlignedSample = false;
  m_lastPosition = initialPosition;
}

void PointerActivityRecorder::pause(double uptime) {
  std::lock_guard lock(m_mutex);
  if (m_pauses.isPaused()) return;
  m_pauses.pause(uptime);
  m_pressedButtons.clear();
}

void PointerActivityRecorder::resume(double uptime) {
  std::lock_guard lock(m_mutex);
  m_pauses.resume(uptime);
}

PointerTravelSample::PointerTravelKind PointerActivityRecorder::currentTravelKind() const {
  return m_pressedButtons.isEmpty() ? PointerTravelSample::PointerTravelKind::move
                                    : PointerTravelSample::PointerTravelKind::drag;
}

void PointerActivityRecorder::appendSample(const CapturedPointerSample &sample) {
  if (!m_samples.isEmpty()) {
    const auto &last = m_samples.last();
    if (pointDistance(sample.point, last.point) < 1 && sample.uptime - last.uptime < 1 &&
        sample.travelKind == last.travelKind && sample.artworkID == last.artworkID)
      return;
  }
  m_samples.append(sample);
}

void PointerActivityRecorder::appendPress(const CapturedPressEvent &press) {
  if (!m_presses.isEmpty()) {
    const auto &last = m_presses.last();
    if (press.button == last.button && press.phase == last.phase &&
        std::abs(press.uptime - last.uptime) < kPressDuplicateSeconds && pointDistance(press.point, last.point) < 1)
      return;
  }
  m_presses.append(press);
}

void PointerActivityRecorder::recordMotion(QPointF position, double uptime) {
  if (!std::isfinite(uptime)) return;
  std::lock_guard lock(m_mutex);
  m_lastPosition = position;
  if (!m_mapping || m_pauses.isPaused()) return;
  appendSample({uptime, position, currentTravelKind(), m_activeArtworkID});
}

void PointerActivityRecorder::recordButton(int xButton, bool pressed, QPointF position, double uptime) {
  if (!std::isfinite(uptime)) return;
  const auto button = buttonNumber(xButton);
  std::lock_guard lock(m_mutex);
  m_lastPosition = position;
  if (!button || !m_mapping || m_pauses.isPaused()) return;
  if (pressed)
    m_pressedButtons.insert(*button);
  else
    m_pressedButtons.remove(*button);
  appendPress({uptime, position, *button,
               pressed ? PointerPressEvent::PressPhase::down : PointerPressEvent::PressPhase::up, m_activeArtworkID});
}

void PointerActivityRecorder::recordCursor(const std::optional<XInputCapture::CursorImage> &cursor, double uptime) {
  if (cursor) {
    {
      std::lock_guard lock(m_mutex);
      if (m_lastCursorSerial == cursor->serial) return;
    }
    // Encoding the picture happens outside the lock.
    if (const auto candidate = PointerArtworkCapture::capture(*cursor, QStringLiteral("artwork-candidate"))) {
      std::lock_guard lock(m_mutex);
      m_lastCursorSerial = cursor->serial;
      std::optional<QString> id;
      for (const PointerArtwork &known : std::as_const(m_capturedArtwork)) {
        if (known.imageData == candidate->imageData &&
            std::abs(known.anchorPoint.x - candidate->anchorPoint.x) < 0.001 &&
            std::abs(known.anchorPoint.y - candidate->anchorPoint.y) < 0.001 &&
            std::abs(known.referenceSize.width - candidate->referenceSize.width) < 0.001 &&
            std::abs(known.referenceSize.height - candidate->referenceSize.height) < 0.001) {
          id = known.artworkID;
          break;
        }
      }
      if (!id) {
        id = QStringLiteral("artwork-") + QString::number(m_capturedArtwork.size() + 1);
        PointerArtwork entry = *candidate;
        entry.artworkID = *id;
        m_capturedArtwork.append(entry);
      }
      if (m_activeArtworkID == id) return;
      m_activeArtworkID = id;
      // Every change of look is marked in the travel where it was seen.
      if (m_lastPosition && m_mapping && !m_pauses.isPaused())
        appendSample({uptime, *m_lastPosition, currentTravelKind(), m_activeArtworkID});
      return;
    }
  }
  // No picture: samples carry no artwork until one can be read.
  std::lock_guard lock(m_mutex);
  m_lastCursorSerial.reset();
  if (!m_activeArtworkID) return;
  m_activeArtworkID.reset();
  if (m_lastPosition && m_mapping && !m_pauses.isPaused())
    appendSample({uptime, *m_lastPosition, currentTravelKind(), std::nullopt});
}

void PointerActivityRecorder::recordFrameGeometry(const ScreenStreamFrame &frame) {
  const double time = frame.uptime;
  if (!std::isfinite(time)) return;
  std::lock_guard lock(m_mutex);
  if (!m_mapping) return;
  if (m_lastPosition && !m_pauses.isPaused() &&
      (!m_hasFrameAlignedSample || m_samples.isEmpty() || time - m_samples.last().uptime >= kFrameSampleInterval)) {
    const CapturedPointerSample sample{time, *m_lastPosition, currentTravelKind(), m_activeArtworkID};
    // The first frame of a recording always has its sample.
    if (!m_hasFrameAlignedSample)
      m_samples.append(sample);
    else
      appendSample(sample);
    m_hasFrameAlignedSample = true;
  }
  if (!m_tracksDynamicGeometry || !(frame.screenRect.width() > 0) || !(frame.screenRect.height() > 0)) return;
  const QRectF content = frame.contentRect.isEmpty() ? QRectF(QPointF(0, 0), frame.screenRect.size()) : frame.contentRect;
  const double scale = std::max(0.001, frame.scaleFactor);
  if (!m_frameGeometries.isEmpty()) {
    const auto &last = m_frameGeometries.last();
    if (nearlyEqual(last.screenRect, frame.screenRect) && nearlyEqual(last.contentRect, content) &&
        std::abs(last.scaleFactor - scale) < 0.001 && time - last.uptime < 1)
      return;
  }
  m_frameGeometries.append({time, frame.screenRect, content, scale});
}

std::optional<QPointF> PointerActivityRecorder::place(const Recording &recording, QPointF point, double uptime) {
  const RecordingInputMapping &mapping = recording.mapping;
  const auto &geometries = recording.frameGeometries;
  if (recording.tracksDynamicGeometry && !geometries.isEmpty()) {
    // The geometry in effect: the last one taken at or before the stamp, else the first.
    const auto after = std::upper_bound(geometries.cbegin(), geometries.cend(), uptime,
                                        [](double time, const CapturedFrameGeometry &g) { return time < g.uptime; });
    const CapturedFrameGeometry &geometry = after == geometries.cbegin() ? geometries.first() : *(after - 1);
    const QRectF &screen = geometry.screenRect;
    const QRectF &content = geometry.contentRect;
    if (screen.width() > 0 && screen.height() > 0 && content.width() > 0 && content.height() > 0) {
      const double frameWidth = mapping.pixelWidth / geometry.scaleFactor;
      const double frameHeight = mapping.pixelHeight / geometry.scaleFactor;
      if (!(frameWidth > 0) || !(frameHeight > 0)) return std::nullopt;
      return QPointF((content.x() + content.width() * (point.x() - screen.x()) / screen.width()) / frameWidth,
                     (content.y() + content.height() * (point.y() - screen.y()) / screen.height()) / frameHeight);
    }
  }
  const QRectF &rect = mapping.captureRect;
  if (!(rect.width() > 0) || !(rect.height() > 0)) return std::nullopt;
  return QPointF((point.x() - rect.x()) / rect.width(), (point.y() - rect.y()) / rect.height());
}

PointerCaptureFile PointerActivityRecorder::convert(const Recording &recording, double sessionStartUptime,
                                                    double duration, double now) {
  const auto movieTime = [&](double uptime) -> std::optional<double> {
    const double time = recording.pauses.movieTime(uptime, sessionStartUptime, now);
    if (time < 0 || time > duration + kPointerTailSeconds) return std::nullopt;
    return std::min(time, duration);
  };
  PointerCaptureFile raw;
  for (const CapturedPointerSample &sample : recording.samples) {
    const auto time = movieTime(sample.uptime);
    const auto position = time ? place(recording, sample.point, sample.uptime) : std::nullopt;
    if (position) raw.travel.append({*time, position->x(), position->y(), sample.travelKind, sample.artworkID});
  }
  for (const CapturedPressEvent &press : recording.presses) {
    const auto time = movieTime(press.uptime);
    const auto position = time ? place(recording, press.point, press.uptime) : std::nullopt;
    if (position) raw.presses.append({*time, position->x(), position->y(), press.button, press.phase, press.artworkID});
  }
  raw.artwork = recording.artwork;
  const PointerSanitizeOptions options{recording.mapping.captureRect.size(), 1, 0.25};
  return PointerStreamSanitizer::sanitize(raw, options).sanitizedCapture;
}

std::optional<PointerActivityRecorder::Recording> PointerActivityRecorder::takeRecordedSince(JournalCursor &cursor) const {
  std::lock_guard lock(m_mutex);
  if (!m_mapping) return std::nullopt;
  Recording recording;
  recording.mapping = *m_mapping;
  recording.tracksDynamicGeometry = m_tracksDynamicGeometry;
  recording.samples = m_samples.mid(std::min(cursor.samples, m_samples.size()));
  recording.presses = m_presses.mid(std::min(cursor.presses, m_presses.size()));
  recording.frameGeometries = m_frameGeometries.mid(std::min(cursor.frameGeometries, m_frameGeometries.size()));
  recording.artwork = m_capturedArtwork.mid(std::min(cursor.artwork, m_capturedArtwork.size()));
  recording.pauses = m_pauses;
  cursor = {m_samples.size(), m_presses.size(), m_frameGeometries.size(), m_capturedArtwork.size()};
  return recording;
}

PointerCaptureFile PointerActivityRecorder::finish(double sessionStartUptime, double duration) {
  std::lock_guard lock(m_mutex);
  if (!m_mapping) return {};
  Recording recording;
  recording.mapping = *m_mapping;
  recording.tracksDynamicGeometry = m_tracksDynamicGeometry;
  recording.samples = std::exchange(m_samples, {});
  recording.presses = std::exchange(m_presses, {});
  recording.frameGeometries = std::exchange(m_frameGeometries, {});
  recording.artwork = std::exchange(m_capturedArtwork, {});
  recording.pauses = m_pauses;
  m_pressedButtons.clear();
  m_pauses.reset();
  m_hasFrameAlignedSample = false;
  return convert(recording, sessionStartUptime, duration, MonotonicClock::now());
}
