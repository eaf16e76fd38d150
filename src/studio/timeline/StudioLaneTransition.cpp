#include "StudioLaneTransition.h"

#include "ui/SpringAnimator.h"

#include <QSignalBlocker>

#include <algorithm>

StudioLaneTransition::StudioLaneTransition(QObject &owner, Lane lane)
    : m_lane(std::move(lane)), m_spring(new SpringAnimator(1.0, &owner)) {
  QObject::connect(m_spring, &SpringAnimator::valueChanged, &owner, [this] { moved(); });
  QObject::connect(m_spring, &SpringAnimator::finished, &owner, [this] {
    if (m_spring->value() >= 1) end();
  });
}

std::optional<StudioLaneTransition::Place> StudioLaneTransition::place(const QUuid &id,
                                                                       const std::optional<QRectF> &to) const {
  const auto way = m_ways.find(id);
  if (way == m_ways.end()) return to ? std::optional<Place>(Place{*to, 1}) : std::nullopt;
  const double progress = m_spring->value();
  const auto at = [progress](double a, double b) { return a + (b - a) * progress; };
  const Way &w = way->second;
  const double presence = at(w.presenceFrom, w.presenceTo);
  if (!to) return Place{w.from, presence};
  return Place{QRectF(at(w.from.left(), to->left()), at(w.from.top(), to->top()),
                      std::max(0.0, at(w.from.width(), to->width())), std::max(0.0, at(w.from.height(), to->height()))),
               presence};
}

void StudioLaneTransition::restart() {
  m_painted += region();
  {
    const QSignalBlocker quiet(m_spring);
    m_spring->jumpTo(0.0);
  }
  m_ways.clear();
}

void StudioLaneTransition::glide(const QUuid &id, const std::optional<Place> &from, const QRectF &to) {
  if (!from)
    m_ways[id] = {to, 0, 1};
  else if (from->rect != to || from->presence != 1)
    m_ways[id] = {from->rect, from->presence, 1};
}

void StudioLaneTransition::fade(const QUuid &id, const Place &from) { m_ways[id] = {from.rect, from.presence, 0}; }

bool StudioLaneTransition::run(const SpringAnimation &spring) {
  if (m_ways.empty()) return false;
  m_spring->animateTo(1.0, spring);
  return true;
}

void StudioLaneTransition::prune(const std::function<bool(const QUuid &)> &drawn,
                                 const std::function<bool(const QUuid &)> &stays) {
  std::erase_if(m_ways, [&](const auto &entry) { return !drawn(entry.first); });
  for (auto &[id, way] : m_ways)
    if (stays(id)) way.presenceTo = 1;
  if (m_ways.empty()) end();
}

QRegion StudioLaneTransition::region() const {
  QRegion region;
  for (const auto &entry : m_ways)
    if (const auto area = m_lane.area(entry.first)) region += *area;
  return region;
}

void StudioLaneTransition::moved() {
  const QRegion now = region();
  const QRegion dirty = now + m_painted;
  m_painted = now;
  m_lane.redraw(dirty);
}

void StudioLaneTransition::end() {
  const QRegion dirty = region() + m_painted;
  m_ways.clear();
  m_lane.ended();
  m_painted = QRegion();
  {
    const QSignalBlocker quiet(m_spring);
    m_spring->jumpTo(1.0);
  }
  m_lane.redraw(dirty);
}
