#include "ShelfChipButton.h"

#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>

ShelfChipButton::ShelfChipButton(Shape shape, QString symbol, QString title, QString help, std::function<void()> action,
                                 QWidget *parent)
    : KitButton(parent), m_shape(shape), m_symbol(std::move(symbol)), m_title(std::move(title)) {
  setAction(std::move(action));
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
  setHelp(std::move(help));
  setSizePolicy(shape == Shape::pill ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  resize(sizeHint());
}

QColor ShelfChipButton::ink() { return QColor(0x12, 0x14, 0x1C); }

void ShelfChipButton::setSymbol(const QString &symbol) {
  if (symbol == m_symbol) return;
  m_symbol = symbol;
  update();
}

void ShelfChipButton::setHelp(const QString &help) {
  m_help = help;
  setToolTip(help);
  setAccessibleName(help);
}

QFont ShelfChipButton::titleFont() const { return Font::system(10, QFont::DemiBold); }

QSize ShelfChipButton::sizeHint() const {
  if (m_shape == Shape::circle) return QSize(int(kCircleSide) + 2 * kMargin, int(kCircleSide) + 2 * kMargin);
  const qreal width = QFontMetricsF(titleFont()).horizontalAdvance(m_title) + 20;
  return QSize(int(std::ceil(width)) + 2 * kMargin, int(kPillHeight) + 2 * kMargin);
}

QRectF ShelfChipButton::chipRect() const { return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin); }

bool ShelfChipButton::hitButton(const QPoint &pos) const { return Drawing::capsule(chipRect()).contains(pos); }

void ShelfChipButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool enabled = isEnabled();
  const bool hovered = isHovering() && enabled;
  const QRectF chip = chipRect();
  if (hovered) {
    // Grows by 4 % about its centre under the pointer.
    painter.translate(chip.center());
    painter.scale(1.04, 1.04);
    painter.translate(-chip.center());
  }
  const QPainterPath shape = Drawing::capsule(chip);
  Drawing::shadow(painter, shape, QColor(0, 0, 0, 51), 3, QPointF(0, 1));
  const double fill = !enabled ? 0.6 : (isHovering() ? 1.0 : 0.94);
  painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, float(fill)));
  QColor label = ink();
  label.setAlphaF(enabled ? 1.0f : 0.3f);
  if (m_shape == Shape::circle) {
    SymbolImage::paint(painter, m_symbol, chip.center(), 10.5, label, QFont::Bold);
    return;
  }
  QFont font = titleFont();
  // Shrinks to no less than 75 % of its size to fit on one line.
  const qreal room = chip.width() - 20;
  const qreal natural = QFontMetricsF(font).horizontalAdvance(m_title);
  if (natural > room && room > 0) font.setPointSizeF(std::max(font.pointSizeF() * 0.75, font.pointSizeF() * room / natural));
  painter.setFont(font);
  painter.setPen(label);
  painter.drawText(chip.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine, m_title);
}
