#include "PoboPanelTiles.h"

#include "mascot/widgets/PoboSurface.h"
#include "ui/AppearanceScope.h"
#include "ui/BrandFonts.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor tileFill(const QAbstractButton *button, bool dark) {
  return (button->isDown() ? Palette::pressedFill() : Palette::fill()).resolve(dark);
}

void paintRoundedFill(QPainter &painter, const QRectF &rect, double radius, const QColor &color) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  painter.fillPath(path, color);
}

// The panel's buttons: titled, pointing hand, no keyboard focus, the full
// width offered at a fixed height.
void setUpPanelButton(QAbstractButton *button, const QString &title, int height) {
  button->setText(title);
  button->setAccessibleName(title);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setFixedHeight(height);
}

}  // namespace

PoboPanelTile::PoboPanelTile(QString title, QString keys, QString symbol, std::optional<DynamicColor> tint, QWidget *parent)
    : QAbstractButton(parent), m_keys(std::move(keys)), m_symbol(std::move(symbol)), m_tint(std::move(tint)) {
  setUpPanelButton(this, title, 70);
}

void PoboPanelTile::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = AppearanceScope::isDark(this);
  paintRoundedFill(painter, rect(), 12, tileFill(this, dark));
  const QFont titleFont = Font::system(12, QFont::DemiBold);
  const QFont keysFont = BrandFonts::monospaced(10);
  const double symbolSide = SymbolImage::boxSide(18);
  const double titleHeight = QFontMetricsF(titleFont).height();
  const double keysHeight = std::max(12.0, QFontMetricsF(keysFont).height());
  const double total = symbolSide + 4 + titleHeight + 4 + keysHeight;
  double y = (height() - total) / 2;
  const QColor symbolColor = m_tint ? m_tint->resolve(dark) : Palette::label().resolve(dark);
  SymbolImage::paint(painter, m_symbol, QPointF(width() / 2.0, y + symbolSide / 2), 18, symbolColor);
  y += symbolSide + 4;
  painter.setFont(titleFont);
  painter.setPen(Palette::label().resolve(dark));
  painter.drawText(QRectF(0, y, width(), titleHeight), Qt::AlignHCenter | Qt::AlignVCenter, text());
  y += titleHeight + 4;
  painter.setFont(keysFont);
  painter.setPen(Palette::secondaryLabel().resolve(dark));
  painter.drawText(QRectF(0, y, width(), keysHeight), Qt::AlignHCenter | Qt::AlignVCenter, m_keys);
}

PoboSmallAction::PoboSmallAction(QString title, QString keys, QString symbol, QWidget *parent)
    : QAbstractButton(parent), m_keys(std::move(keys)), m_symbol(std::move(symbol)) {
  setUpPanelButton(this, title, 30);
  // Desktop key names are long ("Ctrl+Alt+2"); where they leave the title no
  // room they give way, and the tooltip still tells them.
  if (!m_keys.isEmpty()) setPlainToolTip(this, title + QStringLiteral("  ") + m_keys);
}

void PoboSmallAction::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = AppearanceScope::isDark(this);
  paintRoundedFill(painter, rect(), 10, tileFill(this, dark));
  const QColor label = Palette::label().resolve(dark);
  const double symbolSide = SymbolImage::boxSide(11);
  double x = 10;
  SymbolImage::paint(painter, m_symbol, QPointF(x + symbolSide / 2, height() / 2.0), 11, label);
  x += symbolSide + 6;
  const QFont keysFont = BrandFonts::monospaced(10);
  const QFont titleFont = Font::system(12, QFont::DemiBold);
  const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(text());
  double keysWidth = QFontMetricsF(keysFont).horizontalAdvance(m_keys);
  const bool keysFit = !m_keys.isEmpty() && x + titleWidth + 6 + keysWidth + 10 <= width();
  if (!keysFit) keysWidth = 0;
  painter.setFont(titleFont);
  painter.setPen(label);
  const double titleRoom = width() - 10 - (keysFit ? keysWidth + 6 : 0) - x;
  painter.drawText(QRectF(x, 0, titleRoom, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(titleFont).elidedText(text(), Qt::ElideRight, titleRoom));
  if (!keysFit) return;
  painter.setFont(keysFont);
  painter.setPen(Palette::secondaryLabel().resolve(dark));
  painter.drawText(QRectF(width() - 10 - keysWidth, 0, keysWidth, height()), Qt::AlignRight | Qt::AlignVCenter, m_keys);
}

PoboRecentTile::PoboRecentTile(PoboRecent recent, QWidget *parent) : QAbstractButton(parent), m_recent(std::move(recent)) {
  setPlainToolTip(this, m_recent.name);
  setUpPanelButton(this, m_recent.name, sizeHint().height());
}

QSize PoboRecentTile::sizeHint() const {
  return QSize(142, int(52 + 4 + std::ceil(QFontMetricsF(Font::system(11)).height())));
}

void PoboRecentTile::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const bool dark = AppearanceScope::isDark(this);
  const QRectF box(0, 0, width(), 52);
  QPainterPath clip;
  clip.addRoundedRect(box, 9, 9);
  painter.save();
  painter.setClipPath(clip);
  if (m_recent.item.capturedText) {
    painter.fillRect(box, Palette::fill().resolve(dark));
    const PoboTextBlock lines =
        PoboTextBlock::layout(m_recent.item.capturedText->trimmed(), Font::system(9), box.width() - 14, 4);
    lines.paint(painter, QPointF(7, 7), Font::system(9), Palette::label().resolve(dark));
  } else if (!m_recent.image.isNull()) {
    const QSizeF filled = QSizeF(m_recent.image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(box.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), m_recent.image);
  } else {
    painter.fillRect(box, Palette::fill().resolve(dark));
  }
  if (isDown()) painter.fillRect(box, Palette::pressedFill().resolve(dark));
  if (m_recent.item.isVideo) {
    const QFont badgeFont = BrandFonts::monospaced(9, QFont::Medium);
    const QFontMetricsF metrics(badgeFont);
    const QString duration = m_recent.item.durationText();
    const QSizeF badge(metrics.horizontalAdvance(duration) + 8, metrics.height() + 2);
    const QRectF badgeRect(box.right() - 5 - badge.width(), 5, badge.width(), badge.height());
    QPainterPath badgePath;
    badgePath.addRoundedRect(badgeRect, 3, 3);
    painter.fillPath(badgePath, QColor::fromRgbF(0, 0, 0, 0.72f));
    painter.setFont(badgeFont);
    painter.setPen(Qt::white);
    painter.drawText(badgeRect, Qt::AlignCenter, duration);
  }
  painter.restore();
  QColor edge = Color::ink().resolve(dark);
  edge.setAlphaF(0.14f);
  painter.setPen(QPen(edge, 0.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(box.adjusted(0.25, 0.25, -0.25, -0.25), 9, 9);
  const QFont nameFont = Font::system(11);
  painter.setFont(nameFont);
  painter.setPen(Palette::label().resolve(dark));
  painter.drawText(QRectF(0, 56, width(), height() - 56), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(nameFont).elidedText(m_recent.name, Qt::ElideRight, width()));
}

PoboRowButton::PoboRowButton(QString title, QString keys, QWidget *parent) : QAbstractButton(parent), m_keys(std::move(keys)) {
  setUpPanelButton(this, title, 30);
}

void PoboRowButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = AppearanceScope::isDark(this);
  if (isDown()) paintRoundedFill(painter, rect(), 8, Palette::pressedFill().resolve(dark));
  painter.setFont(Font::system(12, QFont::DemiBold));
  painter.setPen(Palette::label().resolve(dark));
  painter.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
  painter.setFont(Font::system(11));
  painter.setPen(Palette::secondaryLabel().resolve(dark));
  painter.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, m_keys);
}
