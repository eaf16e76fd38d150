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
  m_cachedSize = QSize();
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
  const QRect dirty = event->rect();
  painter.fillRect(dirty, Palette::editorGround().resolve(this));
  painter.setRenderHint(QPainter::Antialiasing);
  if (dirty.contains(rect())) {
    if (m_cachedSize != size()) {
      m_cachedDots = dotPath(QSizeF(size()), m_dotSpacing, m_dotRadius);
      m_cachedSize = size();
    }
    painter.fillPath(m_cachedDots, Palette::editorDots().resolve(this));
    return;
  }
  // The same dots, only those that reach into the repainted part.
  const qreal s = m_dotSpacing;
  const qreal r = m_dotRadius;
  if (!(s > 0) || !std::isfinite(s)) return;
  const QRectF reach = QRectF(dirty).adjusted(-r - 1, -r - 1, r + 1, r + 1);
  QPainterPath dots;
  for (auto i = qint64(std::max(0.0, std::floor((reach.left() - s / 2) / s)));; ++i) {
    const qreal x = s / 2 + qreal(i) * s;
    if (x > width() || x > reach.right()) break;
    for (auto j = qint64(std::max(0.0, std::floor((reach.top() - s / 2) / s)));; ++j) {
      const qreal y = s / 2 + qreal(j) * s;
      if (y > height() || y > reach.bottom()) break;
      dots.addEllipse(QRectF(x - r, y - r, 2 * r, 2 * r));
    }
  }
  painter.fillPath(dots, Palette::editorDots().resolve(this));
}
