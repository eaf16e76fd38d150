#include "KitLabel.h"

#include "ui/AppearanceScope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

KitLabel::KitLabel(QString text, QFont font, DynamicColor color, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_font(std::move(font)), m_color(std::move(color)) {
  AppearanceScope::repaintOnChange(this);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAccessibleName(m_text);
}

void KitLabel::setText(const QString &text) {
  if (text == m_text) return;
  m_text = text;
  setAccessibleName(text);
  forgetMeasures();
  updateGeometry();
  update();
}

void KitLabel::setColor(const DynamicColor &color) {
  m_color = color;
  update();
}

void KitLabel::setFont(const QFont &font) {
  m_font = font;
  forgetMeasures();
  updateGeometry();
  update();
}

void KitLabel::setWraps(bool wraps) {
  m_wraps = wraps;
  forgetMeasures();
  QSizePolicy policy = sizePolicy();
  // A fixed vertical policy would cap a wrapped text at its one-line height.
  policy.setVerticalPolicy(wraps ? QSizePolicy::Minimum : QSizePolicy::Fixed);
  policy.setHeightForWidth(wraps);
  setSizePolicy(policy);
  updateGeometry();
  update();
}

void KitLabel::setElideMode(Qt::TextElideMode mode) {
  m_elide = mode;
  update();
}

void KitLabel::setAlignment(Qt::Alignment alignment) {
  m_alignment = alignment;
  update();
}

void KitLabel::forgetMeasures() {
  m_sizeHint = QSize();
  m_heights.fill({});
}

QSize KitLabel::sizeHint() const {
  if (!m_sizeHint.isValid()) {
    const QFontMetricsF metrics(m_font);
    m_sizeHint = QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
  }
  return m_sizeHint;
}

QSize KitLabel::minimumSizeHint() const {
  const QFontMetricsF metrics(m_font);
  if (m_wraps) return QSize(0, int(std::ceil(metrics.height())));
  // A one-line text may be cut down to nothing but keeps its height.
  return QSize(0, int(std::ceil(metrics.height())));
}

int KitLabel::heightForWidth(int width) const {
  if (!m_wraps) return sizeHint().height();
  for (const HeightOfWidth &kept : m_heights)
    if (kept.known && kept.width == width) return kept.height;
  const QFontMetricsF metrics(m_font);
  const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(1, width), 1e6), Qt::TextWordWrap, m_text);
  const int height = int(std::ceil(std::max(bounds.height(), metrics.height())));
  m_heights[m_nextHeight] = {true, width, height};
  m_nextHeight = (m_nextHeight + 1) % m_heights.size();
  return height;
}

void KitLabel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setFont(m_font);
  painter.setPen(m_color.resolve(this));
  const QRectF bounds(rect());
  if (m_wraps) {
    painter.drawText(bounds, int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap, m_text);
    return;
  }
  const QString shown = QFontMetricsF(m_font).elidedText(m_text, m_elide, bounds.width());
  painter.drawText(bounds, int(m_alignment) | Qt::TextSingleLine, shown);
}
