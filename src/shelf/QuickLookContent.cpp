#include "QuickLookContent.h"

#include "media/MovieProbe.h"

#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

#include <algorithm>
#include <cmath>

namespace {

const QString kInfoSeparator = QStringLiteral(" \u00b7 ");

bool isMovieFile(const QString &path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return false;
  if (type.name().startsWith(QLatin1String("video/"))) return true;
  const QStringList ancestors = type.allAncestors();
  return std::any_of(ancestors.cbegin(), ancestors.cend(),
                     [](const QString &name) { return name.startsWith(QLatin1String("video/")); });
}

}  // namespace

QString QuickLookContent::dimensions() const {
  return QStringLiteral("%1 \u00d7 %2").arg(qint64(pixelSize.width())).arg(qint64(pixelSize.height()));
}

QSizeF QuickLookContent::imageSize(QSizeF available, double scale) const {
  const QSizeF points = scale > 1 ? pixelSize / scale : pixelSize;
  const double width = std::max(1.0, points.width());
  const double height = std::max(1.0, points.height());
  const double maxWidth = std::max(1.0, 0.9 * available.width() - QuickLookLayout::kChromeWidth);
  const double maxHeight = std::max(1.0, 0.9 * available.height() - QuickLookLayout::kChromeHeight);
  const double factor = std::min({1.0, maxWidth / width, maxHeight / height});
  return QSizeF(width * factor, height * factor);
}

QSizeF QuickLookContent::expandedPanelSize(QSizeF available) const {
  const double maxWidth = std::max(1.0, available.width() - 48 - QuickLookLayout::kChromeWidth);
  const double maxHeight = std::max(1.0, available.height() - 48 - QuickLookLayout::kChromeHeight);
  const double aspect =
      pixelSize.width() > 0 && pixelSize.height() > 0 ? pixelSize.width() / pixelSize.height() : 1.6;
  const double width = std::min(maxWidth, maxHeight * aspect);
  const double height = width / aspect;
  return QSizeF(std::max(QuickLookLayout::kMinimumWidth, width + QuickLookLayout::kChromeWidth),
                height + QuickLookLayout::kChromeHeight);
}

std::optional<QuickLookContent> QuickLookContent::load(const QUrl &url, const ImageReading &reading) {
  const QString path = url.toLocalFile();
  if (path.isEmpty()) return std::nullopt;
  const QFileInfo info(path);
  const qint64 bytes = info.exists() ? info.size() : 0;
  const QString type = info.suffix().toUpper();
  QuickLookContent content;
  content.url = url;
  if (isMovieFile(path)) {
    const std::optional<MovieProbe> movie = MovieProbe::probe(path);
    if (!movie || !movie->displaySize) return std::nullopt;
    content.isVideo = true;
    content.pixelSize = QSizeF(*movie->displaySize);
    content.detail = type + kInfoSeparator + QuickLookLayout::durationText(movie->positiveDurationSeconds()) + kInfoSeparator +
                     QuickLookLayout::sizeText(bytes);
    return content;
  }
  const auto size = reading.pixelSize ? reading.pixelSize(url) : std::nullopt;
  if (!size || size->isEmpty()) return std::nullopt;
  if (qint64(size->width()) * qint64(size->height()) * 4 > QuickLookLayout::kDecodingLimitBytes) return std::nullopt;
  const int longest = std::min(std::max(size->width(), size->height()), QuickLookLayout::kMaxDecodedSide);
  content.image = reading.decode ? reading.decode(url, longest) : QImage();
  if (content.image.isNull()) return std::nullopt;
  content.pixelSize = QSizeF(*size);
  content.detail = type + kInfoSeparator + QuickLookLayout::sizeText(bytes);
  return content;
}

namespace QuickLookLayout {

QSizeF panelSize(const QuickLookContent &content, QSizeF visible, double scale) {
  const QSizeF picture = content.imageSize(visible, scale);
  return QSizeF(std::min(visible.width(), std::max(kMinimumWidth, picture.width() + kChromeWidth)),
                std::min(visible.height(), std::max(kMinimumHeight, picture.height() + kChromeHeight)));
}

QRect frame(QSizeF size, const QRectF &visible, QPointF centre) {
  const double x = std::min(visible.right() - size.width(), std::max(visible.left(), centre.x() - size.width() / 2));
  const double y = std::min(visible.bottom() - size.height(), std::max(visible.top(), centre.y() - size.height() / 2));
  return QRect(int(std::lround(x)), int(std::lround(y)), int(std::lround(size.width())), int(std::lround(size.height())));
}

QRectF besideShelf(const QRectF &visible, const QRectF &shelf) {
  const QRectF taken = shelf.intersected(visible);
  if (taken.isEmpty()) return visible;
  QRectF room = visible;
  if (taken.center().x() > visible.center().x())
    room.setRight(taken.left() - kShelfGap);
  else
    room.setLeft(taken.right() + kShelfGap);
  return room.width() >= kMinimumWidth ? room : visible;
}

QString durationText(std::optional<double> seconds) {
  const double value = seconds.value_or(0.0);
  if (!std::isfinite(value)) return QStringLiteral("\u2014");
  const qint64 whole = qint64(std::trunc(value));
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString sizeText(qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); }

}  // namespace QuickLookLayout
