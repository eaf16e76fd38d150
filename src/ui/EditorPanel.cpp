#include "EditorPanel.h"

#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/PaintBands.h"
#include "ui/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

EditorPanel::EditorPanel(qreal width, qreal leadingMargin, QWidget *content, QWidget *parent)
    : QWidget(parent), m_leadingMargin(leadingMargin), m_content(content) {
  AppearanceScope::repaintOnChange(this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(int(std::round(leadingMargin)), kMargin, kMargin, kMargin);
  layout->addWidget(m_content);
  m_content->setFixedWidth(int(std::round(width)));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QRectF EditorPanel::cardRect() const {
  return QRectF(rect()).adjusted(std::round(m_leadingMargin), kMargin, -kMargin, -kMargin);
}

QImage EditorPanel::drawPicture(const PictureKey &key, QRectF card) {
  QImage picture(key.pixels, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(key.ratio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  paintCard(painter, card, key.dark);
  return picture;
}

void EditorPanel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const qreal ratio = devicePixelRatioF();
  const PictureKey key{(QSizeF(size()) * ratio).toSize(), ratio, AppearanceScope::isDark(this)};
  if (key.pixels.isEmpty() || (!m_picture.isNull() && m_pictureKey == key)) return;
  m_coming.start(key, [key, card = cardRect()] { return drawPicture(key, card); });
}

void EditorPanel::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  const bool dark = AppearanceScope::isDark(this);
  const qreal ratio = painter.device()->devicePixelRatioF();
  if (!Drawing::fallsOnDevicePixels(painter)) {
    // Drawn into a scaled or shifted picture: the kept pixels would not land on the device's.
    paintCard(painter, cardRect(), dark);
    return;
  }
  const PictureKey key{(QSizeF(size()) * ratio).toSize(), ratio, dark};
  if (m_picture.isNull() || m_pictureKey != key) {
    // The worker's picture when it is for this size (waiting for the rest of
    // it, or drawing it here if it has not started), else one drawn now.
    m_picture = m_coming.isFor(key) ? m_coming.take() : drawPicture(key, cardRect());
    m_pictureKey = key;
  }
  // The repainted part, which a window's children cut into several rectangles.
  paintbands::withinEachRectangle(painter, event->region(), [&] { painter.drawImage(QPointF(0, 0), m_picture); });
}

void EditorPanel::paintCard(QPainter &painter, QRectF card, bool dark) {
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = Drawing::continuousRoundedRect(card, kCornerRadius);
  Drawing::shadow(painter, shape, QColor::fromRgbF(0, 0, 0, dark ? 0.3f : 0.06f), 9, QPointF(0, 6));
  painter.fillPath(shape, Palette::editorPanel().resolve(dark));
  Drawing::strokeInside(painter, card, kCornerRadius, 0.5, QColor::fromRgbF(0, 0, 0, dark ? 0.6f : 0.09f));
  // A bright edge along the top that fades out within the top 6 % of the card.
  QLinearGradient edge(QPointF(card.center().x(), card.top()), QPointF(card.center().x(), card.top() + card.height() * 0.06));
  edge.setColorAt(0, QColor::fromRgbF(1, 1, 1, dark ? 0.08f : 0.95f));
  edge.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
  Drawing::strokeInside(painter, card, kCornerRadius, 1, edge);
}
