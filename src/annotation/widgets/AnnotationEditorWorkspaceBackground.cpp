#include "AnnotationEditorWorkspaceBackground.h"

#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/PaintBands.h"
#include "ui/Palette.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

AnnotationEditorWorkspaceBackground::AnnotationEditorWorkspaceBackground(qreal dotSpacing, qreal dotRadius,
                                                                         QWidget *parent)
    : QWidget(parent), m_dotSpacing(dotSpacing), m_dotRadius(dotRadius) {
  AppearanceScope::repaintOnChange(this);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void AnnotationEditorWorkspaceBackground::setDots(qreal dotSpacing, qreal dotRadius) {
  m_dotSpacing = dotSpacing;
  m_dotRadius = dotRadius;
  m_picture = QImage();
  update();
}

QPainterPath AnnotationEditorWorkspaceBackground::dotPath(QSizeF size, qreal dotSpacing, qreal dotRadius) {
  QPainterPath path;
  // A spacing that cannot advance the grid draws nothing rather than looping forever.
  if (!(dotSpacing > 0) || !std::isfinite(dotSpacing)) return path;
  const qreal s = dotSpacing;
  const qreal r = dotRadius;
  for (qint64 i = 0;; ++i) {
    const qreal x = s / 2 + qreal(i) * s;  // from the index, not by repeated addition
    if (x > size.width()) break;
    for (qint64 j = 0;; ++j) {
      const qreal y = s / 2 + qreal(j) * s;
      if (y > size.height()) break;
      path.addEllipse(QRectF(x - r, y - r, 2 * r, 2 * r));
    }
  }
  return path;
}

void AnnotationEditorWorkspaceBackground::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  const QColor ground = Palette::editorGround().resolve(this);
  const QColor dots = Palette::editorDots().resolve(this);
  const qreal ratio = painter.device()->devicePixelRatioF();
  if (!Drawing::fallsOnDevicePixels(painter)) {
    // Drawn into a scaled or shifted picture: the kept pixels would not land on
    // the device's, so the dots are filled as they are.
    painter.fillRect(event->rect(), ground);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(dotPath(QSizeF(size()), m_dotSpacing, m_dotRadius), dots);
    return;
  }
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (m_picture.size() != pixels || m_picture.devicePixelRatio() != ratio || m_pictureGround != ground.rgba() ||
      m_pictureDots != dots.rgba()) {
    // An opaque ground makes an opaque picture, which is copied rather than blended.
    m_picture = QImage(pixels, ground.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    m_picture.fill(ground);
    const qreal tileSide = m_dotSpacing * ratio;
    if (m_dotSpacing > 0 && std::abs(tileSide - std::round(tileSide)) < 1e-6 && tileSide >= 1 && tileSide <= 4096) {
      // One dot drawn once and laid as tiles: the same pixels as the whole
      // path (the tiles fall on whole pixels), for a fraction of a large
      // window's first paint. Only the tiles whose dot the path draws.
      const int side = int(std::lround(tileSide));
      QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
      tile.fill(ground);
      {
        QPainter dot(&tile);
        dot.setRenderHint(QPainter::Antialiasing);
        dot.scale(ratio, ratio);
        dot.fillPath(dotPath(QSizeF(m_dotSpacing, m_dotSpacing), m_dotSpacing, m_dotRadius), dots);
      }
      const auto count = [&](qreal length) {
        qint64 n = 0;
        while (m_dotSpacing / 2 + qreal(n) * m_dotSpacing <= length) ++n;
        return n;
      };
      const qint64 columns = count(width());
      const qint64 rows = count(height());
      const QRect tiled(0, 0, int(std::min<qint64>(columns * side, pixels.width())),
                        int(std::min<qint64>(rows * side, pixels.height())));
      QPainter picture(&m_picture);
      // In bands, which the raster engine fills here rather than on the pool.
      paintbands::paintWithin(picture, tiled, QRegion(tiled), paintbands::kRows,
                              [&] { picture.fillRect(tiled, QBrush(tile)); });
    } else {
      m_picture.setDevicePixelRatio(ratio);
      QPainter picture(&m_picture);
      picture.setRenderHint(QPainter::Antialiasing);
      picture.fillPath(dotPath(QSizeF(size()), m_dotSpacing, m_dotRadius), dots);
    }
    m_picture.setDevicePixelRatio(ratio);
    m_pictureGround = ground.rgba();
    m_pictureDots = dots.rgba();
  }
  paintbands::withinEachRectangle(painter, event->region(), [&] { painter.drawImage(QPointF(0, 0), m_picture); });
}
