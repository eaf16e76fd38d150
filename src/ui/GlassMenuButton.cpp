#include "GlassMenuButton.h"

#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassSurface.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal kMenuSpacing = 6;
constexpr qreal kSymbolSize = 11;
constexpr qreal kMenuChevronSize = 8;
const QString kChevron = QStringLiteral("chevron.up.chevron.down");
}  // namespace

GlassMenuButton::GlassMenuButton(QString title, QString systemImage, qreal height, QString help, QWidget *parent)
    : KitButton(parent),
      m_title(std::move(title)),
      m_systemImage(std::move(systemImage)),
      m_height(height),
      m_help(std::move(help)),
      m_menu(new QMenu(this)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedHeight(int(std::ceil(m_height)));
  updateHelp();
  connect(this, &QAbstractButton::clicked, this, [this] {
    m_menu->popup(mapToGlobal(QPoint(0, this->height() + 4)));
  });
}

QFont GlassMenuButton::titleFont() const {
  return Font::system(GlassCapsuleButton::metrics(m_height).titleSize, QFont::DemiBold);
}

void GlassMenuButton::setTitle(const QString &title) {
  if (title == m_title) return;
  m_title = title;
  updateHelp();
  updateGeometry();
  update();
}

void GlassMenuButton::updateHelp() {
  setPlainToolTip(this, m_help.isEmpty() ? m_title : m_help);
  setAccessibleName(m_title);
}

QSize GlassMenuButton::sizeHint() const {
  const auto m = GlassCapsuleButton::metrics(m_height);
  qreal width = 2 * m.horizontalPadding + QFontMetricsF(titleFont()).horizontalAdvance(m_title) + kMenuSpacing +
                SymbolImage::boxSide(kMenuChevronSize);
  if (!m_systemImage.isEmpty()) width += SymbolImage::boxSide(kSymbolSize) + kMenuSpacing;
  return QSize(int(std::ceil(width)), int(std::ceil(m_height)));
}

bool GlassMenuButton::hitButton(const QPoint &pos) const {
  return Drawing::capsule(QRectF(rect())).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void GlassMenuButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool enabled = isEnabled();
  const bool dark = isDark();
  const QRectF bounds(rect());
  const QPainterPath shape = Drawing::capsule(bounds);
  GlimmoraGlass glass;
  glass.isInteractive = enabled;
  GlassSurface::paintBackground(painter, shape, glass, this);

  const QColor ink = (enabled ? Palette::label() : Palette::disabledLabel()).resolve(dark);
  const auto m = GlassCapsuleButton::metrics(m_height);
  const QFont font = titleFont();
  const qreal textWidth = QFontMetricsF(font).horizontalAdvance(m_title);
  const qreal symbolSide = m_systemImage.isEmpty() ? 0 : SymbolImage::boxSide(kSymbolSize);
  const qreal chevronSide = SymbolImage::boxSide(kMenuChevronSize);
  qreal x = m.horizontalPadding;
  const qreal midY = bounds.center().y();
  if (symbolSide > 0) {
    SymbolImage::paint(painter, m_systemImage, QPointF(x + symbolSide / 2, midY), kSymbolSize, ink, QFont::DemiBold);
    x += symbolSide + kMenuSpacing;
  }
  painter.setFont(font);
  painter.setPen(ink);
  painter.drawText(QRectF(x, 0, textWidth + 1, bounds.height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
  x += textWidth + kMenuSpacing;
  SymbolImage::paint(painter, kChevron, QPointF(x + chevronSide / 2, midY), kMenuChevronSize,
                     Palette::secondaryLabel().resolve(dark), QFont::Bold);

  GlassSurface::paintOutline(painter, shape, this);
}
