#include "PoboBubble.h"

#include "mascot/PoboColors.h"
#include "mascot/PoboShapes.h"
#include "mascot/PoboTimer.h"
#include "mascot/widgets/PoboPanel.h"
#include "mascot/widgets/PoboSurface.h"
#include "ui/AppearanceScope.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBubbleColumn = 240;
constexpr double kBubbleIndent = 16;  // dot and spacing: the texts start here
constexpr double kBubbleMinimumWidth = 96;
constexpr double kBubbleTail = 8;
constexpr double kBubbleRoom = 18;

const QFont &bubbleTitleFont() {
  static const QFont font = Font::system(14, QFont::DemiBold);
  return font;
}

const QFont &bubbleDetailFont() {
  static const QFont font = Font::system(12);
  return font;
}

bool bubbleHasDetail(const PoboBubbleContent &content) { return content.detail && !content.detail->isEmpty(); }

struct BubbleLayout {
  PoboTextBlock title;
  PoboTextBlock detail;
  QSizeF body;  // the balloon without its tail
};

BubbleLayout layoutBubble(const PoboBubbleContent &content) {
  BubbleLayout layout;
  const double textWidth = kBubbleColumn - kBubbleIndent;
  layout.title = PoboTextBlock::layout(content.title, bubbleTitleFont(), textWidth, 1000);
  double column = kBubbleIndent + layout.title.width;
  double height = layout.title.height;
  if (bubbleHasDetail(content)) {
    layout.detail = PoboTextBlock::layout(*content.detail, bubbleDetailFont(), textWidth, 3);
    column = std::max(column, kBubbleIndent + layout.detail.width);
    height += 3 + layout.detail.height;
  }
  layout.body = QSizeF(std::max(kBubbleMinimumWidth, std::ceil(std::min(column, kBubbleColumn)) + 28), std::ceil(height) + 20);
  return layout;
}

}  // namespace

PoboBubbleView::PoboBubbleView(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  AppearanceScope::repaintOnChange(this);
}

void PoboBubbleView::setContent(const PoboBubbleContent &content) {
  if (content == m_content) return;
  m_content = content;
  setAccessibleName(bubbleHasDetail(content) ? content.title + QStringLiteral(", ") + *content.detail : content.title);
  update();
}

QSize PoboBubbleView::fittingSize() const {
  const BubbleLayout layout = layoutBubble(m_content);
  return QSize(int(layout.body.width() + 2 * kBubbleRoom), int(layout.body.height() + kBubbleTail + 2 * kBubbleRoom));
}

QPainterPath PoboBubbleView::outline() const {
  const QRectF rect(kBubbleRoom, kBubbleRoom, width() - 2 * kBubbleRoom, height() - 2 * kBubbleRoom);
  return PoboShapes::bubble(rect, m_content.tailX, m_content.below, kBubbleTail, 12);
}

void PoboBubbleView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = AppearanceScope::isDark(this);
  const QPainterPath shape = outline();
  PoboSurface::paintBelow(painter, shape, 12, this);

  const BubbleLayout layout = layoutBubble(m_content);
  const QPointF origin(kBubbleRoom + 14, kBubbleRoom + (m_content.below ? kBubbleTail : 0) + 10);
  const QFontMetricsF titleMetrics(bubbleTitleFont());
  const double dotCentre = origin.y() + titleMetrics.ascent() - 4;
  painter.setPen(Qt::NoPen);
  painter.setBrush(PoboColors::ofDot(m_content.dot).resolve(dark));
  painter.drawEllipse(QPointF(origin.x() + 4, dotCentre), 4, 4);
  layout.title.paint(painter, origin + QPointF(kBubbleIndent, 0), bubbleTitleFont(), Palette::label().resolve(dark));
  layout.detail.paint(painter, origin + QPointF(kBubbleIndent, layout.title.height + 3), bubbleDetailFont(),
                      Palette::secondaryLabel().resolve(dark));
  PoboSurface::paintOutline(painter, shape, this);
}

PoboBubble::PoboBubble() : PoboOverlay(QSize(240, 100)), m_view(new PoboBubbleView(m_panel)) {
  m_panel->setObjectName(QStringLiteral("PoboBubble"));
  m_panel->setWindowTitle(QStringLiteral("Pobo balloon"));
  m_timer = new PoboTimer(2.4, false, [this] { finish(); }, this);
}

PoboBubble::~PoboBubble() = default;

const PoboBubbleContent &PoboBubble::content() const { return m_view->content(); }

void PoboBubble::say(const QString &title, const std::optional<QString> &detail, PoboDot dot, double seconds) {
  PoboBubbleContent content = m_view->content();
  content.title = title;
  content.detail = detail;
  content.dot = dot;
  m_view->setContent(content);
  m_lastSize = m_view->fittingSize();
  m_panel->setContentSize(m_lastSize);
  m_view->setGeometry(0, 0, m_lastSize.width(), m_lastSize.height());
  m_panel->setShape(QRegion(m_view->outline().toFillPolygon().toPolygon()));
  m_timer->setInterval(seconds);
  m_timer->start();
  appear();
}

void PoboBubble::finish() {
  m_timer->stop();
  disappear();
  if (onGone) onGone();
}

void PoboBubble::close() {
  m_timer->stop();
  PoboOverlay::close();
}

void PoboBubble::follow(const PoboPlacement &placement) {
  if (!isShown()) return;
  const PoboOverlayLayout::BalloonPosition position = PoboOverlayLayout::balloon(placement, QSizeF(m_lastSize));
  PoboBubbleContent content = m_view->content();
  content.below = position.below;
  if (std::abs(position.tailX - content.tailX) > 0.5) content.tailX = position.tailX;
  if (content != m_view->content()) {
    m_view->setContent(content);
    m_panel->setShape(QRegion(m_view->outline().toFillPolygon().toPolygon()));
  }
  m_panel->setFrameOrigin(position.windowOrigin);
}
