#include "LibraryCardStack.h"

#include "library/widgets/LibraryCellDelegate.h"
#include "ui/Motion.h"
#include "ui/SpringAnimator.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

void cardStackMove(SpringAnimator &spring, double target, bool animated) {
  if (animated)
    spring.animateTo(target, Animation::morph());
  else
    spring.jumpTo(target);
}

}  // namespace

LibraryCardStack::LibraryCardStack(CaptureLibraryThumbnails &thumbnails, QWidget *parent)
    : QWidget(parent), m_thumbnails(thumbnails) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

LibraryCardStack::~LibraryCardStack() = default;

void LibraryCardStack::setItems(std::vector<CaptureLibraryItem> items, bool animated) {
  if (items.size() > 3) items.resize(3);
  // Springs that jump (no animation, or reduced motion) report at once; cards are dropped after the loops.
  m_arranging = true;
  for (auto &card : m_cards) card.leaving = true;
  for (size_t n = 0; n < items.size(); ++n) {
    auto found = std::find_if(m_cards.begin(), m_cards.end(), [&](const Card &card) { return card.item.id == items[n].id; });
    if (found == m_cards.end()) {
      m_cards.push_back(Card{items[n], new SpringAnimator(double(n), this), new SpringAnimator(0.0, this), false});
      watch(m_cards.back());
      found = std::prev(m_cards.end());
    }
    found->item = std::move(items[n]);
    found->leaving = false;
    cardStackMove(*found->place, double(n), animated);
    cardStackMove(*found->presence, 1.0, animated);
  }
  for (auto &card : m_cards)
    if (card.leaving) cardStackMove(*card.presence, 0.0, animated);
  m_arranging = false;
  dropGoneCards();
  update();
}

QStringList LibraryCardStack::shownIDs() const {
  std::vector<const Card *> staying;
  for (const auto &card : m_cards)
    if (!card.leaving) staying.push_back(&card);
  std::sort(staying.begin(), staying.end(), [](const Card *a, const Card *b) { return a->place->target() < b->place->target(); });
  QStringList ids;
  for (const Card *card : staying) ids.push_back(card->item.id);
  return ids;
}

QStringList LibraryCardStack::drawnIDs() const {
  QStringList ids;
  for (const auto &card : m_cards)
    if (card.presence->value() > 0.0) ids.push_back(card.item.id);
  return ids;
}

bool LibraryCardStack::isMoving() const {
  return std::any_of(m_cards.cbegin(), m_cards.cend(),
                     [](const Card &card) { return card.place->isRunning() || card.presence->isRunning(); });
}

double LibraryCardStack::cardAngle(double n) {
  const auto lean = [](int place) { return place % 2 == 0 ? 3.5 * place : -3.5 * place; };
  const int below = int(std::floor(n));
  const double t = n - below;
  return lean(below) + (lean(below + 1) - lean(below)) * t;
}

int LibraryCardStack::heightForWidth(int width) const { return int(std::round((width - 16) / 1.45)) + 12 + 16; }

QSize LibraryCardStack::sizeHint() const { return QSize(280, heightForWidth(280)); }

void LibraryCardStack::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card(8, 12 + 8, width() - 16, std::round((width() - 16) / 1.45));
  std::vector<const Card *> order;
  for (const auto &each : m_cards) order.push_back(&each);
  // Back to front: the card at place 0 is drawn last, on top.
  std::stable_sort(order.begin(), order.end(), [](const Card *a, const Card *b) { return a->place->value() > b->place->value(); });
  for (const Card *each : order) {
    const double n = std::max(0.0, each->place->value());
    const double presence = std::clamp(each->presence->value(), 0.0, 1.0);
    if (presence <= 0.0) continue;
    painter.save();
    painter.setOpacity(presence);
    painter.translate(card.center() - QPointF(0, 8.0 * n));
    painter.rotate(cardAngle(n));
    painter.scale(1 - 0.06 * n, 1 - 0.06 * n);
    const QRectF local(-card.width() / 2, -card.height() / 2, card.width(), card.height());
    QPainterPath shadow;
    shadow.addRoundedRect(local.translated(0, 3), 16, 16);
    painter.fillPath(shadow, QColor(0, 0, 0, 30));
    LibraryCellDelegate::paintThumbnail(m_thumbnails, painter, local, 16, each->item, this);  // with its hairline edge
    painter.restore();
  }
}

void LibraryCardStack::watch(const Card &card) {
  connect(card.place, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  connect(card.presence, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  connect(card.presence, &SpringAnimator::finished, this, [this] { dropGoneCards(); });
}

void LibraryCardStack::dropGoneCards() {
  if (m_arranging) return;
  for (auto it = m_cards.begin(); it != m_cards.end();) {
    if (it->leaving && !it->presence->isRunning() && it->presence->value() <= 0.0) {
      it->place->deleteLater();
      it->presence->deleteLater();
      it = m_cards.erase(it);
    } else {
      ++it;
    }
  }
}
