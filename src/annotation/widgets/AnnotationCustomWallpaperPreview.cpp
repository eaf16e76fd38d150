#include "AnnotationCustomWallpaperPreview.h"

#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "platform/FutureContinuation.h"

#include <QPainter>
#include <QPainterPath>

AnnotationCustomWallpaperPreview::AnnotationCustomWallpaperPreview(AnnotationWallpaperPreviewCache &previews,
                                                                   QWidget *parent)
    : QWidget(parent), m_previews(previews) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AnnotationCustomWallpaperPreview::setWallpaper(const QUrl &file, double maxPixelSize) {
  m_file = file;
  m_maxPixelSize = maxPixelSize;
  const QString identity = AnnotationWallpaperPreviewCache::cacheID(file, maxPixelSize);
  if (identity == m_identity) return;
  m_identity = identity;
  if (isVisible()) loadImage();
}

void AnnotationCustomWallpaperPreview::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  m_cacheLease.reset();
  m_cacheLease.emplace(AnnotationWallpaperPreviewCache::imageCache().makeLease());
  if (!m_file.isEmpty()) loadImage();
}

void AnnotationCustomWallpaperPreview::hideEvent(QHideEvent *event) {
  m_loadGeneration = QUuid::createUuid();
  m_image = {};
  m_cacheLease.reset();
  QWidget::hideEvent(event);
}

void AnnotationCustomWallpaperPreview::loadImage() {
  const QUuid generation = QUuid::createUuid();
  m_loadGeneration = generation;
  if (!m_cacheLease) m_cacheLease.emplace(AnnotationWallpaperPreviewCache::imageCache().makeLease());
  m_image = {};
  m_isLoading = true;
  m_didFail = false;
  update();
  FutureContinuation::whenReady(m_previews.image(m_file, m_maxPixelSize), this, [this, generation](const QImage &image) {
    // A slower, older load or a preview gone from the screen shows nothing.
    if (generation != m_loadGeneration || !m_cacheLease) return;
    m_image = image;
    m_didFail = m_image.isNull();
    m_isLoading = false;
    update();
    Q_EMIT imageChanged();
  });
}

void AnnotationCustomWallpaperPreview::paintPreview(QPainter &painter, const QRectF &rect, const QImage &image,
                                                    bool didFail, const QPalette &palette) {
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  if (!image.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(AnnotationBackgroundRenderer::aspectFillRect(image.size(), rect), image);
  } else if (didFail) {
    painter.fillRect(rect, Qt::black);
    // A warning triangle with an exclamation mark, in a muted tone.
    const double side = std::min({rect.width(), rect.height(), 28.0}) * 0.6;
    const QPointF centre = rect.center();
    QPainterPath triangle;
    triangle.moveTo(centre + QPointF(0, -side / 2));
    triangle.lineTo(centre + QPointF(side / 2, side / 2));
    triangle.lineTo(centre + QPointF(-side / 2, side / 2));
    triangle.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(160, 160, 160), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(triangle);
    painter.drawLine(centre + QPointF(0, -side / 6), centre + QPointF(0, side / 6));
    painter.drawPoint(centre + QPointF(0, side / 3));
  } else {
    painter.fillRect(rect, palette.color(QPalette::Base));
  }
  painter.restore();
}

void AnnotationCustomWallpaperPreview::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paintPreview(painter, QRectF(rect()), m_image, m_didFail, palette());
}
