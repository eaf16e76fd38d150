#include "StudioTimelineLane.h"

#include "studio/model/RecordingStudioModel.h"
#include "studio/timeline/StudioBlockStyle.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/MotionTransition.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBlockTop = 4;
constexpr double kHandleWidth = 10;
constexpr double kCornerRadius = 7;
// A drag on the empty lane that stays this close to its start scrubs.
constexpr double kScrubSlop = 4;

// Diagonal lines across `rect`, on a painter already clipped to the block's shape.
void paintHatching(QPainter &painter, const QRectF &rect, double pitch, double width, const QColor &color) {
  painter.save();
  QPainterPath lines;
  const double h = rect.height();
  for (double x = -h; x < rect.width(); x += pitch) {
    lines.moveTo(rect.left() + x, rect.bottom());
    lines.lineTo(rect.left() + x + h, rect.top());
  }
  painter.setPen(QPen(color, width));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(lines);
  painter.restore();
}

QColor laneMixedColor(const QColor &from, const QColor &to, double amount) {
  const double t = std::clamp(amount, 0.0, 1.0);
  if (t <= 0) return from;
  if (t >= 1) return to;
  return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                          float(from.greenF() + (to.greenF() - from.greenF()) * t),
                          float(from.blueF() + (to.blueF() - from.blueF()) * t),
                          float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

bool laneHolds(const std::vector<StudioLaneBlock> &blocks, const QUuid &id) {
  return std::any_of(blocks.begin(), blocks.end(), [&](const StudioLaneBlock &block) { return block.id == id; });
}

// What a block covers when drawn at `rect`, with its antialiased edge.
QRect laneDirtyRect(const QRectF &rect) { return rect.adjusted(-2, -2, 2, 2).toAlignedRect(); }

// What a block coming or going covers, with the spill of its blur.
QRect laneTransitRect(const QRectF &rect, double presence) {
  const double spill = presence < 1 ? std::ceil(MotionTransition::scaledBlurReplace().blurAt(presence) * 1.5) + 1 : 0;
  return rect.adjusted(-2 - spill, -2 - spill, 2 + spill, 2 + spill).toAlignedRect();
}

}  // namespace

DynamicColor StudioLaneSource::pendingTint() const { return Palette::highlight(); }

StudioTimelineLane::StudioTimelineLane(RecordingStudioModel &model, std::unique_ptr<StudioLaneSource> source,
                                       const MotionTransaction &motion, QWidget *parent)
    : QWidget(parent), m_model(model), m_source(std::move(source)), m_motion(motion),
      m_transition(*this, {[this](const QUuid &id) -> std::optional<QRect> {
                             const auto place = shownBlock(id);
                             if (!place) return std::nullopt;
                             return laneTransitRect(place->rect, std::clamp(place->presence, 0.0, 1.0));
                           },
                           [this](const QRegion &dirty) {
                             for (const QRect &rect : dirty) m_layer.invalidate(rect);
                             update(dirty);
                           },
                           [this] { m_leaving.clear(); }}) {
  setMouseTracking(true);
  setObjectName(QStringLiteral("StudioTimelineLane.") + StudioTracks::rawValue(m_source->track()));
  setFixedHeight(int(StudioTracks::height(m_source->track())));
  m_opacity = m_source->opacity();
}

StudioTimelineLane::~StudioTimelineLane() = default;

void StudioTimelineLane::setScale(const StudioTimelineScale &scale, double scrollX) {
  m_scrollX = scrollX;
  if (scale == m_scale) return;
  m_scale = scale;
  // Blocks gliding on the old scale arrive at once on the new one.
  m_transition.end();
  m_blocks = m_source->blocks();
  m_decorationKey = m_source->decorationKey();
  m_layer.invalidateAll();
  update();
  followLooks();
}

void StudioTimelineLane::redraw(const QRect &rect) {
  m_layer.invalidate(rect);
  update(rect);
}

void StudioTimelineLane::refresh() {
  if (const double opacity = m_source->opacity(); opacity != m_opacity) {
    m_opacity = opacity;
    update();
  }
  std::vector<StudioLaneBlock> next = m_source->blocks();
  const std::size_t decoration = m_source->decorationKey();
  const std::optional<SpringAnimation> &spring = m_motion.current();
  if (decoration != m_decorationKey) {
    if (spring && next != m_blocks && isVisible())
      beginTransition(next, *spring);
    else
      pruneTransits(next);
    m_decorationKey = decoration;
    m_blocks = std::move(next);
    m_layer.invalidateAll();
    update();
    followLooks();
    return;
  }
  if (next == m_blocks) return;
  if (spring && isVisible())
    beginTransition(next, *spring);
  else
    pruneTransits(next);
  // Only the blocks that changed, came or went are painted again.
  QRegion dirty;
  auto rectOf = [this](const StudioLaneBlock &block) { return blockRect(block).adjusted(-2, -2, 2, 2).toAlignedRect(); };
  for (const StudioLaneBlock &old : m_blocks) {
    auto same = std::find(next.begin(), next.end(), old);
    if (same == next.end()) dirty += rectOf(old);
  }
  for (const StudioLaneBlock &block : next) {
    auto same = std::find(m_blocks.begin(), m_blocks.end(), block);
    if (same == m_blocks.end()) dirty += rectOf(block);
  }
  m_blocks = std::move(next);
  for (const QRect &rect : dirty) m_layer.invalidate(rect);
  update(dirty);
  followLooks();
}

StudioTimelineLane::ShownBlock StudioTimelineLane::shown(const StudioLaneBlock &block) const {
  const auto place = m_transition.place(block.id, blockRect(block));
  return {place->rect, place->presence};
}

std::optional<StudioTimelineLane::ShownBlock> StudioTimelineLane::shownBlock(const QUuid &id) const {
  for (const auto *blocks : {&m_blocks, &m_leaving})
    for (const StudioLaneBlock &block : *blocks)
      if (block.id == id) return shown(block);
  return std::nullopt;
}

bool StudioTimelineLane::isTransitioning() const { return m_transition.isRunning(); }

void StudioTimelineLane::beginTransition(const std::vector<StudioLaneBlock> &next, const SpringAnimation &spring) {
  // Every block starts from where it is drawn now, mid-way through a running transition too.
  std::map<QUuid, StudioLaneTransition::Place> now;
  for (const auto *blocks : {&m_blocks, &m_leaving})
    for (const StudioLaneBlock &block : *blocks) {
      const ShownBlock place = shown(block);
      now[block.id] = {place.rect, place.presence};
    }
  std::vector<StudioLaneBlock> leaving;
  for (const auto *blocks : {&m_leaving, &m_blocks})
    for (const StudioLaneBlock &block : *blocks)
      if (!laneHolds(next, block.id) && !laneHolds(leaving, block.id)) leaving.push_back(block);
  m_transition.restart();
  for (const StudioLaneBlock &block : next) {
    const auto was = now.find(block.id);
    m_transition.glide(block.id, was == now.end() ? std::nullopt : std::optional(was->second), blockRect(block));
  }
  for (const StudioLaneBlock &block : leaving) m_transition.fade(block.id, now[block.id]);
  m_leaving = std::move(leaving);
  if (!m_transition.run(spring)) m_transition.end();
}

void StudioTimelineLane::pruneTransits(const std::vector<StudioLaneBlock> &next) {
  if (!m_transition.isRunning()) return;
  // A block that came back while leaving is simply there again.
  std::erase_if(m_leaving, [&](const StudioLaneBlock &block) { return laneHolds(next, block.id); });
  m_transition.prune([&](const QUuid &id) { return laneHolds(next, id) || laneHolds(m_leaving, id); },
                     [&](const QUuid &id) { return laneHolds(next, id); });
}

double StudioTimelineLane::lookAmount(const StudioLaneBlock &block, SpringAnimator *Look::*spring, bool state) const {
  const auto it = m_looks.find(block.id);
  if (it != m_looks.end())
    if (const SpringAnimator *animator = it->second.*spring) return std::clamp(animator->value(), 0.0, 1.0);
  return state ? 1 : 0;
}

double StudioTimelineLane::selectionAmount(const QUuid &id) const {
  for (const StudioLaneBlock &block : m_blocks)
    if (block.id == id) return lookAmount(block, &Look::selection, block.isSelected);
  return 0;
}

double StudioTimelineLane::handlesAmount(const QUuid &id) const {
  for (const StudioLaneBlock &block : m_blocks)
    if (block.id == id) return lookAmount(block, &Look::handles, showsHandles(block));
  return 0;
}

void StudioTimelineLane::followLook(const QUuid &id, bool Look::*state, SpringAnimator *Look::*spring, bool value) {
  auto [it, added] = m_looks.try_emplace(id);
  Look &look = it->second;
  if (added) {
    // A block seen for the first time shows its state as it is.
    look.*state = value;
    return;
  }
  if (look.*state == value) return;
  look.*state = value;
  SpringAnimator *&animator = look.*spring;
  if (!animator) {
    animator = new SpringAnimator(value ? 0.0 : 1.0, this);
    connect(animator, &SpringAnimator::valueChanged, this, [this, id] {
      if (const auto block = shownBlock(id)) redraw(laneDirtyRect(block->rect));
    });
  }
  // Off screen there is nothing to see moving.
  if (isVisible())
    animator->animateTo(value ? 1.0 : 0.0, Animation::morphQuick());
  else
    animator->jumpTo(value ? 1.0 : 0.0);
}

void StudioTimelineLane::followLooks() {
  for (const StudioLaneBlock &block : m_blocks) {
    followLook(block.id, &Look::isSelected, &Look::selection, block.isSelected);
    followLook(block.id, &Look::showsHandles, &Look::handles, showsHandles(block));
  }
  for (auto it = m_looks.begin(); it != m_looks.end();) {
    if (laneHolds(m_blocks, it->first)) {
      ++it;
      continue;
    }
    delete it->second.selection;
    delete it->second.handles;
    it = m_looks.erase(it);
  }
}

QRectF StudioTimelineLane::blockRect(const StudioLaneBlock &block) const {
  const double p = m_scale.pointsPerSecond();
  if (!(m_scale.duration > 0) || !(p > 0)) return {};
  const double contentWidth = m_scale.contentWidth();
  const double x = m_scale.x(block.editorStart);
  if (!m_source->keepsBlocksInContent()) {
    const double w = std::max(m_source->minimumWidth(), std::min(contentWidth - x, (block.editorEnd - block.editorStart) * p));
    return {x, kBlockTop, w, m_source->blockHeight()};
  }
  const double w = std::min(std::max((block.editorEnd - block.editorStart) * p, m_source->minimumWidth()), contentWidth);
  const double left = std::min(std::max(x, 0.0), std::max(contentWidth - w, 0.0));
  return {left, kBlockTop, w, m_source->blockHeight()};
}

std::optional<QRectF> StudioTimelineLane::blockRect(const QUuid &id) const {
  for (const StudioLaneBlock &block : m_blocks)
    if (block.id == id) return blockRect(block);
  return std::nullopt;
}

StudioTimelineLane::Label StudioTimelineLane::label(const StudioLaneBlock &block, double width) const {
  const bool title = width >= m_source->titleWidth() && !block.title.isEmpty();
  return {width >= m_source->symbolWidth() && !block.systemImage.isEmpty(), title,
          title && width >= m_source->detailWidth() && !block.detail.isEmpty()};
}

double StudioTimelineLane::blendRampWidth(double width) const {
  return std::max(0.0, std::min(m_source->blendSeconds() * m_scale.pointsPerSecond(), width / 2));
}

bool StudioTimelineLane::showsHandles(const StudioLaneBlock &block) const {
  return block.isSelected || m_hovered == block.id || (m_press && m_press->dragging && m_press->blockID == block.id);
}

double StudioTimelineLane::timeAt(double x) const { return m_scale.time(x); }

std::optional<StudioTimelineLane::Hit> StudioTimelineLane::hit(QPointF point) const {
  // Later blocks are drawn over earlier ones, so they are hit first.
  for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
    const QRectF rect = blockRect(*it);
    if (!rect.contains(point)) continue;
    if (showsHandles(*it)) {
      if (point.x() < rect.left() + kHandleWidth) return Hit{it->id, StudioLaneEdit::leading};
      if (point.x() > rect.right() - kHandleWidth) return Hit{it->id, StudioLaneEdit::trailing};
    }
    return Hit{it->id, StudioLaneEdit::move};
  }
  return std::nullopt;
}

QRectF StudioTimelineLane::pendingRect(const std::pair<double, double> &range) const {
  const double x0 = m_scale.x(range.first);
  const double x1 = m_scale.x(range.second);
  return {x0, kBlockTop, std::max(x1 - x0, 2.0), 22};
}

void StudioTimelineLane::setHovered(const std::optional<QUuid> &id) {
  if (id == m_hovered) return;
  for (const auto &changed : {m_hovered, id})
    if (changed)
      if (auto rect = blockRect(*changed)) redraw(rect->adjusted(-2, -2, 2, 2).toAlignedRect());
  m_hovered = id;
  unsetCursor();
  followLooks();
}

void StudioTimelineLane::setPending(const std::optional<std::pair<double, double>> &range) {
  if (range == m_pending) return;
  if (m_pending) redraw(pendingRect(*m_pending).adjusted(-2, -2, 2, 2).toAlignedRect());
  m_pending = range;
  if (m_pending) redraw(pendingRect(*m_pending).adjusted(-2, -2, 2, 2).toAlignedRect());
}

void StudioTimelineLane::paintEvent(QPaintEvent *event) {
  m_layer.paint(*this, event->region(), AppearanceScope::isDark(this) ? 1 : 0,
                [this](QPainter &painter, const QRect &area) { paintContent(painter, area); }, m_opacity);
}

QPainterPath StudioTimelineLane::blockShape(const QRectF &rect) const {
  auto [it, added] = m_shapes.try_emplace({rect.width(), rect.height()});
  if (added) it->second = Drawing::continuousRoundedRect(QRectF(QPointF(0, 0), rect.size()), kCornerRadius);
  return it->second.translated(rect.topLeft());
}

void StudioTimelineLane::paintContent(QPainter &painter, const QRect &area) const {
  // Sizes change with the scale: the outlines are kept for one paint only.
  m_shapes.clear();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF dirty = area;
  m_source->paintLane(painter, m_scale, dirty, AppearanceScope::isDark(this));
  for (const auto *blocks : {&m_leaving, &m_blocks})
    for (const StudioLaneBlock &block : *blocks) {
      const ShownBlock place = shown(block);
      if (laneTransitRect(place.rect, std::clamp(place.presence, 0.0, 1.0)).intersects(area)) paintBlock(painter, block, place);
    }
  if (m_pending) {
    const QRectF rect = pendingRect(*m_pending);
    const QColor tint = m_source->pendingTint().resolve(this);
    const QPainterPath shape = Drawing::continuousRoundedRect(rect, kCornerRadius);
    QColor fill = tint;
    fill.setAlphaF(0.22);
    painter.fillPath(shape, fill);
    QColor edge = tint;
    edge.setAlphaF(0.85);
    QPen pen(edge, 1.5);
    pen.setDashPattern({4 / 1.5, 3 / 1.5});
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Drawing::continuousRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), kCornerRadius - 0.75));
  }
}

void StudioTimelineLane::paintBlock(QPainter &painter, const StudioLaneBlock &block, const ShownBlock &place) const {
  const QRectF rect = place.rect;
  if (rect.isEmpty()) return;
  const double presence = std::clamp(place.presence, 0.0, 1.0);
  if (presence <= 0) return;
  // Coming or going, the block grows from or shrinks into its centre out of a blur.
  MotionTransition::scaledBlurReplace().paint(painter, rect, presence,
                                              [&](QPainter &inner) { paintBlockBody(inner, block, rect); });
}

void StudioTimelineLane::paintBlockBody(QPainter &painter, const StudioLaneBlock &block, const QRectF &rect) const {
  painter.save();
  const StudioBlockStyle &style = *block.style;
  const bool isDark = AppearanceScope::isDark(this);
  const QPainterPath shape = blockShape(rect);
  const bool isLeaving = !laneHolds(m_blocks, block.id);
  const double selected = isLeaving ? (block.isSelected ? 1 : 0) : lookAmount(block, &Look::selection, block.isSelected);
  QColor ink = laneMixedColor(style.ink(false).resolve(isDark), style.ink(true).resolve(isDark), selected);
  const double w = rect.width();
  const double ramp = blendRampWidth(w);
  const Label shows = label(block, w);
  // Clipping to the rounded shape costs more than filling it: a block with
  // nothing drawn inside it (most, on a long recording) is only filled.
  const bool drawsInside = block.isMuted || block.isHatched || ramp > 0 || shows.symbol || shows.title ||
                           m_source->paintsInBlock();
  std::optional<QColor> hatching;
  if (block.isMuted) {
    QColor ground = Palette::label().resolve(isDark);
    ground.setAlphaF(0.08);
    painter.fillPath(shape, ground);
    QColor lines = Palette::label().resolve(isDark);
    lines.setAlphaF(0.1);
    hatching = lines;
  } else {
    QColor rest = style.fill(false).resolve(isDark);
    if (m_hovered == block.id) rest.setAlphaF(rest.alphaF() * 0.8);
    const QColor fill = laneMixedColor(rest, style.fill(true).resolve(isDark), selected);
    painter.fillPath(shape, fill);
    if (block.isHatched) {
      QColor lines = ink;
      lines.setAlphaF(0.1);
      hatching = lines;
    }
  }
  painter.save();
  // One clip serves the hatching and everything inside the block.
  if (drawsInside) painter.setClipPath(shape, Qt::IntersectClip);
  if (hatching) {
    if (block.isMuted)
      paintHatching(painter, rect, 6, 1, *hatching);
    else
      paintHatching(painter, rect, 12, 6, *hatching);
  }
  if (block.isMuted) ink = Palette::secondaryLabel().resolve(isDark);
  m_source->paintInBlock(painter, block, rect, ink, m_scale.pointsPerSecond());
  if (ramp > 0) {
    QLinearGradient gradient(rect.left(), 0, rect.left() + ramp, 0);
    QColor from = ink;
    from.setAlphaF(from.alphaF() * 0.22);
    QColor to = from;
    to.setAlphaF(0);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(QRectF(rect.left(), rect.top(), ramp, rect.height()), gradient);
  }
  if (shows.symbol || shows.title) {
    const QRectF label = rect.adjusted(10, 0, -10, 0);
    double x = label.left();
    const double centreY = rect.top() + std::min(rect.height(), 22.0) / 2;
    if (m_source->centresLabel()) {
      // The row at its natural size, in the middle of the padded bar; one too wide starts at the padding.
      double row = shows.symbol ? 10 : 0;
      if (shows.title)
        row += (shows.symbol ? 4 : 0) + QFontMetricsF(Font::system(10, QFont::DemiBold)).horizontalAdvance(block.title);
      x += std::max(0.0, (label.width() - row) / 2);
    }
    if (shows.symbol) {
      QColor symbolInk = ink;
      symbolInk.setAlphaF(symbolInk.alphaF() * m_source->symbolOpacity());
      SymbolImage::paint(painter, block.systemImage, QPointF(x + 5, centreY), 9, symbolInk, QFont::Bold);
      x += 14;
    }
    if (shows.title) {
      painter.setFont(Font::system(10, QFont::DemiBold));
      painter.setPen(ink);
      const QRectF textRect(x, centreY - 8, std::max(0.0, label.right() - x), 16);
      const QString title = painter.fontMetrics().elidedText(block.title, Qt::ElideRight, int(textRect.width()));
      painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, title);
      x += painter.fontMetrics().horizontalAdvance(title) + 4;
    }
    if (shows.detail && x < label.right()) {
      painter.setFont(Font::system(10, QFont::Medium));
      QColor detailInk = ink;
      detailInk.setAlphaF(detailInk.alphaF() * 0.75);
      painter.setPen(detailInk);
      const QRectF textRect(x, centreY - 8, label.right() - x, 16);
      painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                       painter.fontMetrics().elidedText(block.detail, Qt::ElideRight, int(textRect.width())));
    }
  }
  painter.restore();
  const double handles = isLeaving ? 0 : lookAmount(block, &Look::handles, showsHandles(block));
  if (handles > 0.001) {
    QColor grip = ink;
    if (block.isMuted) grip.setAlphaF(0.5);
    grip.setAlphaF(grip.alphaF() * handles);
    const double gripHeight = rect.height() > 24 ? 14 : 12;
    for (double centre : {rect.left() + kHandleWidth / 2, rect.right() - kHandleWidth / 2}) {
      const QRectF capsule(centre - 1.5, rect.center().y() - gripHeight / 2, 3, gripHeight);
      painter.fillPath(Drawing::capsule(capsule), grip);
    }
  }
  painter.restore();
}

void StudioTimelineLane::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  Press press;
  press.start = event->position();
  press.startTime = timeAt(event->position().x());
  if (auto found = hit(event->position())) {
    press.blockID = found->id;
    press.kind = found->kind;
  }
  m_press = press;
  if (!press.blockID && (!(m_scale.duration > 0) || !(m_scale.pointsPerSecond() > 0))) m_press.reset();
  if (m_press && !m_press->blockID) {
    // The empty lane: the first change pauses and clears every selection.
    m_model.pause();
    m_model.clearTimelineSelection();
    m_model.seek(press.startTime);
  }
  event->accept();
}

void StudioTimelineLane::mouseMoveEvent(QMouseEvent *event) {
  const QPointF point = event->position();
  if (!m_press) {
    const auto found = hit(point);
    setHovered(found ? std::optional(found->id) : std::nullopt);
    if (found && found->kind != StudioLaneEdit::move)
      setCursor(Qt::SizeHorCursor);
    else
      unsetCursor();
    return;
  }
  const double dx = point.x() - m_press->start.x();
  if (m_press->blockID) {
    if (!m_press->dragging) {
      if (std::abs(dx) < m_source->dragThreshold(m_press->kind) || (dx == 0 && m_press->kind == StudioLaneEdit::move)) return;
      m_press->dragging = true;
      if (auto rect = blockRect(*m_press->blockID)) redraw(rect->adjusted(-2, -2, 2, 2).toAlignedRect());
      followLooks();
      m_model.pause();
      m_source->beginEdit(*m_press->blockID);
    }
    const double p = m_scale.pointsPerSecond();
    m_source->edit(m_press->kind, p > 0 ? dx / p : 0);
    refresh();
    return;
  }
  const double t = timeAt(point.x());
  if (m_source->addsByDragging() && (m_pending || std::abs(point.x() - m_scale.x(m_press->startTime)) >= kScrubSlop)) {
    setPending(m_source->pendingRange(m_press->startTime, t));
    return;
  }
  if (!m_scrubbing) {
    m_scrubbing = true;
    Q_EMIT scrubbingChanged(true);
  }
  m_model.seek(t);
}

void StudioTimelineLane::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !m_press) return QWidget::mouseReleaseEvent(event);
  const Press press = *m_press;
  m_press.reset();
  if (press.blockID) {
    if (auto rect = blockRect(*press.blockID)) redraw(rect->adjusted(-2, -2, 2, 2).toAlignedRect());
    followLooks();
    if (press.dragging)
      m_source->endEdit(press.kind);
    else
      m_source->select(*press.blockID);
    refresh();
    return;
  }
  if (m_pending) {
    const auto range = *m_pending;
    setPending(std::nullopt);
    if (range.second - range.first > m_source->shortestAdd()) m_source->add(range.first, range.second);
  }
  if (m_scrubbing) {
    m_scrubbing = false;
    Q_EMIT scrubbingChanged(false);
  }
}

void StudioTimelineLane::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  if (!m_press) setHovered(std::nullopt);
}

void StudioTimelineLane::contextMenuEvent(QContextMenuEvent *event) {
  QMenu menu(this);
  if (auto found = hit(event->pos()))
    m_source->fillMenu(menu, found->id);
  else
    m_source->fillLaneMenu(menu);
  if (menu.isEmpty()) return;
  menu.exec(event->globalPos());
  refresh();
}

bool StudioTimelineLane::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    if (auto found = hit(help->pos()))
      for (const StudioLaneBlock &block : m_blocks)
        if (block.id == found->id && !block.help.isEmpty()) {
          QToolTip::showText(help->globalPos(), plainToolTip(block.help), this);
          return true;
        }
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  return QWidget::event(event);
}
