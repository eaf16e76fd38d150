#include "CaptureShelfRecordings.h"

#include "desktop/GlimmoraPreferences.h"
#include "platform/HandedOverRun.h"
#include "shelf/ShelfRecordingFiles.h"
#include "ui/SymbolImage.h"

#include <QPainter>

bool CaptureShelfRecordings::recordingNeedsRender(const QUrl &) const { return false; }

QFuture<Result<QUrl>> CaptureShelfRecordings::resolveRecording(const QUrl &movie) {
  return QtFuture::makeReadyFuture(Result<QUrl>(ShelfRecordingFiles::deliverable(movie)));
}

Result<void> CaptureShelfRecordings::copyMovieToClipboard(const QUrl &movie) {
  return ShelfRecordingFiles::copyToClipboard(movie);
}

Result<void> CaptureShelfRecordings::saveMovie(const QUrl &movie, const QUrl &destination) const {
  return ShelfRecordingFiles::save(movie, destination);
}

QFuture<Result<QUrl>> CaptureShelfRecordings::saveMovieToDefaultLocation(const QUrl &movie, HandedOverPool &work) {
  const QString folder = GlimmoraPreferences::exportDirectory(m_defaults);
  return work.run([movie, folder] { return ShelfRecordingFiles::saveToFolder(movie, folder); });
}

// 520 × 390 black with the film symbol in a 96 × 96 box at its centre, until
// a recording's first picture is read. The card scales the picture to its own
// pixels, so it is made at one pixel a point.
QImage CaptureShelfRecordings::videoPlaceholder() const {
  static const QImage placeholder = [] {
    QImage image(520, 390, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.85);
    // A symbol is sized like a glyph, its box wider than its point size.
    constexpr qreal kBox = 96;
    SymbolImage::paint(painter, QStringLiteral("video.fill"), QPointF(260, 195), kBox / SymbolImage::boxSide(1), Qt::white);
    return image;
  }();
  return placeholder;
}

QImage CaptureShelfRecordings::videoThumbnail(const QUrl &movie, int maxPixelSize) const {
  return ShelfRecordingFiles::thumbnail(movie, maxPixelSize);
}
