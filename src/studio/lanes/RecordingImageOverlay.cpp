#include "RecordingImageOverlay.h"

#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"
#include "studio/lanes/StudioLaneJson.h"
#include "studio/lanes/StudioLanesLog.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

QString overlayKey(const char *name) { return QString::fromLatin1(name); }

}  // namespace

QJsonObject RecordingImageOverlay::toJson() const {
  return {{overlayKey("id"), JsonCoding::uuidString(id)},
          {overlayKey("fileName"), fileName},
          {overlayKey("displayName"), displayName},
          {overlayKey("start"), start},
          {overlayKey("end"), end},
          {overlayKey("center"), JsonCoding::pointValue(center)},
          {overlayKey("width"), width},
          {overlayKey("aspect"), aspect},
          {overlayKey("rotation"), rotation},
          {overlayKey("opacity"), opacity},
          {overlayKey("cornerRadius"), cornerRadius},
          {overlayKey("shadow"), shadow},
          {overlayKey("fadeIn"), fadeIn},
          {overlayKey("fadeOut"), fadeOut},
          {overlayKey("isAnimated"), isAnimated}};
}

std::optional<RecordingImageOverlay> RecordingImageOverlay::fromJson(const QJsonValue &value, JsonReader &reader,
                                                                     const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  RecordingImageOverlay overlay;
  if (!StudioLaneJson::readIdentifier(reader, *object, path, overlay.id)) return std::nullopt;
  const auto fileName = reader.string(*object, overlayKey("fileName"), path);
  if (!fileName) return std::nullopt;
  overlay.fileName = *fileName;
  overlay.displayName = *fileName;
  if (!StudioLaneJson::readOptionalString(reader, *object, "displayName", path, overlay.displayName))
    return std::nullopt;
  if (!reader.readNumbers(*object, path, {{"start", &overlay.start}, {"end", &overlay.end}})) return std::nullopt;
  if (!JsonReader::isAbsent(*object, overlayKey("center"))) {
    const auto center = JsonCoding::point(object->value(overlayKey("center")));
    if (!center) {
      reader.fail(JsonDecodeError::typeMismatch, JsonReader::member(path, overlayKey("center")),
                  QStringLiteral("Expected a point."));
      return std::nullopt;
    }
    overlay.center = *center;
  }
  if (!StudioLaneJson::readOptionalNumbers(reader, *object, path,
                                           {{"width", &overlay.width},
                                            {"aspect", &overlay.aspect},
                                            {"rotation", &overlay.rotation},
                                            {"opacity", &overlay.opacity},
                                            {"cornerRadius", &overlay.cornerRadius},
                                            {"shadow", &overlay.shadow},
                                            {"fadeIn", &overlay.fadeIn},
                                            {"fadeOut", &overlay.fadeOut}}))
    return std::nullopt;
  if (!JsonReader::isAbsent(*object, overlayKey("isAnimated"))) {
    const auto animated = reader.boolean(*object, overlayKey("isAnimated"), path);
    if (!animated) return std::nullopt;
    overlay.isAnimated = *animated;
  }
  return overlay;
}

std::shared_ptr<const RecordingOverlayImage> RecordingOverlayImage::decode(const QString &path, qint64 maxBytes) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  if (!reader.canRead()) return nullptr;
  const int count = reader.imageCount();
  auto picture = std::make_shared<RecordingOverlayImage>();
  double running = 0;
  while (true) {
    // The size is read per frame: the transform can turn the first one.
    QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > kMaxPixelSize) {
      size.scale(kMaxPixelSize, kMaxPixelSize, Qt::KeepAspectRatio);
      reader.setScaledSize(size);
    }
    QImage frame = reader.read();
    if (frame.isNull()) {
      if (!reader.jumpToNextImage()) break;
      continue;
    }
    if (std::max(frame.width(), frame.height()) > kMaxPixelSize)
      frame = frame.scaled(kMaxPixelSize, kMaxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    frame = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture->m_bytes + frame.sizeInBytes() > maxBytes && !picture->m_frames.empty()) {
      logWarning(lcStudioLanes, QStringLiteral("Overlay picture %1 is too large; later frames are left out").arg(path));
      break;
    }
    if (count > 1) {
      const int delayMs = reader.nextImageDelay();
      const double delay = delayMs / 1000.0;
      running += delay < 0.011 ? 0.1 : delay;
    }
    picture->m_bytes += frame.sizeInBytes();
    picture->m_frames.push_back(std::move(frame));
    picture->m_frameEnds.push_back(running);
    if (count <= 1 || !reader.canRead()) break;
  }
  if (picture->m_frames.empty() || picture->m_frames.front().height() == 0) return nullptr;
  picture->m_loopDuration = running;
  picture->m_aspect = double(picture->m_frames.front().width()) / picture->m_frames.front().height();
  return picture;
}

const QImage &RecordingOverlayImage::frame(double seconds) const {
  if (m_frames.size() == 1 || !(m_loopDuration > 0)) return m_frames.front();
  const double u = std::fmod(seconds, m_loopDuration);
  if (!(u >= 0)) return m_frames.front();
  const auto last = m_frameEnds.end() - 1;
  const auto found = std::upper_bound(m_frameEnds.begin(), last, u);
  return m_frames[std::size_t(found - m_frameEnds.begin())];
}

std::shared_ptr<const RecordingOverlayImage> RecordingOverlayImageStore::cached(const QString &path) const {
  std::lock_guard guard(m_lock);
  return m_images.value(path);
}

void RecordingOverlayImageStore::removeAll() {
  std::lock_guard guard(m_lock);
  m_images.clear();
  m_order.clear();
  m_bytes = 0;
}

int RecordingOverlayImageStore::decodeCount() const {
  std::lock_guard guard(m_lock);
  return m_decodes;
}

qint64 RecordingOverlayImageStore::byteCount() const {
  std::lock_guard guard(m_lock);
  return m_bytes;
}

std::shared_ptr<const RecordingOverlayImage> RecordingOverlayImageStore::image(const QString &path) {
  if (auto hit = cached(path)) return hit;
  auto picture = RecordingOverlayImage::decode(path, std::min(m_maxBytes, RecordingOverlayImage::kMaxBytes));
  std::lock_guard guard(m_lock);
  ++m_decodes;
  if (!picture) return nullptr;
  if (const auto previous = m_images.take(path)) {
    m_bytes -= previous->byteCount();
    std::erase(m_order, path);
  }
  while (!m_order.empty() && m_bytes + picture->byteCount() > m_maxBytes) {
    if (const auto old = m_images.take(m_order.front())) m_bytes -= old->byteCount();
    m_order.erase(m_order.begin());
  }
  m_images.insert(path, picture);
  m_order.push_back(path);
  m_bytes += picture->byteCount();
  return picture;
}
