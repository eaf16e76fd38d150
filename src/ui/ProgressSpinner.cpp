#include "ProgressSpinner.h"

#include "ui/Palette.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>
#include <numbers>

ProgressSpinner::ProgressSpinner(int diameter, QWidget *parent) : QWidget(parent) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressSpinner::paint(QPainter &painter, const QPointF &centre, double radius, int step, const QColor &ink) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(centre);
  for (int i = 0; i < kSpokes; ++i) {
    const int age = (step - i + kSpokes) % kSpokes;
    QColor spoke = ink;
    spoke.setAlphaF(float(ink.alphaF() * (0.85 * (1.0 - double(age) / kSpokes) + 0.15)));
    painter.setPen(QPen(spoke, std::max(1.0, radius * 0.16), Qt::SolidLine, Qt::RoundCap));
    const double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
    const QPointF direction(std::cos(angle), std::sin(angle));
    painter.drawLine(direction * radius * 0.5, direction * radius);
  }
  painter.restore();
}

void ProgressSpinner::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  paint(painter, box.center(), std::min(box.width(), box.height()) / 2, m_step, Palette::secondaryLabel().resolve(this));
}

void ProgressSpinner::timerEvent(QTimerEvent *event) {
  if (event->timerId() != m_timer) return QWidget::timerEvent(event);
  m_step = (m_step + 1) % kSpokes;
  update();
}

void ProgressSpinner::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!m_timer) m_timer = startTimer(kStepMilliseconds);
}

void ProgressSpinner::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (m_timer) killTimer(m_timer);
  m_timer = 0;
}
