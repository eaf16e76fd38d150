#include "RecordingClipTimelineControl.h"

#include "platform/AppWindowSharing.h"
#include "studio/lanes/RecordingTimelineThumbnailStore.h"
#include "ui/MotionTransition.h"
#include "ui/PaintBands.h"
#include "ui/SpringAnimator.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLaneEdgeReach = 10;
constexpr double kLaneClipInset = 2;
constexpr double kLaneMinimumTitleWidth = 56;

QFont laneTitleFont() {
  QFont font;
  font.setPixelSize(10);
  font.setWeight(QFont::Medium);
  return font;
}

QFont laneBadgeFont() {
  QFont font;
  font.setPixelSize(10);
  font.setWeight(QFont::DemiBold);
  return font;
}

double clipCornerRadius(const QRectF &rect) { return std::min({6.0, rect.width() / 2, rect.height() / 2}); }

QColor accentColour(const QWidget *widget) { return widget->palette().color(QPalette::Highlight); }

// A small fast-forward mark standing for a sped-up clip, 11 × 10 pt.
void drawSpeedSymbol(QPainter &painter, QPointF origin) {
  QPainterPath path;
  for (double x : {0.0, 5.5}) {
    path.moveTo(origin + QPointF(x, 0));
    path.lineTo(origin + QPointF(x + 5.5, 5));
    path.lineTo(origin + QPointF(x, 10));
    path.closeSubpath();
  }
  painter.fillPath(path, Qt::white);
}

}  // namespace

RecordingClipTimelineControl::RecordingClipTimelineControl(QWidget *parent)
    : QWidget(parent),
      m_transition(*this, {[this](const QUuid &id) -> std::optional<QRect> {
                             const auto shown = shownClip(id);
                             if (!shown) return std::nullopt;
                             return shownArea(*shown).toAlignedRect();
                           },
                           [this](const QRegion &dirty) {
                             for (const QRect &rect : dirty) m_layer.invalidate(rect);
                             QWidget::update(dirty);
                           },
                           [this] { m_leaving.clear(); }}),
      m_selectionFade(new SpringAnimator(1.0, this)) {
  connect(m_selectionFade, &SpringAnimator::valueChanged, this, [this] {
    redrawClip(m_selectedClipID);
    redrawClip(m_leavingSelection);
  });
  connect(m_selectionFade, &SpringAnimator::finished, this, [this] {
    if (m_selectionFade->value() >= 1) m_leavingSelection.reset();
  });
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setObjectName(QStringLiteral("RecordingClipTimelineControl"));
}

RecordingClipTimelineControl::~RecordingClipTimelineControl() = default;

void RecordingClipTimelineControl::update(const std::optional<QString> &title, const RecordingClipTimeline &timeline,
                                          double sourceDuration, RecordingTimelineThumbnailStore *thumbnails,
                                          const std::optional<QUuid> &selectedClipID, double playheadTime,
                                          const std::optional<SpringAnimation> &spring) {
  bool changed = title != m_title || sourceDuration != m_sourceDuration;
  if (!m_drag && !(timeline == m_timeline)) {
    // Off screen there is nothing to see moving; a change of no action shows at once.
    // Moving, only the clips that come, go or glide are painted again.
    const bool moves = spring && isVisible() && beginTransition(timeline, *spring);
    if (!moves) m_transition.end();
    changed = changed || !moves;
    m_timeline = timeline;
    m_transition.moved();
  }
  m_title = title;
  m_sourceDuration = sourceDuration;
  if (thumbnails != m_thumbnails.data()) {
    if (m_thumbnails) disconnect(m_thumbnails, nullptr, this, nullptr);
    m_thumbnails = thumbnails;
    if (thumbnails) connect(thumbnails, &RecordingTimelineThumbnailStore::changed, this, [this] { redrawAll(); });
    changed = true;
  }
  selectClip(selectedClipID);
  const double duration = timeline.duration();
  const double playhead = std::isnan(playheadTime) ? 0.0 : playheadTime;
  // The playhead is drawn over the lanes by the dock, not here.
  m_playheadTime = std::min(std::max(0.0, duration), std::max(0.0, playhead));
  if (changed) redrawAll();
}

void RecordingClipTimelineControl::redrawAll() {
  m_layer.invalidateAll();
  QWidget::update();
}

void RecordingClipTimelineControl::redrawClip(const std::optional<QUuid> &id) {
  if (!id) return;
  if (const auto rect = clipRect(*id)) {
    const QRect area = rect->adjusted(-4, -4, 4, 4).toAlignedRect();
    m_layer.invalidate(area);
    QWidget::update(area);
  }
}

QRectF RecordingClipTimelineControl::laneRect() const { return QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5); }

double RecordingClipTimelineControl::xPosition(double editorTime) const {
  const QRectF lane = laneRect();
  const double duration = m_timeline.duration();
  if (!(duration > 0)) return lane.left();
  return lane.left() + std::clamp(editorTime / duration, 0.0, 1.0) * lane.width();
}

double RecordingClipTimelineControl::editorTime(double x) const {
  const QRectF lane = laneRect();
  const double duration = m_timeline.duration();
  if (!(duration > 0) || !(lane.width() > 0)) return 0;
  return std::clamp((x - lane.left()) / lane.width(), 0.0, 1.0) * duration;
}

std::optional<QRectF> RecordingClipTimelineControl::clipRect(const QUuid &id) const { return clipRect(m_timeline, id); }

std::optional<QRectF> RecordingClipTimelineControl::clipRect(const RecordingClipTimeline &timeline,
                                                             const QUuid &id) const {
  const auto range = timeline.editorRange(id);
  const double duration = timeline.duration();
  if (!range || !(duration > 0)) return std::nullopt;
  const QRectF lane = laneRect();
  auto x = [&](double t) { return lane.left() + std::clamp(t / duration, 0.0, 1.0) * lane.width(); };
  const double x0 = x(range->lower) + kLaneClipInset;
  const double x1 = x(range->upper) - kLaneClipInset;
  return QRectF(x0, lane.top() + kLaneClipInset, std::max(1.0, x1 - x0), lane.height() - 2 * kLaneClipInset);
}

std::optional<RecordingClipTimelineControl::ShownClip> RecordingClipTimelineControl::shownClip(const QUuid &id) const {
  // A leaving clip has no place in the timeline: it shrinks and fades where it was.
  const auto place = m_transition.place(id, clipRect(id));
  if (!place) return std::nullopt;
  return ShownClip{place->rect, place->presence};
}

bool RecordingClipTimelineControl::beginTransition(const RecordingClipTimeline &next, const SpringAnimation &spring) {
  // Every clip starts from where it is drawn now, mid-way through a running transition too.
  std::map<QUuid, StudioLaneTransition::Place> now;
  auto holds = [](const std::vector<RecordingClipSegment> &clips, const QUuid &id) {
    return std::any_of(clips.begin(), clips.end(), [&](const RecordingClipSegment &clip) { return clip.id == id; });
  };
  std::vector<RecordingClipSegment> leaving;
  for (const auto *clips : {&m_leaving, &m_timeline.segments})
    for (const RecordingClipSegment &clip : *clips) {
      if (const auto shown = shownClip(clip.id)) now[clip.id] = {shown->rect, shown->presence};
      if (next.indexOf(clip.id) < 0 && !holds(leaving, clip.id) && now.count(clip.id)) leaving.push_back(clip);
    }
  m_transition.restart();
  for (const RecordingClipSegment &clip : next.segments) {
    const auto to = clipRect(next, clip.id);
    if (!to) continue;
    const auto was = now.find(clip.id);
    m_transition.glide(clip.id, was == now.end() ? std::nullopt : std::optional(was->second), *to);
  }
  for (const RecordingClipSegment &clip : leaving) m_transition.fade(clip.id, now[clip.id]);
  m_leaving = std::move(leaving);
  return m_transition.run(spring);
}

QRectF RecordingClipTimelineControl::shownArea(const ShownClip &shown) const {
  const double presence = std::clamp(shown.presence, 0.0, 1.0);
  const double spill = presence < 1 ? std::ceil(MotionTransition::scaledBlurReplace().blurAt(presence) * 1.5) + 1 : 0;
  return shown.rect.adjusted(-4 - spill, -4 - spill, 4 + spill, 4 + spill);
}

std::optional<RecordingClipTimelineControl::SelectionGeometry> RecordingClipTimelineControl::selectionGeometry() const {
  return selectionGeometry(m_selectedClipID);
}

double RecordingClipTimelineControl::selectionAmount() const {
  return m_selectedClipID ? std::clamp(m_selectionFade->value(), 0.0, 1.0) : 0.0;
}

void RecordingClipTimelineControl::selectClip(const std::optional<QUuid> &id) {
  if (id == m_selectedClipID) return;
  redrawClip(m_leavingSelection);
  m_leavingSelection = m_selectedClipID;
  m_selectedClipID = id;
  {
    const QSignalBlocker quiet(m_selectionFade);
    m_selectionFade->jumpTo(0.0);
  }
  redrawClip(m_leavingSelection);
  redrawClip(m_selectedClipID);
  // Off screen there is nothing to see moving.
  if (isVisible())
    m_selectionFade->animateTo(1.0, Animation::morphQuick());
  else
    m_selectionFade->jumpTo(1.0);
}

std::optional<RecordingClipTimelineControl::SelectionGeometry>
RecordingClipTimelineControl::selectionGeometry(const std::optional<QUuid> &id) const {
  if (!id) return std::nullopt;
  const auto video = clipRect(*id);
  return video ? ringGeometry(*video) : std::nullopt;
}

std::optional<RecordingClipTimelineControl::SelectionGeometry>
RecordingClipTimelineControl::ringGeometry(const QRectF &video) const {
  if (video.width() <= 1) return std::nullopt;
  const QRectF outer = video.adjusted(-3, -3, 3, 3).intersected(QRectF(rect()));
  const double radius = std::min({clipCornerRadius(video) + 3, outer.width() / 2, outer.height() / 2});
  return SelectionGeometry{video, outer, radius};
}

std::optional<RecordingClipTimelineControl::EdgeHit> RecordingClipTimelineControl::edgeHit(QPointF point) const {
  struct Candidate {
    EdgeHit hit;
    double distance;
    bool selected;
  };
  std::vector<Candidate> candidates;
  for (const RecordingClipSegment &segment : m_timeline.segments) {
    const auto rect = clipRect(segment.id);
    if (!rect) continue;
    const bool selected = m_selectedClipID == segment.id;
    for (const auto &[edge, x] : {std::pair{Edge::leading, rect->left()}, std::pair{Edge::trailing, rect->right()}}) {
      const double distance = std::abs(point.x() - x);
      if (distance <= kLaneEdgeReach) candidates.push_back({{segment.id, edge}, distance, selected});
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
    if (a.selected != b.selected) return a.selected;
    return a.distance < b.distance;
  });
  if (candidates.empty()) return std::nullopt;
  return candidates.front().hit;
}

double RecordingClipTimelineControl::dimAlpha(const QUuid &id) const {
  if (m_selectedClipID == id) return 0;
  if (m_hoveredClipID == id && !m_drag) return 0.06;
  return 0.16;
}

QSizeF RecordingClipTimelineControl::badgeSize(const QString &text, bool hasSymbol) {
  const double width = QFontMetricsF(laneBadgeFont()).horizontalAdvance(text);
  return {std::ceil((hasSymbol ? 14 : 0) + width + 12), 16};
}

QString RecordingClipTimelineControl::durationText(double seconds) {
  const double s = std::max(0.0, seconds);
  if (s < 60) return QString::asprintf("%.1fs", s);
  const long total = std::lround(s);
  return QString::asprintf("%ld:%02ld", total / 60, total % 60);
}

std::pair<int, int> RecordingClipTimelineControl::tileIndices(const QRectF &clip, double tileWidth, const QRectF &dirty) {
  if (!(tileWidth > 0)) return {0, 0};
  const int count = int(std::lround(clip.width() / tileWidth));
  const int first = std::max(0, int(std::floor((dirty.left() - clip.left()) / tileWidth)));
  const int end = std::min(int(std::ceil((dirty.right() - clip.left()) / tileWidth)) + 1, std::max(1, count));
  if (first >= end) return {0, 0};
  return {first, end};
}

std::vector<RecordingClipTimelineControl::BadgeLayout> RecordingClipTimelineControl::badges(
    const RecordingClipSegment &clip, bool *showsTitle) const {
  const auto rect = clipRect(clip.id);
  if (!rect) {
    if (showsTitle) *showsTitle = false;
    return {};
  }
  return badges(clip, *rect, showsTitle);
}

std::vector<RecordingClipTimelineControl::BadgeLayout> RecordingClipTimelineControl::badges(
    const RecordingClipSegment &clip, const QRectF &rect, bool *showsTitle) const {
  std::vector<BadgeLayout> result;
  if (showsTitle) *showsTitle = false;
  const QRectF content = rect.adjusted(12, 5, -12, -5);
  double cursor = content.left();
  const bool hasSpeed = std::abs(clip.speed - 1) > 0.001;
  const QString speedText = hasSpeed ? RecordingClipSegment::speedTitle(clip.speed) : QString();
  const QSizeF speedSize = hasSpeed ? badgeSize(speedText, true) : QSizeF();
  if (m_title && rect.width() >= kLaneMinimumTitleWidth) {
    const double reserve = hasSpeed ? speedSize.width() + 4 : 0;
    const double room = content.width() - reserve;
    if (room > 16) {
      const double measured = QFontMetricsF(laneTitleFont()).horizontalAdvance(*m_title);
      const double drawn = std::min(room, std::ceil(measured));
      if (drawn > 0) {
        cursor += drawn + 4;
        if (showsTitle) *showsTitle = true;
      }
    }
  }
  if (hasSpeed && cursor + speedSize.width() <= content.right()) {
    result.push_back({QRectF(QPointF(cursor, content.top()), speedSize), speedText, true});
    cursor += speedSize.width() + 4;
  }
  if (m_selectedClipID == clip.id) {
    const QString text = durationText(clip.editorLength());
    const QSizeF size = badgeSize(text, false);
    const QPointF origin(content.right() - size.width(), content.bottom() - size.height());
    if (origin.x() >= cursor) result.push_back({QRectF(origin, size), text, false});
  }
  return result;
}

void RecordingClipTimelineControl::paintEvent(QPaintEvent *event) {
  const QRectF lane = laneRect();
  if (lane.width() <= 2 || lane.height() <= 2) return;
  m_layer.paint(*this, event->region(), palette().cacheKey(),
                [this](QPainter &painter, const QRect &area) { drawContent(painter, area); });
}

void RecordingClipTimelineControl::drawContent(QPainter &painter, const QRect &area) {
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF dirty = QRectF(area);
  const double selection = std::clamp(m_selectionFade->value(), 0.0, 1.0);
  for (const auto *clips : {&m_leaving, &m_timeline.segments})
    for (const RecordingClipSegment &clip : *clips) {
      const auto shown = shownClip(clip.id);
      if (!shown || !shownArea(*shown).intersects(dirty)) continue;
      const double presence = std::clamp(shown->presence, 0.0, 1.0);
      // A clip on its way in or out comes from, or goes to, 70 % about its centre out of a blur, whole.
      const QRectF area = presence < 1 ? shown->rect.adjusted(-4, -4, 4, 4) : dirty;
      MotionTransition::scaledBlurReplace().paint(painter, shown->rect.adjusted(-3, -3, 3, 3), presence,
                                                  [&](QPainter &inner) { drawClip(inner, clip, shown->rect, area, selection); });
    }
}

void RecordingClipTimelineControl::drawClip(QPainter &painter, const RecordingClipSegment &clip, const QRectF &rect,
                                            const QRectF &dirty, double selection) {
  // The ring fades over from the clip selected before to the one selected now.
  const bool selected = m_selectedClipID == clip.id;
  const double ringOpacity = selected ? selection : m_leavingSelection == clip.id ? 1 - selection : 0;
  if (ringOpacity > 0)
    if (const auto ring = ringGeometry(rect)) {
      QPainterPath path;
      path.addRoundedRect(ring->outer, ring->radius, ring->radius);
      QColor accent = accentColour(this);
      accent.setAlphaF(accent.alphaF() * ringOpacity);
      paintbands::paint(painter, ring->outer, [&] { painter.fillPath(path, accent); });
    }
  const double radius = clipCornerRadius(rect);
  painter.save();
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  painter.setClipPath(shape, Qt::IntersectClip);
  // Only the outline is antialiased: what it clips covers whole pixels.
  // Partly covered pixels inside it would be antialiased twice, and the raster
  // engine does that one way under a rectangular repaint and another without.
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRectF pixels = rect.toAlignedRect();
  drawThumbnails(painter, rect, clip, dirty);
  const double dim = dimAlpha(clip.id);
  if (dim > 0) painter.fillRect(pixels.intersected(dirty), QColor::fromRgbF(0, 0, 0, float(dim)));
  if (m_title && rect.width() >= kLaneMinimumTitleWidth) {
    const QRectF shade(pixels.left(), pixels.top(), pixels.width(), std::ceil(std::min(rect.height(), 24.0)));
    QLinearGradient gradient(shade.topLeft(), shade.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.5f));
    gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
    painter.fillRect(shade, gradient);
  }
  painter.restore();
  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, selected ? 0.0f : 0.1f), 1));
  painter.setBrush(Qt::NoBrush);
  const double borderRadius = std::max(0.0, radius - 0.5);
  painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), borderRadius, borderRadius);
  if (selected) {
    painter.save();
    painter.setOpacity(painter.opacity() * selection);
    drawSelectionGrooves(painter, rect);
    painter.restore();
  }
  drawBadges(painter, clip, rect);
}

void RecordingClipTimelineControl::drawPlaceholder(QPainter &painter, const QRectF &rect, const QRectF &dirty,
                                                   const Replaced &replaced) {
  const int count = std::max(3, int(std::floor(rect.width() / 42)));
  const double width = rect.width() / count;
  const auto [first, end] = tileIndices(rect, width, dirty);
  QColor label = palette().color(QPalette::WindowText);
  for (int i = first; i < end; ++i) {
    label.setAlphaF(float(0.07 + (i % 3) * 0.025));
    const double left = std::floor(rect.left() + i * width);
    const double top = std::floor(rect.top());
    const QRectF tile(left, top, std::ceil(rect.left() + (i + 1) * width) - left, std::ceil(rect.bottom()) - top);
    // Split at whole pixels, the pieces cover each pixel as the whole tile does.
    double from = tile.left();
    bool split = false;
    for (const auto &[left, right] : replaced.columns) {
      if (right <= from || left >= tile.right()) continue;
      if (!split) {
        painter.fillRect(QRectF(tile.left(), tile.top(), tile.width(), replaced.top - tile.top()), label);
        painter.fillRect(QRectF(tile.left(), replaced.bottom, tile.width(), tile.bottom() - replaced.bottom), label);
        split = true;
      }
      if (left > from) painter.fillRect(QRectF(from, replaced.top, left - from, replaced.bottom - replaced.top), label);
      from = std::max(from, double(right));
    }
    if (!split)
      painter.fillRect(tile, label);
    else if (from < tile.right())
      painter.fillRect(QRectF(from, replaced.top, tile.right() - from, replaced.bottom - replaced.top), label);
  }
}

bool RecordingClipTimelineControl::isOpaque(const QImage &image) {
  if (!image.hasAlphaChannel()) return true;
  const auto known = m_opaque.constFind(image.cacheKey());
  if (known != m_opaque.constEnd()) return *known;
  // Thumbnails come in a format with alpha; a picture of the screen uses none of it.
  bool opaque = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32;
  for (int y = 0; opaque && y < image.height(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    opaque = std::all_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; });
  }
  // Kept per picture; the store replaces its pictures rather than changing them.
  if (m_opaque.size() > 4096) m_opaque.clear();
  m_opaque.insert(image.cacheKey(), opaque);
  return opaque;
}

void RecordingClipTimelineControl::drawThumbnails(QPainter &painter, const QRectF &rect,
                                                  const RecordingClipSegment &clip, const QRectF &dirty) {
  struct Tile {
    QRectF target;
    QImage image;
    QRectF source;
  };
  std::vector<Tile> tiles;
  RecordingTimelineThumbnailStore *store = m_thumbnails.data();
  const double span = clip.sourceEnd - clip.sourceStart;
  const double perSecond = rect.width() > 0 && span > 0 ? rect.width() / span : 0;
  const auto grid = store && perSecond > 0 ? store->grid(58 / perSecond) : RecordingTimelineThumbnailStore::Grid{};
  const QRectF visible = rect.intersected(dirty);
  if (grid.spacing > 0 && !visible.isEmpty()) {
    const double a = (visible.left() - rect.left()) / perSecond + clip.sourceStart;
    const double b = (visible.right() - rect.left()) / perSecond + clip.sourceStart;
    const int i0 = std::max(0, int(std::floor(a / grid.spacing)));
    const int i1 = std::max(i0, int(std::floor(std::min(clip.sourceEnd, b) / grid.spacing)));
    for (int i = i0; i <= i1; ++i) {
      const double lo = std::max(clip.sourceStart, i * grid.spacing);
      const double hi = std::min(clip.sourceEnd, (i + 1) * grid.spacing);
      if (!(hi > lo)) continue;
      // The tile's middle, at the grid's level or the nearest coarser one there is.
      const QImage found = store->image((i + 0.5) * grid.spacing, grid.level);
      if (found.isNull()) continue;
      const double left = std::floor(rect.left() + (lo - clip.sourceStart) * perSecond);
      const double right = std::ceil(rect.left() + (hi - clip.sourceStart) * perSecond);
      const double top = std::floor(rect.top());
      const QRectF target(left, top, right - left, std::ceil(rect.bottom()) - top);
      // Aspect fill with a centred crop.
      const double imageAspect = double(found.width()) / found.height();
      const double targetAspect = target.width() / target.height();
      QRectF source(0, 0, found.width(), found.height());
      if (imageAspect > targetAspect) {
        const double width = found.height() * targetAspect;
        source = QRectF((found.width() - width) / 2, 0, width, found.height());
      } else {
        const double height = found.width() / targetAspect;
        source = QRectF(0, (found.height() - height) / 2, found.width(), height);
      }
      tiles.push_back({target, found, source});
    }
  }
  // The placeholder is left out where an opaque thumbnail replaces it outright:
  // the pixels wholly inside both the thumbnail and the clip's rounded outline.
  Replaced replaced;
  const double radius = clipCornerRadius(rect);
  replaced.top = int(std::ceil(rect.top()));
  replaced.bottom = int(std::floor(rect.bottom()));
  const double inner = std::ceil(rect.left() + radius);
  const double outer = std::floor(rect.right() - radius);
  for (const Tile &tile : tiles) {
    if (!isOpaque(tile.image)) continue;
    const int left = int(std::max(inner, std::ceil(tile.target.left())));
    const int right = int(std::min(outer, std::floor(tile.target.right())));
    if (right <= left) continue;
    if (!replaced.columns.empty() && left <= replaced.columns.back().second)
      replaced.columns.back().second = std::max(replaced.columns.back().second, right);
    else
      replaced.columns.push_back({left, right});
  }
  if (replaced.bottom <= replaced.top) replaced.columns.clear();
  drawPlaceholder(painter, rect, dirty, replaced);
  if (tiles.empty()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const Tile &tile : tiles) painter.drawImage(tile.target, tile.image, tile.source);
}

void RecordingClipTimelineControl::drawSelectionGrooves(QPainter &painter, const QRectF &video) {
  if (video.width() <= 20) return;
  painter.save();
  for (double x : {video.left() + 5, video.right() - 5}) {
    const QRectF grip(x - 1.5, video.center().y() - 9, 3, 18);
    QPainterPath shadow;
    shadow.addRoundedRect(grip.adjusted(-1, -1, 1, 1), 2.5, 2.5);
    painter.fillPath(shadow, QColor::fromRgbF(0, 0, 0, 0.25f));
    QPainterPath path;
    path.addRoundedRect(grip, 1.5, 1.5);
    painter.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.92f));
  }
  painter.restore();
}

void RecordingClipTimelineControl::drawBadges(QPainter &painter, const RecordingClipSegment &clip, const QRectF &rect) {
  bool showsTitle = false;
  const auto layouts = badges(clip, rect, &showsTitle);
  if (showsTitle) {
    const QRectF content = rect.adjusted(12, 5, -12, -5);
    const bool hasSpeed = std::abs(clip.speed - 1) > 0.001;
    const double reserve = hasSpeed ? badgeSize(RecordingClipSegment::speedTitle(clip.speed), true).width() + 4 : 0;
    const QFontMetricsF metrics(laneTitleFont());
    const double drawn = std::min(content.width() - reserve, std::ceil(metrics.horizontalAdvance(*m_title)));
    painter.setFont(laneTitleFont());
    painter.setPen(Qt::white);
    const QString text = metrics.elidedText(*m_title, Qt::ElideRight, drawn + 0.5);
    painter.drawText(QRectF(content.left(), content.top() + 8 - metrics.height() / 2, drawn + 1, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }
  for (const BadgeLayout &badge : layouts) drawBadge(painter, badge);
}

void RecordingClipTimelineControl::drawBadge(QPainter &painter, const BadgeLayout &badge) {
  QPainterPath capsule;
  capsule.addRoundedRect(badge.frame, badge.frame.height() / 2, badge.frame.height() / 2);
  painter.fillPath(capsule, QColor::fromRgbF(0, 0, 0, 0.62f));
  double x = badge.frame.left() + 6;
  if (badge.hasSymbol) {
    drawSpeedSymbol(painter, QPointF(x, badge.frame.center().y() - 5));
    x += 14;
  }
  const QFontMetricsF metrics(laneBadgeFont());
  painter.setFont(laneBadgeFont());
  painter.setPen(Qt::white);
  painter.drawText(QPointF(x, badge.frame.center().y() - metrics.height() / 2 + metrics.ascent()), badge.text);
}

void RecordingClipTimelineControl::updateHover(QPointF point, quint64 timestamp, bool forceCallback) {
  if (m_drag || !(m_timeline.duration() > 0)) return;
  if (!laneRect().contains(point)) {
    clearHover();
    return;
  }
  m_hoverTime = editorTime(point.x());
  const auto location = m_timeline.location(*m_hoverTime);
  const std::optional<QUuid> hovered = location ? std::optional(location->segmentID) : std::nullopt;
  if (hovered != m_hoveredClipID) {
    // Only the dimming of the clips left and entered changes.
    redrawClip(m_hoveredClipID);
    redrawClip(hovered);
  }
  m_hoveredClipID = hovered;
  m_hoveredEdge = edgeHit(point);
  if (forceCallback || !m_hoverReported || (timestamp - m_lastHoverCallbackTimestamp) * 60 >= 1000) {
    m_lastHoverCallbackTimestamp = timestamp;
    m_hoverReported = true;
    if (hoverTimeDidChange) hoverTimeDidChange(m_hoverTime);
  }
  setCursor(m_hoveredEdge ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void RecordingClipTimelineControl::clearHover() {
  if (!m_hoverTime && !m_hoveredClipID && !m_hoveredEdge) return;
  m_hoverTime.reset();
  redrawClip(m_hoveredClipID);
  m_hoveredClipID.reset();
  m_hoveredEdge.reset();
  if (hoverTimeDidChange) hoverTimeDidChange(std::nullopt);
  setCursor(Qt::ArrowCursor);
}

void RecordingClipTimelineControl::enterEvent(QEnterEvent *event) {
  setFocus(Qt::MouseFocusReason);
  updateHover(event->position(), event->timestamp(), true);
}

void RecordingClipTimelineControl::leaveEvent(QEvent *) {
  if (!m_drag) clearHover();
}

void RecordingClipTimelineControl::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  if (m_timeline.segments.empty() || !(m_timeline.duration() > 0)) return;
  setFocus(Qt::MouseFocusReason);
  const QPointF point = event->position();
  if (!laneRect().contains(point)) return;
  const double t = editorTime(point.x());
  const auto location = m_timeline.location(t);
  if (!location) return;
  const auto hit = edgeHit(point);
  const QUuid target = hit ? hit->clipID : location->segmentID;
  if (m_selectedClipID != target) {
    selectClip(target);
    if (selectionDidChange) selectionDidChange(target);
  }
  Drag drag{std::nullopt, point, m_timeline, std::nullopt};
  const int index = hit ? m_timeline.indexOf(hit->clipID) : -1;
  if (hit && index >= 0) {
    drag.trim = hit;
    drag.startClip = m_timeline.segments[std::size_t(index)];
    m_drag = std::move(drag);
  } else {
    m_drag = std::move(drag);
    if (scrubbingDidChange) scrubbingDidChange(true);
    m_playheadTime = t;
    if (playheadDidChange) playheadDidChange(t);
  }
  redrawAll();
}

void RecordingClipTimelineControl::mouseMoveEvent(QMouseEvent *event) {
  if (!m_drag) {
    updateHover(event->position(), event->timestamp(), false);
    return;
  }
  const QPointF point = event->position();
  if (m_drag->trim) {
    updateTrim(*m_drag->trim, point);
    redrawAll();
  } else {
    // Scrubbing moves only the dock's playhead.
    const double t = editorTime(point.x());
    m_playheadTime = t;
    if (playheadDidChange) playheadDidChange(t);
  }
}

void RecordingClipTimelineControl::updateTrim(const EdgeHit &hit, QPointF point) {
  if (!m_drag || !m_drag->startClip) return;
  const RecordingClipTimeline &start = m_drag->startTimeline;
  const int index = start.indexOf(hit.clipID);
  if (index < 0) return;
  const RecordingClipSegment &clip = *m_drag->startClip;
  const double delta =
      (point.x() - m_drag->startPoint.x()) / std::max(1.0, laneRect().width()) * start.duration() * clip.speed;
  const double previousEnd = index > 0 ? start.segments[std::size_t(index - 1)].sourceEnd : 0.0;
  const double nextStart = std::size_t(index + 1) < start.segments.size()
                               ? start.segments[std::size_t(index + 1)].sourceStart
                               : m_sourceDuration;
  RecordingClipSegment trimmed = clip;
  const double shortest = RecordingClipTimeline::kShortestClip;
  if (hit.edge == Edge::leading)
    trimmed.sourceStart = std::min(clip.sourceEnd - shortest, std::max(previousEnd, clip.sourceStart + delta));
  else
    trimmed.sourceEnd = std::max(clip.sourceStart + shortest, std::min(nextStart, clip.sourceEnd + delta));
  m_timeline = start.replacing(trimmed);
}

void RecordingClipTimelineControl::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !m_drag) return;
  const Drag drag = *m_drag;
  if (drag.trim && drag.startClip) {
    const int index = m_timeline.indexOf(drag.trim->clipID);
    if (index >= 0 && m_timeline.segments[std::size_t(index)] != *drag.startClip && trimDidCommit)
      trimDidCommit(m_timeline.segments[std::size_t(index)]);
  } else if (!drag.trim && scrubbingDidChange) {
    scrubbingDidChange(false);
  }
  m_drag.reset();
  updateHover(event->position(), event->timestamp(), true);
  redrawAll();
}

void RecordingClipTimelineControl::wheelEvent(QWheelEvent *event) {
  if (!(event->modifiers() & Qt::ControlModifier) || !zoomRequested) {
    event->ignore();
    return;
  }
  double dy = 0;
  if (!event->pixelDelta().isNull())
    dy = event->pixelDelta().y();
  else
    dy = event->angleDelta().y() / 120.0 * 16;  // a notched wheel: one notch counts 16
  event->accept();
  if (std::abs(dy) <= 0.001) return;
  zoomRequested(std::pow(2.0, dy / 220), editorTime(event->position().x()));
}

bool RecordingClipTimelineControl::event(QEvent *event) {
  if (event->type() == QEvent::NativeGesture) {
    auto *gesture = static_cast<QNativeGestureEvent *>(event);
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
      if (gesture->value() != 0 && zoomRequested)
        zoomRequested(1 + gesture->value(), editorTime(gesture->position().x()));
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void RecordingClipTimelineControl::keyPressEvent(QKeyEvent *event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool plain = (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
  const int key = event->key();
  if (key == Qt::Key_C && plain && m_hoverTime && m_hoveredClipID) {
    if (splitRequested) splitRequested(*m_hoverTime);
    return;
  }
  if (key == Qt::Key_S && plain) {
    if (splitRequested) splitRequested(m_playheadTime);
    return;
  }
  const bool onlyShift = (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
  if ((key == Qt::Key_Left || key == Qt::Key_Right) && onlyShift) {
    const double step = (modifiers & Qt::ShiftModifier) ? 1.0 : 1.0 / 30.0;
    if (stepRequested) stepRequested(key == Qt::Key_Left ? -step : step);
    return;
  }
  if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && plain) {
    if (deleteRequested) deleteRequested();
    return;
  }
  event->ignore();
}

std::unique_ptr<QMenu> RecordingClipTimelineControl::menuFor(QPointF point) {
  if (!laneRect().contains(point) || !(m_timeline.duration() > 0)) return nullptr;
  const double t = editorTime(point.x());
  const auto location = m_timeline.location(t);
  if (!location) return nullptr;
  m_contextTime = t;
  m_contextClipID = location->segmentID;
  selectClip(location->segmentID);
  if (selectionDidChange) selectionDidChange(location->segmentID);
  const int index = m_timeline.indexOf(location->segmentID);
  const double current = index >= 0 ? m_timeline.segments[std::size_t(index)].speed : 1.0;

  auto menu = std::make_unique<QMenu>(this);
  QAction *split = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-cut")), tr("Split Clip Here"));
  connect(split, &QAction::triggered, this, [this] {
    if (m_contextTime && splitRequested) splitRequested(*m_contextTime);
  });
  menu->addSeparator();
  const QString speedTitle =
      current == 1 ? tr("Speed") : tr("Speed (%1)").arg(RecordingClipSegment::speedTitle(current));
  QMenu *speeds = menu->addMenu(speedTitle);
  speeds->setObjectName(QStringLiteral("speedMenu"));
  for (double value : RecordingClipSegment::speedPresets) {
    const QString title = value == 1 ? tr("Normal (1×)") : RecordingClipSegment::speedTitle(value);
    QAction *action = speeds->addAction(title);
    action->setCheckable(true);
    action->setChecked(std::abs(value - current) < 0.001);
    action->setData(value);
    connect(action, &QAction::triggered, this, [this, value] {
      if (m_contextClipID && speedRequested) speedRequested(*m_contextClipID, value);
    });
    if (value == 1) speeds->addSeparator();
  }
  menu->addSeparator();
  QAction *remove = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-delete")), tr("Delete Clip"));
  remove->setEnabled(m_timeline.segments.size() > 1);
  connect(remove, &QAction::triggered, this, [this] {
    if (!m_contextClipID) return;
    if (m_selectedClipID != m_contextClipID) {
      selectClip(m_contextClipID);
      if (selectionDidChange) selectionDidChange(*m_contextClipID);
    }
    if (deleteRequested) deleteRequested();
  });
  if (resetRequested) {
    menu->addSeparator();
    QAction *reset = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-undo")), tr("Reset All Clip Edits…"));
    connect(reset, &QAction::triggered, this, [this] {
      if (resetRequested) resetRequested();
    });
  }
  redrawAll();
  return menu;
}

void RecordingClipTimelineControl::contextMenuEvent(QContextMenuEvent *event) {
  auto menu = menuFor(event->pos());
  if (!menu) return;
  AppWindowSharing::markOwnWindow(menu.get());
  menu->exec(event->globalPos());
}
