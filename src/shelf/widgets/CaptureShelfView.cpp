#include "CaptureShelfView.h"

#include "desktop/GlimmoraPreferences.h"
#include "platform/UserDefaults.h"
#include "shelf/CaptureShelf.h"
#include "shelf/CaptureShelfMetrics.h"
#include "shelf/widgets/CaptureShelfCard.h"
#include "shelf/widgets/CaptureShelfHandle.h"
#include "shelf/widgets/CaptureShelfHeader.h"
#include "ui/Drawing.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassIconButton.h"
#include "ui/GlassSurface.h"
#include "ui/SpringAnimator.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace {

using namespace CaptureShelfMetrics;

// The shelf's own spring: no overshoot.
const SpringAnimation kShelfSlide{0.38, 1.0, 0.0};
constexpr int kHoverGraceMs = 220;
constexpr double kHandleTravel = 60;
constexpr double kHeaderDrop = 10;

QRegion regionOf(const QPainterPath &path) { return QRegion(path.toFillPolygon().toPolygon()); }

}  // namespace

CaptureShelfView::CaptureShelfView(CaptureShelf &shelf, UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_shelf(shelf), m_defaults(defaults),
      m_header(new CaptureShelfHeader([this] { m_shelf.tuck(CaptureShelf::TuckReason::user); },
                                      [this] { m_shelf.dismissAll(); }, this)),
      m_handle(new CaptureShelfHandle(defaults, [this] { m_shelf.open(); }, this)),
      m_columnOffset(new SpringAnimator(0.0, this)), m_headerPresence(new SpringAnimator(0.0, this)),
      m_handlePresence(new SpringAnimator(0.0, this)), m_hoverEnd(new QTimer(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  m_header->hide();
  m_handle->hide();
  m_hoverEnd->setSingleShot(true);
  m_hoverEnd->setInterval(kHoverGraceMs);
  connect(m_hoverEnd, &QTimer::timeout, this, [this] {
    m_isColumnHovered = false;
    updateTargets();
  });
  watchHover(m_header);
  readPosition();
  // A new view draws its column outside the edge and slides it in once shown.
  m_columnOffset->jumpTo(CaptureShelfMetrics::kPanelWidth * edgeSign(m_position));
  for (SpringAnimator *spring : {m_columnOffset, m_headerPresence, m_handlePresence})
    connect(spring, &SpringAnimator::valueChanged, this, &CaptureShelfView::relayout);
  connect(m_handle, &CaptureShelfHandle::tabMoved, this, &CaptureShelfView::relayout);
  connect(&m_shelf, &CaptureShelf::itemsChanged, this, &CaptureShelfView::reconcileCards);
  for (auto signal : {&CaptureShelf::tuckReasonsChanged, &CaptureShelf::isMovingChanged, &CaptureShelf::draggingIDChanged})
    connect(&m_shelf, signal, this, &CaptureShelfView::updateTargets);
  connect(&m_defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
    if (key == GlimmoraPreferenceKeys::kPreviewPosition) {
      const PreviewOverlayPosition before = m_position;
      readPosition();
      if (before == m_position) return;
      Q_EMIT positionChanged();
      // The view mirrors at once.
      m_columnOffset->jumpTo(m_columnOffset->target() == 0 ? 0 : kPanelWidth * edgeSign(m_position));
      relayout();
    } else if (key == CaptureShelfHandle::kPositionKey) {
      relayout();
    }
  });
  reconcileCards();
}

CaptureShelfView::~CaptureShelfView() = default;

void CaptureShelfView::readPosition() {
  m_position = GlimmoraPreferences::previewPosition(m_defaults);
  const bool isLeft = m_position == PreviewOverlayPosition::left;
  m_header->setLeft(isLeft);
  m_handle->setLeft(isLeft);
}

QList<CaptureShelfCard *> CaptureShelfView::cards() const {
  QList<CaptureShelfCard *> shown;
  for (const CardSlot &slot : m_slots)
    if (slot.card && !slot.isLeaving) shown.append(slot.card);
  return shown;
}

CaptureShelfCard *CaptureShelfView::card(const QUuid &id) const {
  for (const CardSlot &slot : m_slots)
    if (slot.card && !slot.isLeaving && slot.card->id() == id) return slot.card;
  return nullptr;
}

void CaptureShelfView::watchHover(QWidget *widget) { widget->installEventFilter(this); }

bool CaptureShelfView::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Enter) {
    setColumnHovered(true);
  } else if (event->type() == QEvent::Leave) {
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    setColumnHovered(columnRect().contains(pointer));
  }
  return QWidget::eventFilter(watched, event);
}

void CaptureShelfView::setColumnHovered(bool hovering) {
  m_hoverEnd->stop();
  if (hovering) {
    m_isColumnHovered = true;
    updateTargets();
  } else if (m_isColumnHovered) {
    m_hoverEnd->start();
  }
}

double CaptureShelfView::cardTargetY(qsizetype index, qsizetype count) const {
  return height() - kBottomInset - kCardHeight - double(count - 1 - index) * (kCardHeight + kSpacing);
}

double CaptureShelfView::columnLeft() const { return columnX(m_position) + m_columnOffset->value(); }

QRectF CaptureShelfView::columnRect() const {
  QRectF column;
  for (const CardSlot &slot : m_slots)
    if (slot.card && !slot.isLeaving) column |= QRectF(slot.card->geometry());
  if (m_header->isVisible()) column |= QRectF(m_header->geometry());
  return column;
}

bool CaptureShelfView::showsHeader() const {
  return CaptureShelfMetrics::showsHeader(m_isColumnHovered, m_shelf.isOpen(), m_shelf.isMoving(),
                                          m_shelf.items().size(), m_shelf.draggingID().has_value());
}

bool CaptureShelfView::isHeaderShown() const { return m_header->isVisible(); }
bool CaptureShelfView::isHandleShown() const { return m_handle->isVisible(); }

bool CaptureShelfView::isSettled() const {
  for (const CardSlot &slot : m_slots)
    if (slot.isLeaving || slot.y->isRunning() || slot.presence->isRunning()) return false;
  return !m_columnOffset->isRunning() && !m_headerPresence->isRunning() && !m_handlePresence->isRunning();
}

void CaptureShelfView::reconcileCards() {
  const QList<ShelfItem> &items = m_shelf.items();
  QList<CardSlot> slots;
  // Cards that stay or come, in the shelf's order.
  for (qsizetype i = 0; i < items.size(); ++i) {
    const ShelfItem &item = items[i];
    const auto found = std::find_if(m_slots.begin(), m_slots.end(), [&](const CardSlot &slot) {
      return slot.card && !slot.isLeaving && slot.card->id() == item.id;
    });
    if (found != m_slots.end()) {
      found->card->setItem(item);
      slots.append(*found);
      m_slots.erase(found);
      continue;
    }
    CardSlot slot;
    slot.card = new CaptureShelfCard(m_shelf, item, this);
    watchHover(slot.card);
    slot.y = new SpringAnimator(cardTargetY(i, items.size()), slot.card);
    slot.presence = new SpringAnimator(0.0, slot.card);
    connect(slot.y, &SpringAnimator::valueChanged, this, &CaptureShelfView::relayout);
    connect(slot.presence, &SpringAnimator::valueChanged, this, &CaptureShelfView::relayout);
    slot.card->show();
    slots.append(slot);
  }
  // Cards that go slide out toward the edge, then are released.
  QList<QPointer<CaptureShelfCard>> leaving;
  for (CardSlot &slot : m_slots) {
    if (!slot.card) continue;
    if (!slot.isLeaving) {
      slot.isLeaving = true;
      slot.card->setAttribute(Qt::WA_TransparentForMouseEvents);
      leaving.append(slot.card);
    }
    slots.append(slot);
  }
  m_slots = std::move(slots);
  for (const QPointer<CaptureShelfCard> &card : leaving) {
    const auto release = [this, card] {
      if (!card) return;
      m_slots.removeIf([&](const CardSlot &candidate) { return candidate.card == card; });
      card->hide();
      card->deleteLater();
      relayout();
    };
    const auto slot = std::find_if(m_slots.cbegin(), m_slots.cend(), [&](const CardSlot &s) { return s.card == card; });
    if (slot == m_slots.cend()) continue;
    SpringAnimator *presence = slot->presence;
    connect(presence, &SpringAnimator::finished, this, release);
    presence->animateTo(0.0, kShelfSlide);
    // Already out of sight (or no motion wanted and done at once).
    if (card && !presence->isRunning() && card->isVisible()) release();
  }
  m_header->setCount(items.size());
  m_handle->setCount(items.size());
  updateTargets();
}

void CaptureShelfView::updateTargets() {
  const QList<ShelfItem> &items = m_shelf.items();
  qsizetype index = 0;
  for (CardSlot &slot : m_slots) {
    if (slot.isLeaving) continue;
    slot.y->animateTo(cardTargetY(index++, items.size()), kShelfSlide);
    slot.presence->animateTo(1.0, kShelfSlide);
  }
  const bool open = m_shelf.isOpen();
  m_columnOffset->animateTo(open && m_hasEntered ? 0.0 : kPanelWidth * edgeSign(m_position), kShelfSlide);
  m_headerPresence->animateTo(showsHeader() ? 1.0 : 0.0, Animation::morphQuick());
  m_handlePresence->animateTo(!open && !items.isEmpty() ? 1.0 : 0.0, kShelfSlide);
  relayout();
}

void CaptureShelfView::relayout() {
  const int sign = edgeSign(m_position);
  const double left = columnLeft();
  double topCard = height();
  for (const CardSlot &slot : m_slots) {
    if (!slot.card) continue;
    const double presence = std::clamp(slot.presence->value(), 0.0, 1.0);
    const double x = left + (1.0 - presence) * kPanelWidth * sign;
    slot.card->move(int(std::lround(x)), int(std::lround(slot.y->value())));
    slot.card->setPresentationOpacity(presence);
    if (!slot.isLeaving) topCard = std::min(topCard, slot.y->value());
  }
  const double header = m_headerPresence->value();
  m_header->setVisible(header > 0.05 && !m_slots.isEmpty());
  m_header->setGeometry(int(std::lround(left)),
                        int(std::lround(topCard - kSpacing - (kHeaderHeight - 2) + (1.0 - header) * kHeaderDrop)),
                        int(kColumnWidth), int(kHeaderHeight));
  const double handle = m_handlePresence->value();
  m_handle->setTrackHeight(height());
  m_handle->setVisible(handle > 0.01);
  const double handleX = m_position == PreviewOverlayPosition::left ? 0.0 : double(width() - m_handle->width());
  m_handle->move(int(std::lround(handleX + (1.0 - handle) * kHandleTravel * sign)), int(std::lround(m_handle->tabTop())));
  update();
  Q_EMIT shownRegionChanged();
}

QRegion CaptureShelfView::shownRegion() const {
  const bool translucent = GlassSurface::compositorRunning();
  QRegion region;
  for (const CardSlot &slot : m_slots) {
    if (!slot.card || slot.card->isHidden()) continue;
    const QRect card = slot.card->geometry();
    if (translucent) region += card.adjusted(-18, -12, 18, 24);
    else {
      if (card.size() != m_cardShapeSize) {
        m_cardShapeSize = card.size();
        m_cardShape = regionOf(Drawing::continuousRoundedRect(QRectF(QPointF(), QSizeF(card.size())), kCardCornerRadius));
      }
      region += m_cardShape.translated(card.topLeft());
    }
  }
  if (m_header->isVisible()) {
    for (QWidget *button : {static_cast<QWidget *>(m_header->clearButton()), static_cast<QWidget *>(m_header->tuckButton())}) {
      const QRect area(m_header->mapTo(this, button->geometry().topLeft()), button->size());
      region += translucent ? area.adjusted(-2, -2, 2, 2) : regionOf(Drawing::capsule(QRectF(area)));
    }
  }
  if (m_handle->isVisible())
    region += regionOf(m_handle->tabShape().translated(QPointF(m_handle->pos())));
  return region.intersected(rect());
}

void CaptureShelfView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (m_hasEntered) return;
  // After the first frame, the column slides in from the edge.
  QPointer<CaptureShelfView> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->m_shelf.noteMotion();
    self->m_hasEntered = true;
    self->updateTargets();
  });
}

void CaptureShelfView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (height() != m_laidOutHeight) {
    m_laidOutHeight = height();
    m_shelf.setCapacity(capacity(height()));
    m_shelf.trimToCapacity();
    updateTargets();
    for (CardSlot &slot : m_slots)
      if (!slot.isLeaving) slot.y->jumpTo(slot.y->target());
    relayout();
  }
}

void CaptureShelfView::paintEvent(QPaintEvent *) {
  if (!GlassSurface::compositorRunning()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  for (const CardSlot &slot : m_slots) {
    if (!slot.card || slot.card->isHidden()) continue;
    const double opacity = std::clamp(slot.presence->value(), 0.0, 1.0) * (slot.card->isDragged() ? 0.35 : 1.0);
    if (opacity <= 0) continue;
    const QPainterPath shape = Drawing::continuousRoundedRect(QRectF(slot.card->geometry()), kCardCornerRadius);
    painter.setOpacity(opacity);
    Drawing::shadow(painter, shape, QColor(0, 0, 0, 51), 14, QPointF(0, 6));
    Drawing::shadow(painter, shape, QColor(0, 0, 0, 26), 3, QPointF(0, 1));
  }
}
