#include "CaptureShelfHandle.h"

#include "platform/UserDefaults.h"
#include "ui/Font.h"
#include "ui/GlassSurface.h"
#include "ui/Palette.h"
#include "platform/PerCornerRadii.h"
#include "ui/SymbolImage.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QString &kHandlePosition = CaptureShelfHandle::kPositionKey;

}  // namespace

CaptureShelfHandle::CaptureShelfHandle(UserDefaults &defaults, std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_defaults(defaults), m_action(std::move(action)) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::OpenHandCursor);
  setFixedSize(kWidgetWidth, int(CaptureShelfHandleGeometry::kHeight));
  setCount(0);
}

void CaptureShelfHandle::setCount(qsizetype count) {
  m_count = count;
  setToolTip(CaptureShelfTexts::tabHelp(count));
  setAccessibleName(CaptureShelfTexts::tabLabel(count));
  update();
}

void CaptureShelfHandle::setLeft(bool isLeft) {
  m_isLeft = isLeft;
  update();
}

void CaptureShelfHandle::setTrackHeight(double height) { m_trackHeight = height; }

double CaptureShelfHandle::storedPosition() const {
  const auto stored = m_defaults.object(kHandlePosition);
  return stored ? m_defaults.doubleValue(kHandlePosition) : 0.5;
}

double CaptureShelfHandle::tabTop() const {
  if (m_drag && m_drag->dragTop()) return *m_drag->dragTop();
  return CaptureShelfHandleGeometry::top(storedPosition(), m_trackHeight);
}

QRectF CaptureShelfHandle::tabRect() const {
  const double width = (m_isHovered || isDragging()) ? CaptureShelfHandleGeometry::kHoveredWidth
                                                     : CaptureShelfHandleGeometry::kWidth;
  const double inset = CaptureShelfHandleGeometry::kEdgeInset;
  const double x = m_isLeft ? inset : kWidgetWidth - inset - width;
  return QRectF(x, 0, width, CaptureShelfHandleGeometry::kHeight);
}

QPainterPath CaptureShelfHandle::tabShape() const {
  // 8 on the corners at the screen edge, 13 on the inner ones.
  PerCornerRadii radii = m_isLeft ? PerCornerRadii{8, 13, 8, 13} : PerCornerRadii{13, 8, 13, 8};
  return PerCornerRadii::path(tabRect(), radii);
}

void CaptureShelfHandle::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = tabShape();
  GlimmoraGlass glass;
  glass.isInteractive = true;
  GlassSurface::paintBackground(painter, shape, glass, this);
  const QRectF tab = tabRect();
  const QColor ink = Palette::label().resolve(this);
  // The chevron points away from the edge, the way the shelf opens.
  const QFont count = Font::system(11, QFont::DemiBold);
  const double chevron = SymbolImage::boxSide(9);
  const double textHeight = QFontMetricsF(count).height();
  const double top = tab.center().y() - (chevron + 6 + textHeight) / 2;
  SymbolImage::paint(painter, m_isLeft ? QStringLiteral("chevron.right") : QStringLiteral("chevron.left"),
                     QPointF(tab.center().x(), top + chevron / 2), 9, ink, QFont::Bold);
  painter.setFont(count);
  painter.setPen(ink);
  painter.drawText(QRectF(tab.left(), top + chevron + 6, tab.width(), textHeight), Qt::AlignCenter,
                   QString::number(m_count));
  GlassSurface::paintOutline(painter, shape, this);
}

void CaptureShelfHandle::enterEvent(QEnterEvent *event) {
  m_isHovered = true;
  update();
  QWidget::enterEvent(event);
}

void CaptureShelfHandle::leaveEvent(QEvent *event) {
  m_isHovered = false;
  update();
  QWidget::leaveEvent(event);
}

void CaptureShelfHandle::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  m_pressAt = event->globalPosition();
  m_drag.emplace(storedPosition(), m_trackHeight);
}

void CaptureShelfHandle::mouseMoveEvent(QMouseEvent *event) {
  if (!m_drag) return;
  const bool wasDragging = isDragging();
  m_drag->move(event->globalPosition() - m_pressAt);
  if (isDragging() && !wasDragging) setCursor(Qt::ClosedHandCursor);
  if (isDragging()) Q_EMIT tabMoved();
}

void CaptureShelfHandle::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !m_drag) return;
  const CaptureShelfHandleDrag::Outcome outcome = m_drag->release();
  m_drag.reset();
  setCursor(Qt::OpenHandCursor);
  if (outcome.position) m_defaults.setDouble(kHandlePosition, *outcome.position);
  Q_EMIT tabMoved();
  if (outcome.opensShelf && m_action) m_action();
}
