#pragma once

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class JsonReader;

// A picture placed over the recording for a span of source time.
struct RecordingImageOverlay {
  QUuid id;
  // A bare name inside the project's media folder.
  QString fileName;
  QString displayName;
  double start = 0;
  double end = 0;
  // Unit canvas coordinates.
  QPointF center{0.5, 0.5};
  // Fraction of the canvas width.
  double width = 0.3;
  double aspect = 1;
  double rotation = 0;
  double opacity = 1;
  double cornerRadius = 0;
  double shadow = 0;
  double fadeIn = 0;
  double fadeOut = 0;
  bool isAnimated = false;

  [[nodiscard]] QJsonObject toJson() const;
  // A present key of the wrong type fails; nothing is clamped.
  [[nodiscard]] static std::optional<RecordingImageOverlay> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                     const QString &path = {});
  bool operator==(const RecordingImageOverlay &) const = default;
};

// A decoded still or animated picture; never changes once made, so it is
// shared between threads without locking.
class RecordingOverlayImage {
public:
  // The longer side of every frame is at most this many pixels.
  static constexpr int kMaxPixelSize = 1600;
  // Frames past this many bytes of one picture are left out.
  static constexpr qint64 kMaxBytes = qint64(192) << 20;

  // None when the file cannot be decoded.
  [[nodiscard]] static std::shared_ptr<const RecordingOverlayImage> decode(const QString &path,
                                                                           qint64 maxBytes = kMaxBytes);

  // The frame shown `seconds` after the overlay's start; animations loop.
  [[nodiscard]] const QImage &frame(double seconds) const;

  [[nodiscard]] const std::vector<QImage> &frames() const { return m_frames; }
  [[nodiscard]] const std::vector<double> &frameEnds() const { return m_frameEnds; }
  [[nodiscard]] double loopDuration() const { return m_loopDuration; }
  [[nodiscard]] double aspect() const { return m_aspect; }
  [[nodiscard]] qint64 byteCount() const { return m_bytes; }

private:
  std::vector<QImage> m_frames;
  std::vector<double> m_frameEnds;
  double m_loopDuration = 0;
  double m_aspect = 1;
  qint64 m_bytes = 0;
};

// Decoded pictures by file path. Lookups and stores take the lock; decoding
// runs outside it. Oldest pictures go when the store's budget is exceeded.
class RecordingOverlayImageStore {
public:
  static constexpr qint64 kMaxBytes = qint64(512) << 20;

  explicit RecordingOverlayImageStore(qint64 maxBytes = kMaxBytes) : m_maxBytes(maxBytes) {}

  // The cached picture, decoding it on first use; none when it cannot be decoded.
  [[nodiscard]] std::shared_ptr<const RecordingOverlayImage> image(const QString &path);
  [[nodiscard]] std::shared_ptr<const RecordingOverlayImage> cached(const QString &path) const;
  [[nodiscard]] int decodeCount() const;
  // Drops every picture.
  void removeAll();
  [[nodiscard]] qint64 byteCount() const;

private:
  mutable std::mutex m_lock;
  QHash<QString, std::shared_ptr<const RecordingOverlayImage>> m_images;
  std::vector<QString> m_order;
  qint64 m_bytes = 0;
  qint64 m_maxBytes;
  int m_decodes = 0;
};
