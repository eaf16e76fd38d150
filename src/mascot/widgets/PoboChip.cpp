#include "PoboChip.h"

#include "mascot/PoboColors.h"
#include "mascot/widgets/PoboPanel.h"
#include "mascot/widgets/PoboSurface.h"
#include "ui/AppearanceScope.h"
#include "ui/BrandFonts.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kChipRoom = 12;
constexpr double kChipTrack = 70;

QFont chipFont() { return BrandFonts::monospaced(12, QFont::Medium); }

}  // namespace

PoboChipView::PoboChipView(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  AppearanceScope::repaintOnChange(this);
}

void PoboChipView::setContent(const PoboChipContent &content) {
  if (content == m_content) return;
  m_content = content;
  setAccessibleName(content.text);
  update();
}

QSize PoboChipView::fittingSize() const {
  const double text = std::ceil(QFontMetricsF(chipFont()).horizontalAdvance(m_content.text));
  double width = 12 + 8 + 8 + text + 12;
  if (m_content.progress) width += 8 + kChipTrack;
  return QSize(int(width + 2 * kChipRoom), int(30 + 2 * kChipRoom));
}

QRectF PoboChipView::capsule() const { return QRectF(kChipRoom, kChipRoom, width() - 2 * kChipRoom, 30); }

void PoboChipView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = AppearanceScope::isDark(this);
  const QRectF body = capsule();
  QPainterPath shape;
  shape.addRoundedRect(body, 15, 15);
  PoboSurface::paintBelow(painter, shape, 9, this);

  double x = body.left() + 12;
  const double middle = body.center().y();
  painter.setPen(Qt::NoPen);
  painter.setBrush(PoboColors::ofDot(m_content.dot).resolve(dark));
  painter.drawEllipse(QPointF(x + 4, middle), 4, 4);
  x += 16;
  const QFont font = chipFont();
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  painter.setPen(Palette::label().resolve(dark));
  painter.drawText(QPointF(x, middle - metrics.height() / 2 + metrics.ascent()), m_content.text);
  x += std::ceil(metrics.horizontalAdvance(m_content.text));
  if (m_content.progress) {
    x += 8;
    const QRectF track(x, middle - 2, kChipTrack, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::hairline().resolve(dark));
    painter.drawRoundedRect(track, 2, 2);
    const double fraction = *m_content.progress <= 0 ? 0 : std::min(*m_content.progress, 1.0);
    if (fraction > 0) {
      painter.setBrush(PoboColors::green().resolve(dark));
      painter.drawRoundedRect(QRectF(track.left(), track.top(), fraction * kChipTrack, 4), 2, 2);
    }
  }
  PoboSurface::paintOutline(painter, shape, this);
}

PoboChip::PoboChip() : PoboOverlay(QSize(160, 54)), m_view(new PoboChipView(m_panel)) {
  m_panel->setObjectName(QStringLiteral("PoboChip"));
  m_panel->setWindowTitle(QStringLiteral("Pobo progress"));
  m_view->setGeometry(0, 0, 160, 54);
}

void PoboChip::set(const QString &text, PoboDot dot, std::optional<double> progress) {
  m_view->setContent(PoboChipContent{text, dot, progress});
  const QSize fitting = m_view->fittingSize();
  if (fitting == m_lastSize) return;
  m_lastSize = fitting;
  m_panel->setContentSize(fitting);
  m_view->setGeometry(0, 0, fitting.width(), fitting.height());
  QPainterPath shape;
  shape.addRoundedRect(m_view->capsule(), 15, 15);
  m_panel->setShape(QRegion(shape.toFillPolygon().toPolygon()));
}

void PoboChip::follow(const PoboPlacement &placement) {
  if (!isShown()) return;
  m_panel->setFrameOrigin(PoboOverlayLayout::chip(placement, QSizeF(m_lastSize)));
}
