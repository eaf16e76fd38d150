#include "InspectorActionButton.h"

#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/InspectorFieldChrome.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal kActionSpacing = 6;
constexpr qreal kActionSymbolSize = 11;
}  // namespace

InspectorActionButton::InspectorActionButton(QString title, QString systemImage, std::optional<Role> role, bool isBusy,
                                             std::function<void()> action, QWidget *parent)
    : KitButton(parent),
      m_title(std::move(title)),
      m_systemImage(std::move(systemImage)),
      m_role(role),
      m_isBusy(isBusy) {
  setAction(std::move(action));
  setAccessibleName(m_title);
  setFixedHeight(int(kHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void InspectorActionButton::setTitle(const QString &title) {
  m_title = title;
  setAccessibleName(title);
  updateGeometry();
  update();
}

void InspectorActionButton::setSystemImage(const QString &name) {
  m_systemImage = name;
  update();
}

void InspectorActionButton::setBusy(bool busy) {
  if (busy == m_isBusy) return;
  m_isBusy = busy;
  if (busy) setDown(false);
  update();
}

QColor InspectorActionButton::ink() const {
  return (m_role == Role::destructive ? Palette::danger() : Palette::label()).resolve(this);
}

qreal InspectorActionButton::contentOpacity() const { return (isEnabled() && !m_isBusy) ? 1.0 : 0.5; }

// The hover flag keeps following the pointer while busy, so the tint returns
// as soon as the button is free again.
bool InspectorActionButton::showsHoverTint() const { return isHovering() && isEnabled() && !m_isBusy; }

QSize InspectorActionButton::sizeHint() const {
  const qreal width = SymbolImage::boxSide(kActionSymbolSize) + kActionSpacing +
                      QFontMetricsF(Font::dsControl()).horizontalAdvance(m_title) + 2 * 12;
  return QSize(int(std::ceil(width)), int(kHeight));
}

QSize InspectorActionButton::minimumSizeHint() const { return QSize(int(kHeight), int(kHeight)); }

void InspectorActionButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(contentOpacity());
  const QRectF bounds(rect());
  InspectorFieldChrome::paint(painter, bounds, kCornerRadius, this);
  if (showsHoverTint())
    painter.fillPath(Drawing::continuousRoundedRect(bounds, kCornerRadius),
                     Palette::hoverFill().withOpacity(0.6).resolve(this));

  const QColor color = ink();
  const QFont font = Font::dsControl();
  const qreal symbolSide = m_systemImage.isEmpty() ? 0 : SymbolImage::boxSide(kActionSymbolSize);
  const qreal available = std::max<qreal>(0, bounds.width() - 16 - symbolSide - (symbolSide > 0 ? kActionSpacing : 0));
  const QString title = QFontMetricsF(font).elidedText(m_title, Qt::ElideRight, available);
  SymbolImage::paintRow(painter, bounds, m_systemImage, kActionSymbolSize, QFont::Medium, title, font, color, kActionSpacing);
}
