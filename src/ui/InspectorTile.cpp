#include "InspectorTile.h"

#include "ui/Drawing.h"
#include "ui/DynamicColor.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QPainter>

#include <cmath>

InspectorTile::InspectorTile(QString title, qreal aspectRatio, bool isSelected, std::function<void()> action,
                             Content content, qreal cornerRadius, QWidget *parent)
    : KitButton(parent),
      m_aspectRatio(aspectRatio > 0 ? aspectRatio : 1),
      m_isSelected(isSelected),
      m_content(std::move(content)),
      m_cornerRadius(cornerRadius) {
  setAction(std::move(action));
  setPlainToolTip(this, title);
  setAccessibleName(title);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void InspectorTile::setSelected(bool selected) {
  if (selected == m_isSelected) return;
  m_isSelected = selected;
  update();
}

void InspectorTile::setContent(Content content) {
  m_content = std::move(content);
  update();
}

QRectF InspectorTile::pictureRect() const {
  const QRectF cell = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
  QSizeF size(cell.width(), cell.width() / m_aspectRatio);
  if (size.height() > cell.height()) size = QSizeF(cell.height() * m_aspectRatio, cell.height());
  return QRectF(cell.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

qreal InspectorTile::outlineOpacity() const { return isHovering() && isEnabled() ? 0.30 : 0.12; }

QSize InspectorTile::sizeHint() const {
  const qreal width = 64;
  return QSize(int(width), heightForWidth(int(width)));
}

int InspectorTile::heightForWidth(int width) const {
  return int(std::ceil((width - 2 * kMargin) / m_aspectRatio + 2 * kMargin));
}

bool InspectorTile::hitButton(const QPoint &pos) const {
  return Drawing::continuousRoundedRect(QRectF(rect()), m_cornerRadius).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void InspectorTile::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(isEnabled() ? 1.0 : 0.4);
  const bool dark = isDark();
  const QRectF picture = pictureRect();
  const QPainterPath clip = Drawing::continuousRoundedRect(picture, m_cornerRadius);
  if (m_content) {
    painter.save();
    painter.setClipPath(clip);
    m_content(painter, picture);
    painter.restore();
  }
  Drawing::strokeInside(painter, picture, m_cornerRadius, 0.5, Color::primary().withOpacity(outlineOpacity()).resolve(dark));
  if (m_isSelected) {
    // The ring lies in the margin, 0.5 points off the picture, its corners concentric with the picture's.
    const QRectF ringRect = picture.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    Drawing::strokeInside(painter, ringRect, m_cornerRadius + kMargin, kRingWidth, Palette::accent().resolve(dark));
  }
}

InspectorCustomBackgroundColorTile::InspectorCustomBackgroundColorTile(std::function<QColor()> currentColor,
                                                                       ColorPanelPresenter presentPanel,
                                                                       std::function<void()> onSelect,
                                                                       std::function<void(const QColor &)> colorChosen,
                                                                       QWidget *parent)
    : InspectorTile(tr("Custom color"), 1, false, {}, {}, 8, parent) {
  setContent([this](QPainter &painter, const QRectF &picture) {
    const bool dark = isDark();
    painter.fillRect(picture, Color::primary().withOpacity(0.05).resolve(dark));
    SymbolImage::paint(painter, QStringLiteral("eyedropper"), picture.center(), 12, Color::primary().resolve(dark),
                       QFont::Medium);
  });
  setAction([currentColor = std::move(currentColor), presentPanel = std::move(presentPanel),
             onSelect = std::move(onSelect), colorChosen = std::move(colorChosen)] {
    if (!presentPanel) return;
    const QColor current = currentColor ? currentColor().toRgb() : QColor(Qt::black);
    presentPanel(current, [onSelect, colorChosen](const QColor &picked) {
      if (onSelect) onSelect();
      QColor opaque = picked.toRgb();
      if (!opaque.isValid()) opaque = QColor(Qt::black);
      opaque.setAlphaF(1.0f);
      if (colorChosen) colorChosen(opaque);
    });
  });
}
