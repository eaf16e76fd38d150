#pragma once

#include <QImage>
#include <QRectF>

#include <optional>
#include <vector>

namespace render {

// A copy of the last drawn screen layer (the canvas after the backdrop and
// the screen, before the camera), so that a next frame showing the same
// screen picture at the same place starts from it. The picture is known by
// its serial (QImage::cacheKey), its pixels and the frame's time, never by a
// recycled buffer's address alone. Canvases above 64 MiB are never kept.
// Thread-safety: one thread at a time.
class StudioScreenLayerCache {
public:
  static constexpr qint64 kMaxBytes = qint64(64) << 20;

  // Copies `buffer` (premultiplied ARGB32), rows packed at width × 4 bytes;
  // refuses (and becomes invalid) above the bound or for another format.
  void capture(const QImage &source, qint64 sourceTime, const QRectF &rect, const QImage &buffer);
  // Copies the kept layer into `into` when it shows `source` at `sourceTime`
  // in `rect` and has its size; false otherwise.
  [[nodiscard]] bool restore(const QImage &source, qint64 sourceTime, const QRectF &rect, QImage &into) const;
  void invalidate() { m_key.reset(); }

  [[nodiscard]] bool isValid() const { return m_key.has_value(); }
  [[nodiscard]] const std::vector<uchar> &pixels() const { return m_pixels; }
  [[nodiscard]] QSize size() const { return m_size; }

private:
  struct Key {
    qint64 serial = 0;
    const uchar *bits = nullptr;
    qint64 time = 0;
    QRectF rect;
    bool operator==(const Key &) const = default;
  };
  std::optional<Key> m_key;
  std::vector<uchar> m_pixels;
  QSize m_size;
};

// The last composed output frame and what it shows, so that an identical next
// frame reuses it. `State` is the caller's description of a frame.
template <typename State>
class StudioComposedFrameCache {
public:
  [[nodiscard]] std::optional<QImage> frame(const State &matching) const {
    if (m_state && *m_state == matching && !m_frame.isNull()) return m_frame;
    return std::nullopt;
  }
  void store(const State &state, const QImage &frame) {
    m_state = state;
    m_frame = frame;
  }
  void clear() {
    m_state.reset();
    m_frame = QImage();
  }

private:
  std::optional<State> m_state;
  QImage m_frame;
};

}  // namespace render
