#include "CaptureShelfPanel.h"

#include "shelf/CaptureShelf.h"
#include "shelf/widgets/CaptureShelfView.h"
#include "ui/GlassSurface.h"

#include <QKeyEvent>
#include <QWheelEvent>

CaptureShelfPanel::CaptureShelfPanel(CaptureShelf &shelf, UserDefaults &defaults)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_shelf(shelf),
      m_view(new CaptureShelfView(shelf, defaults, this)) {
  setWindowTitle(tr("Glimmora Shelf"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  GlassSurface::configureWindow(this);
  setFocusPolicy(Qt::ClickFocus);
  resize(CaptureShelfMetrics::kPanelWidth, 600);
  connect(m_view, &CaptureShelfView::shownRegionChanged, this, &CaptureShelfPanel::applyShape);
}

CaptureShelfPanel::~CaptureShelfPanel() = default;

void CaptureShelfPanel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  m_view->setGeometry(rect());
  applyShape();
}

void CaptureShelfPanel::applyShape() {
  QRegion region = m_view->shownRegion();
  // An empty mask would mean no mask at all: keep one point.
  if (region.isEmpty()) region = QRegion(0, 0, 1, 1);
  if (region != mask()) setMask(region);
}

void CaptureShelfPanel::keyPressEvent(QKeyEvent *event) {
  std::optional<CaptureShelfKeys::HoveredCard> hovered;
  if (const auto id = m_shelf.hoveredID())
    if (const auto card = m_shelf.item(*id)) hovered = CaptureShelfKeys::HoveredCard{card->id, card->url};
  switch (CaptureShelfKeys::decide(event->key(), hovered, m_shelf.isQuickLookVisible(), m_shelf.quickLookURL())) {
  case CaptureShelfKeys::Action::quickLook:
    m_shelf.quickLook(hovered->id);
    return;
  case CaptureShelfKeys::Action::dismissQuickLook:
    m_shelf.closeQuickLook();
    return;
  case CaptureShelfKeys::Action::passOn:
    QWidget::keyPressEvent(event);
    return;
  }
}

void CaptureShelfPanel::wheelEvent(QWheelEvent *event) {
  CaptureShelfSwipe::Event swipe;
  swipe.hasPreciseDeltas = !event->pixelDelta().isNull();
  swipe.isMomentum = event->phase() == Qt::ScrollMomentum;
  swipe.begins = event->phase() == Qt::ScrollBegin;
  swipe.delta = QPointF(event->pixelDelta());
  switch (m_swipe.feed(swipe, m_view->position(), m_shelf.isOpen())) {
  case CaptureShelfSwipe::Outcome::tuck:
    m_shelf.tuck(CaptureShelf::TuckReason::user);
    break;
  case CaptureShelfSwipe::Outcome::open:
    m_shelf.open();
    break;
  case CaptureShelfSwipe::Outcome::none:
    break;
  }
  event->accept();
}
