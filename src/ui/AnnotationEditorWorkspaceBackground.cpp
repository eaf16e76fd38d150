#include "AnnotationEditorWorkspaceBackground.h"

#include "ui/AppearanceScope.h"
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
  const QColor ground = Palette::editorGround().resolve(this);
  const QColor dots = Palette::editorDots().resolve(this);
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (m_picture.size() != pixels || m_picture.devicePixelRatio() != ratio || m_pictureGround != ground ||
      m_pictureDots != dots) {
    m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(ratio);
    QPainter picture(&m_picture);
    picture.fillRect(rect(), ground);
    picture.setRenderHint(QPainter::Antialiasing);
    picture.fillPath(dotPath(QSizeF(size()), m_dotSpacing, m_dotRadius), dots);
    m_pictureGround = ground;
    m_pictureDots = dots;
  }
  QPainter painter(this);
  const QRect dirty = event->rect();
  painter.drawImage(dirty, m_picture, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
}
