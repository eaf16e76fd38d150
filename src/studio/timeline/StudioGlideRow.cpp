#include "StudioGlideRow.h"

#include "ui/SpringAnimator.h"

#include <QGraphicsOpacityEffect>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

StudioGlideRow::StudioGlideRow(Edge edge, int spacing, QWidget *parent)
    : QWidget(parent), m_edge(edge), m_spacing(spacing), m_glide(new SpringAnimator(1.0, this)) {
  connect(m_glide, &SpringAnimator::valueChanged, this, [this] { place(); });
  connect(m_glide, &SpringAnimator::finished, this, [this] {
    if (m_glide->value() >= 1) settle();
  });
}

void StudioGlideRow::addControl(QWidget *control, int extraSpace) {
  control->setParent(this);
  m_items.push_back({control, extraSpace});
}

int StudioGlideRow::height() const {
  int h = 0;
  for (const Item &item : m_items) h = std::max(h, item.control->sizeHint().height());
  return h;
}

std::map<QWidget *, double> StudioGlideRow::targets() const {
  std::map<QWidget *, double> at;
  double x = 0;
  bool first = true;
  auto step = [&](const Item &item) {
    if (item.control->isHidden()) return;
    if (!first) x += m_spacing + item.extraSpace;
    first = false;
    at[item.control] = x;
    x += item.control->sizeHint().width();
  };
  if (m_edge == Edge::leading) {
    for (const Item &item : m_items) step(item);
  } else {
    // Packed from the trailing edge: a control's extra space lies before it, so
    // on the way back it widens the gap after it.
    int gapAfter = 0;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
      if (it->control->isHidden()) continue;
      if (!first) x += m_spacing + gapAfter;
      first = false;
      at[it->control] = x;
      x += it->control->sizeHint().width();
      gapAfter = it->extraSpace;
    }
  }
  return at;
}

double StudioGlideRow::distanceNow(const QWidget *control) const {
  const QRect g = control->geometry();
  return m_edge == Edge::leading ? g.left() : width() - g.right() - 1;
}

void StudioGlideRow::arrange(const std::optional<SpringAnimation> &spring) {
  std::map<QWidget *, double> from;
  const std::map<QWidget *, double> to = targets();
  std::vector<QWidget *> entering;
  for (const auto &[control, target] : to) {
    // A control that was placed before starts from where it stands; a new one at its place.
    const bool wasPlaced = m_to.count(control) > 0;
    from[control] = wasPlaced ? distanceNow(control) : target;
    if (!wasPlaced) entering.push_back(control);
  }
  for (QWidget *control : m_entering)
    if (!to.count(control)) control->setGraphicsEffect(nullptr);
  m_from = std::move(from);
  m_to = to;
  {
    const QSignalBlocker quiet(m_glide);
    m_glide->jumpTo(0.0);
  }
  m_entering.clear();
  if (spring) {
    for (QWidget *control : entering) {
      auto *fade = new QGraphicsOpacityEffect(control);
      fade->setOpacity(0);
      control->setGraphicsEffect(fade);
      m_entering.push_back(control);
    }
    m_glide->animateTo(1.0, *spring);
  } else {
    const QSignalBlocker quiet(m_glide);
    m_glide->jumpTo(1.0);
  }
  updateGeometry();
  place();
  if (!m_glide->isRunning()) settle();
}

bool StudioGlideRow::isGliding() const { return m_glide->isRunning(); }

QSize StudioGlideRow::sizeHint() const {
  double reach = 0;
  const double progress = m_glide->value();
  for (const auto &[control, target] : m_to) {
    const auto from = m_from.find(control);
    const double x = from == m_from.end() ? target : from->second + (target - from->second) * progress;
    reach = std::max({reach, x + control->sizeHint().width(), target + control->sizeHint().width()});
  }
  return {int(std::ceil(reach)), height()};
}

QRect StudioGlideRow::finalGeometry(const QWidget *control) const {
  const auto it = m_to.find(const_cast<QWidget *>(control));
  if (it == m_to.end()) return {};
  const QSize size = control->sizeHint();
  const int y = (QWidget::height() - size.height()) / 2;
  const int x = m_edge == Edge::leading ? int(std::round(it->second)) : width() - int(std::round(it->second)) - size.width();
  return {x, y, size.width(), size.height()};
}

void StudioGlideRow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  position();
}

void StudioGlideRow::place() {
  position();
  Q_EMIT moved();
}

void StudioGlideRow::position() {
  const double progress = m_glide->value();
  for (const auto &[control, target] : m_to) {
    const double from = m_from.count(control) ? m_from.at(control) : target;
    const double distance = from + (target - from) * progress;
    const QSize size = control->sizeHint();
    const int y = (QWidget::height() - size.height()) / 2;
    const int x = m_edge == Edge::leading ? int(std::round(distance)) : width() - int(std::round(distance)) - size.width();
    control->setGeometry(x, y, size.width(), size.height());
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(control->graphicsEffect());
        fade && std::find(m_entering.begin(), m_entering.end(), control) != m_entering.end())
      fade->setOpacity(std::clamp(progress, 0.0, 1.0));
  }
}

void StudioGlideRow::settle() {
  // Once in, a control draws itself again without the effect in between.
  for (QWidget *control : m_entering) control->setGraphicsEffect(nullptr);
  m_entering.clear();
  m_from = m_to;
  place();
}
