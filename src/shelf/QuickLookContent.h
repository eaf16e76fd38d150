#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// What the Quick Look panel shows of one file: a still decoded at a readable
// size, or a movie's size and length, with the info line below the picture.
struct QuickLookContent {
  QUrl url;
  bool isVideo = false;
  // The still, at most 4096 pixels on its longer side; null for a movie.
  QImage image;
  // The file's pixel size; a movie's as it is shown (a rotated recording
  // reports its upright size).
  QSizeF pixelSize;
  // "PNG · 1.2 MB", or "MOV · 0:42 · 12 MB" for a movie.
  QString detail;

  // "1920 × 1080".
  [[nodiscard]] QString dimensions() const;
  // The picture's size in points in a room of `available` points on a screen
  // of `scale`: never larger than its own point size, at most 90 % of the
  // room less the panel's chrome.
  [[nodiscard]] QSizeF imageSize(QSizeF available, double scale) const;
  // The panel's size when expanded to fill most of `available`.
  [[nodiscard]] QSizeF expandedPanelSize(QSizeF available) const;

  // How a still is read: its upright pixel size, and the image decoded with
  // its longer side at most a number of pixels.
  struct ImageReading {
    std::function<std::optional<QSize>(const QUrl &)> pixelSize;
    std::function<QImage(const QUrl &, double maxPixelSize)> decode;
  };

  // Reads a file for previewing; nothing when it cannot be previewed (no
  // readable size, an undecodable still, a movie without a video track, a
  // still larger than the decoding limit). May run on any thread.
  [[nodiscard]] static std::optional<QuickLookContent> load(const QUrl &url, const ImageReading &reading);
};

// The panel's sizes and placement, in Qt's screen space.
namespace QuickLookLayout {

inline constexpr double kMinimumWidth = 380;
inline constexpr double kMinimumHeight = 260;
// The room the header, the info line and the padding take around the picture.
inline constexpr double kChromeWidth = 28;
inline constexpr double kChromeHeight = 84;
// The longest side a still is decoded at.
inline constexpr int kMaxDecodedSide = 4096;
// Stills whose full decoding would take more than this many bytes are refused.
inline constexpr qint64 kDecodingLimitBytes = qint64(512) << 20;

// The panel's size for content on a screen: the picture plus the chrome,
// at least the minimum, at most the screen's free area.
[[nodiscard]] QSizeF panelSize(const QuickLookContent &content, QSizeF visible, double scale);
// A frame of `size` centred on `centre`, kept inside `visible`.
[[nodiscard]] QRect frame(QSizeF size, const QRectF &visible, QPointF centre);
// The part of `visible` beside the shelf's column at one of its edges (the
// shelf stays above the preview, which would lose a corner under it); all of
// it when the shelf is elsewhere or leaves too little room.
inline constexpr double kShelfGap = 8;
[[nodiscard]] QRectF besideShelf(const QRectF &visible, const QRectF &shelf);

// "m:ss" (minutes are not folded into hours); "—" for a length that is not a
// finite number; none reads as 0 seconds.
[[nodiscard]] QString durationText(std::optional<double> seconds);
// The file size as a file manager shows it.
[[nodiscard]] QString sizeText(qint64 bytes);

}  // namespace QuickLookLayout
