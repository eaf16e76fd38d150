#include "BarTooltipModel.h"

#include <QPointer>
#include <QTimer>

BarTooltipModel::BarTooltipModel(Scheduler scheduler, QObject *parent) : QObject(parent), m_schedule(std::move(scheduler)) {
  if (!m_schedule)
    m_schedule = [this](int milliseconds, std::function<void()> task) { QTimer::singleShot(milliseconds, this, std::move(task)); };
}

void BarTooltipModel::hover(const QString &id, const QString &text, const QRectF &frame) {
  m_hovered = id;
  ++m_showTicket;
  ++m_coolTicket;
  if (m_isWarm) {
    setVisible(Target{id, text, frame});
    return;
  }
  const quint64 ticket = m_showTicket;
  QPointer<BarTooltipModel> self(this);
  m_schedule(kShowDelayMs, [self, ticket, target = Target{id, text, frame}] {
    if (!self || ticket != self->m_showTicket || self->m_hovered != target.id) return;
    self->setVisible(target);
    self->m_isWarm = true;
  });
}

void BarTooltipModel::endHover(const QString &id) {
  if (!m_hovered || *m_hovered != id) return;
  m_hovered.reset();
  ++m_showTicket;
  setVisible(std::nullopt);
  const quint64 ticket = ++m_coolTicket;
  QPointer<BarTooltipModel> self(this);
  m_schedule(kCoolDownMs, [self, ticket] {
    if (!self || ticket != self->m_coolTicket || self->m_hovered) return;
    self->m_isWarm = false;
  });
}

void BarTooltipModel::dismiss() {
  m_hovered.reset();
  ++m_showTicket;
  setVisible(std::nullopt, false);
}

void BarTooltipModel::setVisible(std::optional<Target> target, bool animated) {
  if (target == m_visible) return;
  m_visible = std::move(target);
  Q_EMIT visibleChanged(animated);
}
