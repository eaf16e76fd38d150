#include "BackgroundSwatch.h"

#include "annotation/widgets/AnnotationCustomWallpaperPreview.h"
#include "ui/PaintBands.h"
#include "ui/Palette.h"

#include <QLinearGradient>
#include <QPainter>

BackgroundSwatch::BackgroundSwatch(AnnotationWallpaperPreviewCache &previews, AnnotationBackgroundStyle style,
                                   QWidget *parent)
    : QWidget(parent), m_previews(previews) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setStyle(style);
}

void BackgroundSwatch::setStyle(const AnnotationBackgroundStyle &style) {
  m_style = style;
  if (const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&m_style.fill)) {
    if (!m_wallpaper) {
      m_wallpaper = new AnnotationCustomWallpaperPreview(m_previews, this);
      m_wallpaper->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_wallpaper->setWallpaper(wallpaper->url, kWallpaperMaxPixelSize);
    m_wallpaper->setGeometry(rect());
    m_wallpaper->show();
  } else if (m_wallpaper) {
    m_wallpaper->hide();
  }
  update();
}

QLinearGradient BackgroundSwatch::linearGradient(const AnnotationBackgroundGradient &gradient, const QRectF &rect) {
  QLinearGradient fill(rect.left() + gradient.startPoint.x() * rect.width(),
                       rect.top() + gradient.startPoint.y() * rect.height(),
                       rect.left() + gradient.endPoint.x() * rect.width(),
                       rect.top() + gradient.endPoint.y() * rect.height());
  const qsizetype count = gradient.colors.size();
  for (qsizetype i = 0; i < count; ++i)
    fill.setColorAt(count > 1 ? double(i) / double(count - 1) : 0, gradient.colors.at(i).color());
  return fill;
}

void BackgroundSwatch::paint(QPainter &painter, const QRectF &rect, const AnnotationBackgroundStyle &style,
                             const QWidget *appearance) {
  if (const auto *colour = std::get_if<AnnotationBackgroundColor>(&style.fill)) {
    paintbands::paint(painter, rect, [&] { painter.fillRect(rect, colour->color()); });
  } else if (const auto *gradient = std::get_if<AnnotationBackgroundGradient>(&style.fill)) {
    const QLinearGradient fill = linearGradient(*gradient, rect);
    paintbands::paint(painter, rect, [&] { painter.fillRect(rect, fill); });
  } else if (style.isNone()) {
    QColor ground = Palette::label().resolve(appearance);
    ground.setAlphaF(0.06f);
    paintbands::paint(painter, rect, [&] { painter.fillRect(rect, ground); });
    // A circle struck through, about the size of a 9-point symbol.
    const qreal side = 10;
    const QRectF circle(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::tertiaryLabel().resolve(appearance), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    const qreal inset = side * 0.15;
    painter.drawLine(circle.topLeft() + QPointF(inset, inset), circle.bottomRight() - QPointF(inset, inset));
    painter.restore();
  }
}

void BackgroundSwatch::paintEvent(QPaintEvent *) {
  if (std::holds_alternative<AnnotationCustomWallpaper>(m_style.fill)) return;
  QPainter painter(this);
  paint(painter, QRectF(rect()), m_style, this);
}

void BackgroundSwatch::resizeEvent(QResizeEvent *event) {
  if (m_wallpaper) m_wallpaper->setGeometry(rect());
  QWidget::resizeEvent(event);
}
