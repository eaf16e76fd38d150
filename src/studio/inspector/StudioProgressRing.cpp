#include "StudioProgressRing.h"

#include "ui/AppearanceScope.h"
#include "ui/DynamicColor.h"
#include "ui/Palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

StudioProgressRing::StudioProgressRing(double progress, qreal size, QWidget *parent)
    : QWidget(parent), m_progress(progress), m_size(size) {
  AppearanceScope::repaintOnChange(this);
  setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
}

double StudioProgressRing::arcFraction(double progress) {
  return std::isfinite(progress) ? std::clamp(progress, 0.03, 1.0) : 0.03;
}

void StudioProgressRing::setProgress(double progress) {
  if (progress == m_progress) return;
  m_progress = progress;
  update();
}

QSize StudioProgressRing::sizeHint() const { return QSize(int(std::ceil(m_size)), int(std::ceil(m_size))); }

void StudioProgressRing::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF circle = QRectF(0, 0, m_size, m_size).adjusted(1, 1, -1, -1);
  QColor track = Color::primary().resolve(this);
  track.setAlphaF(track.alphaF() * 0.15f);
  painter.setPen(QPen(track, 2, Qt::SolidLine, Qt::FlatCap));
  painter.drawEllipse(circle);
  painter.setPen(QPen(Palette::highlight().resolve(this), 2, Qt::SolidLine, Qt::RoundCap));
  // From the top, clockwise (Qt's angles run counter-clockwise from three o'clock).
  painter.drawArc(circle, 90 * 16, -int(std::lround(arcFraction(m_progress) * 360 * 16)));
}
