#include "QuickLookPanel.h"

#include "shelf/QuickLookContent.h"
#include "shelf/widgets/PanelEdges.h"
#include "shelf/widgets/QuickLookView.h"
#include "ui/Drawing.h"
#include "ui/GlassSurface.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {
constexpr int kResizeMargin = 6;
}  // namespace

QuickLookPanel::QuickLookPanel(std::function<void()> onDismiss, std::function<void()> onToggleExpand,
                               std::function<void()> onOpen)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_onDismiss(std::move(onDismiss)), m_onToggleExpand(std::move(onToggleExpand)), m_onOpen(std::move(onOpen)) {
  setWindowTitle(tr("Quick Look"));
  GlassSurface::configureWindow(this);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  resize(480, 360);
}

QuickLookPanel::~QuickLookPanel() = default;

void QuickLookPanel::setContent(const QuickLookContent &content, bool isExpanded) {
  delete m_view;
  m_view = new QuickLookView(content, isExpanded, m_onDismiss, m_onToggleExpand, m_onOpen, this);
  m_view->setGeometry(rect());
  m_view->show();
  applyShape();
}

void QuickLookPanel::setExpanded(bool isExpanded) {
  if (m_view) m_view->setExpanded(isExpanded);
}

void QuickLookPanel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (m_view) m_view->setGeometry(rect());
  applyShape();
}

void QuickLookPanel::applyShape() {
  // Without a compositor the window cannot be see-through: it takes the
  // rounded shape of its surface instead.
  if (GlassSurface::compositorRunning()) return;
  const QPainterPath shape = Drawing::continuousRoundedRect(QRectF(rect()), QuickLookView::kCornerRadius);
  setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void QuickLookPanel::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape) {
    if (m_onDismiss) m_onDismiss();
    return;
  }
  QWidget::keyPressEvent(event);
}

Qt::Edges QuickLookPanel::edgesAt(QPoint position) const { return PanelEdges::at(position, size(), kResizeMargin); }

void QuickLookPanel::mouseMoveEvent(QMouseEvent *event) {
  PanelEdges::showCursor(this, edgesAt(event->position().toPoint()));
  QWidget::mouseMoveEvent(event);
}

void QuickLookPanel::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && windowHandle()) {
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (edges ? windowHandle()->startSystemResize(edges) : windowHandle()->startSystemMove()) return;
  }
  QWidget::mousePressEvent(event);
}
