#include "PinnedPanel.h"

#include "shelf/widgets/PanelEdges.h"
#include "shelf/widgets/PinnedScreenshotView.h"
#include "ui/Drawing.h"
#include "ui/GlassSurface.h"

#include <QMouseEvent>
#include <QWindow>

#include <cmath>

namespace {
constexpr int kPinResizeMargin = 8;
constexpr qreal kPinCornerRadius = 10;
}  // namespace

PinnedPanel::PinnedPanel(QImage image, QUrl url, QSize minimumSize, const UserDefaults &defaults,
                         std::function<void()> onClose)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_url(url),
      m_aspect(image.height() > 0 ? double(image.width()) / image.height() : 1.0),
      m_view(new PinnedScreenshotView(std::move(image), std::move(url), defaults, std::move(onClose), this)) {
  setWindowTitle(tr("Pinned Screenshot"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  GlassSurface::configureWindow(this);
  setMouseTracking(true);
  setMinimumSize(minimumSize);
}

PinnedPanel::~PinnedPanel() = default;

void PinnedPanel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  m_view->setGeometry(rect());
  if (!GlassSurface::compositorRunning())
    setMask(QRegion(Drawing::continuousRoundedRect(QRectF(rect()), kPinCornerRadius).toFillPolygon().toPolygon()));
}

QRect PinnedPanel::resizedFrame(const QRect &start, Qt::Edges edges, QPoint delta, double aspect, QSize minimum) {
  double width = start.width();
  if (edges & Qt::LeftEdge) width = start.width() - delta.x();
  else if (edges & Qt::RightEdge) width = start.width() + delta.x();
  else if (edges & Qt::TopEdge) width = (start.height() - delta.y()) * aspect;
  else if (edges & Qt::BottomEdge) width = (start.height() + delta.y()) * aspect;
  width = std::max(width, double(minimum.width()));
  const int w = int(std::lround(width));
  const int h = int(std::lround(width / aspect));
  const int x = (edges & Qt::LeftEdge) ? start.x() + start.width() - w : start.x();
  const int y = (edges & Qt::TopEdge) ? start.y() + start.height() - h : start.y();
  return QRect(x, y, w, h);
}

Qt::Edges PinnedPanel::edgesAt(QPoint position) const { return PanelEdges::at(position, size(), kPinResizeMargin); }

void PinnedPanel::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const Qt::Edges edges = edgesAt(event->position().toPoint());
  if (edges) {
    m_resize = Resize{edges, geometry(), event->globalPosition().toPoint()};
    return;
  }
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  QWidget::mousePressEvent(event);
}

void PinnedPanel::mouseMoveEvent(QMouseEvent *event) {
  if (m_resize) {
    setGeometry(resizedFrame(m_resize->startFrame, m_resize->edges,
                             event->globalPosition().toPoint() - m_resize->startPointer, m_aspect, minimumSize()));
    return;
  }
  PanelEdges::showCursor(this, edgesAt(event->position().toPoint()));
  QWidget::mouseMoveEvent(event);
}

void PinnedPanel::mouseReleaseEvent(QMouseEvent *event) {
  m_resize.reset();
  QWidget::mouseReleaseEvent(event);
}
