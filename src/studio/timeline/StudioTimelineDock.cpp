#include "StudioTimelineDock.h"

#include "platform/UserDefaults.h"
#include "studio/timeline/RecordingClipTimelineControl.h"
#include "studio/lanes/RecordingTimelineThumbnailStore.h"
#include "studio/model/RecordingStudioModel.h"
#include "studio/timeline/StudioGlideRow.h"
#include "studio/timeline/StudioLaneSources.h"
#include "studio/timeline/StudioPlayheadPin.h"
#include "studio/timeline/StudioTimelineLane.h"
#include "ui/AppearanceScope.h"
#include "ui/BrandFonts.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassIconButton.h"
#include "ui/MotionTransition.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMessageBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kControlRowHeight = 54;
constexpr int kRulerStripHeight = 38;  // an empty 18-point strip over the 20-point ruler
constexpr int kGutterWidth = 40;
constexpr double kShortestTracksHeight = 64;

QString dockText(const char *text) { return QCoreApplication::translate("StudioTimelineDock", text); }

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(color.alphaF() * alpha);
  return color;
}

// The ruler's major step: the first whose marks lie at least 72 points apart.
double majorStep(double pointsPerSecond) {
  for (double step : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1800.0})
    if (step * pointsPerSecond >= 72) return step;
  return 1800;
}

QFont timecodeFont(qreal size, QFont::Weight weight) {
  if (BrandFonts::isLoaded()) return BrandFonts::monospaced(size, weight);
  QFont font = Font::system(size, weight);
  font.setStyleHint(QFont::Monospace);
  return font;
}

}  // namespace

// The transport's timecode: the time shown, then " / " and the duration in a
// quieter colour. Painted in place: a new time repaints the text and never
// lays the control row out again; only a longer duration widens it.
class StudioTimelineDock::Timecode final : public QWidget {
public:
  explicit Timecode(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StudioTimelineTimecode"));
    AppearanceScope::repaintOnChange(this);
    setFont(timecodeFont(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

  [[nodiscard]] QString text() const { return m_time + QStringLiteral(" / ") + m_duration; }

  void setTimes(const QString &time, const QString &duration) {
    if (time == m_time && duration == m_duration) return;
    const bool wider = duration.size() != m_duration.size();
    m_time = time;
    m_duration = duration;
    if (wider) updateGeometry();
    update();
  }

  [[nodiscard]] QSize sizeHint() const override {
    // Digits are monospaced: the widest time is as long as the duration.
    const QFontMetricsF metrics(font());
    const QString widest = m_duration + QStringLiteral(" / ") + m_duration;
    return QSize(int(std::ceil(metrics.horizontalAdvance(widest))) + 2, int(std::ceil(metrics.height())));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const bool isDark = AppearanceScope::isDark(this);
    const QFontMetricsF metrics(font());
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.setPen(Palette::label().resolve(isDark));
    painter.drawText(QPointF(0, baseline), m_time);
    painter.setPen(Palette::secondaryLabel().resolve(isDark));
    painter.drawText(QPointF(metrics.horizontalAdvance(m_time), baseline), QStringLiteral(" / ") + m_duration);
  }

private:
  QString m_time;
  QString m_duration;
};

// The ruler under an empty strip; a press or drag anywhere on it scrubs.
class StudioTimelineDock::Ruler final : public QWidget {
public:
  explicit Ruler(StudioTimelineDock &dock) : QWidget(&dock), m_dock(dock) { setObjectName(QStringLiteral("StudioTimelineRuler")); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const bool isDark = AppearanceScope::isDark(this);
    const QRectF ruler(0, 18, width(), height() - 18);
    painter.fillRect(QRectF(0, ruler.bottom() - 1, width(), 1), Palette::hairline().resolve(isDark));
    const StudioTimelineScale scale = m_dock.scale();
    const double p = scale.pointsPerSecond();
    if (!(scale.duration > 0.2) || !(p > 0) || width() <= 60) return;
    const double major = majorStep(p);
    const bool fives = major >= 1 && std::fmod(major, 5) == 0;
    const double minor = major / (fives ? 5 : 4);
    const double scrollX = m_dock.m_view.scrollX();
    const double start = std::max(scrollX / p, 0.0);
    const double end = std::min((width() + scrollX) / p, scale.duration);
    const QColor minorColor = withAlpha(Palette::label().resolve(isDark), 0.14);
    for (auto k = qint64(std::max(std::floor(start / minor), 0.0)); double(k) * minor <= end; ++k)
      painter.fillRect(QRectF(double(k) * minor * p - scrollX - 0.5, ruler.bottom() - 6, 1, 5), minorColor);
    painter.setFont(timecodeFont(10, QFont::Normal));
    const QColor labelColor = Palette::tertiaryLabel().resolve(isDark);
    const QColor tickColor = Palette::hairline().resolve(isDark);
    for (auto k = qint64(std::max(std::floor(start / major), 0.0)); double(k) <= std::ceil(end / major); ++k) {
      const double time = double(k) * major;
      if (time > scale.duration) break;
      const double x = time * p - scrollX;
      painter.fillRect(QRectF(x - 0.5, ruler.top(), 1, ruler.height()), tickColor);
      const QString label = major < 1 ? studioPreciseTimecode(time) : studioTimecode(time);
      const double labelWidth = painter.fontMetrics().horizontalAdvance(label);
      if (x + 5 + labelWidth > width()) continue;
      painter.setPen(labelColor);
      painter.drawText(QPointF(x + 5, ruler.top() + 2 + painter.fontMetrics().ascent()), label);
    }
  }

  void mousePressEvent(QMouseEvent *event) override { scrub(event->position().x()); }
  void mouseMoveEvent(QMouseEvent *event) override {
    if (event->buttons() & Qt::LeftButton) scrub(event->position().x());
  }
  void mouseReleaseEvent(QMouseEvent *) override { m_dock.setScrubbing(false); }

private:
  void scrub(double x) {
    if (!m_dock.m_isScrubbing) {
      m_dock.setScrubbing(true);
      m_dock.m_model.pause();
    }
    m_dock.m_model.seek(m_dock.timeAtViewportX(x));
  }

  StudioTimelineDock &m_dock;
};

// The tracks area: the lane grounds with their hints, and the lanes scrolled
// inside it in both directions.
class StudioTimelineDock::Viewport final : public QWidget {
public:
  explicit Viewport(StudioTimelineDock &dock) : QWidget(&dock), m_dock(dock) {
    setObjectName(QStringLiteral("StudioTimelineLanes"));
    setAcceptDrops(false);
  }

protected:
  void paintEvent(QPaintEvent *event) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool isDark = AppearanceScope::isDark(this);
    double y = -m_dock.m_scrollY;
    for (StudioTrack track : m_dock.tracks()) {
      const double h = StudioTracks::height(track);
      const QRectF ground(0, y, width(), h);
      if (ground.intersects(event->rect())) {
        painter.fillPath(Drawing::continuousRoundedRect(ground.adjusted(0, 0, -0.5, 0), 7),
                         withAlpha(Palette::label().resolve(isDark), 0.035));
        const auto &drop = m_dock.m_mediaDrop;
        const bool dropsHere = drop && drop->tracks.count(track);
        // A drop's hint shows at once; an empty lane's fades with the change that emptied or filled it.
        const auto shown = m_dock.m_hints.find(track);
        const double presence = dropsHere ? 1.0 : m_dock.hintPresence(track);
        const auto hint = dropsHere ? StudioTimelineDock::dropHint(track)
                          : shown != m_dock.m_hints.end() && !shown->second.text.isEmpty()
                              ? std::optional(shown->second.text)
                              : std::nullopt;
        if (hint && presence > 0.001) {
          painter.save();
          painter.setOpacity(std::min(1.0, presence));
          painter.setFont(Font::system(11));
          painter.setPen(dropsHere ? Palette::highlight().resolve(isDark) : Palette::tertiaryLabel().resolve(isDark));
          painter.drawText(ground.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, *hint);
          painter.restore();
        }
        if (dropsHere) {
          const double x = m_dock.scale().x(drop->time) - m_dock.m_view.scrollX();
          painter.fillRect(QRectF(x - 1, ground.top() + 3, 2, ground.height() - 6), Palette::highlight().resolve(isDark));
        }
      }
      y += h + 4;
    }
  }

  void wheelEvent(QWheelEvent *event) override {
    const QPointF delta = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
      const double factor = std::pow(1.0015, delta.y());
      m_dock.applyZoom(factor, m_dock.timeAtViewportX(event->position().x()));
    } else if (std::abs(delta.x()) > std::abs(delta.y()) || (event->modifiers() & Qt::ShiftModifier)) {
      const double amount = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
      m_dock.scrollTo(m_dock.m_view.scrollX() - amount / 2);
    } else {
      m_dock.setScrollY(m_dock.m_scrollY - delta.y() / 4);
    }
    event->accept();
  }

private:
  StudioTimelineDock &m_dock;
};

// The playhead pin and the skim line over the ruler and the lanes; it takes no
// clicks (its handle does). While the playhead is active (its handle hovered
// or dragged, or any scrub of the dock) the pin grows and shows the time.
class StudioTimelineDock::Playhead final : public QWidget {
public:
  explicit Playhead(StudioTimelineDock &dock) : QWidget(&dock), m_dock(dock), m_growth(0.0) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("StudioTimelinePlayhead"));
    QObject::connect(&m_growth, &SpringAnimator::valueChanged, this, [this] { moved(); });
  }

  [[nodiscard]] double playheadX() const {
    return m_dock.scale().x(m_dock.m_model.currentTime()) - m_dock.m_view.scrollX() + kGutterWidth;
  }
  [[nodiscard]] bool isActive() const { return m_hovering || m_dragging || m_dock.m_isScrubbing; }
  [[nodiscard]] StudioPlayheadPin pin() const {
    return StudioPlayheadPin::place(playheadX(), kGutterWidth, width(), m_growth.value());
  }
  // What the pin covers, with room for its shadow and the antialiased edge.
  [[nodiscard]] QRect pinRect(const StudioPlayheadPin &pin) const {
    const QRectF frame = pin.frame(height());
    const double left = std::min(frame.left(), pin.x - 1);
    const double right = std::max(frame.right(), pin.x + 1);
    return QRectF(left - 3, 0, right - left + 6, height()).toAlignedRect();
  }
  [[nodiscard]] static QRect skimRect(double x, int height) { return QRect(int(std::floor(x - 2)), 0, 5, height); }

  void setPointerOver(bool value) {
    if (value == m_hovering) return;
    m_hovering = value;
    activeChanged();
  }
  void setDragging(bool value) {
    if (value == m_dragging) return;
    m_dragging = value;
    activeChanged();
    moved();
  }
  [[nodiscard]] bool isDragging() const { return m_dragging; }
  void activeChanged() {
    const double target = isActive() ? 1.0 : 0.0;
    if (target != m_growth.target()) m_growth.animateTo(target, Animation::morphQuick());
    moved();
  }

  // Repaints the old and the new place of what moved, nothing else.
  void moved() {
    const StudioPlayheadPin now = pin();
    const QRect pinArea = pinRect(now);
    if (pinArea != m_paintedPin) {
      update(m_paintedPin);
      update(pinArea);
    } else if (isActive() && now.x != m_paintedX) {
      update(pinArea);  // the time in the head changed
    }
    const std::optional<double> skim = shownSkim();
    if (skim != m_paintedSkim) {
      if (m_paintedSkim) update(skimRect(*m_paintedSkim, height()));
      if (skim) update(skimRect(*skim, height()));
    }
    Q_EMIT m_dock.playheadPlaced();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool isDark = AppearanceScope::isDark(this);
    m_paintedSkim = shownSkim();
    if (m_paintedSkim)
      painter.fillRect(QRectF(*m_paintedSkim - 0.5, 18, 1, std::max(0, height() - 18)),
                       withAlpha(Palette::label().resolve(isDark), 0.32));
    const StudioPlayheadPin now = pin();
    m_paintedPin = pinRect(now);
    m_paintedX = now.x;
    if (!now.isVisible) return;
    const QRectF frame = now.frame(height());
    const QPainterPath outline = StudioPlayheadPin::path(frame, now.headHeight, now.x - now.pinX);
    painter.fillPath(outline.translated(0, 0.5), QColor::fromRgbF(0, 0, 0, 0.14f));
    painter.fillPath(outline.translated(0, 1), QColor::fromRgbF(0, 0, 0, 0.08f));
    painter.fillPath(outline, Palette::highlight().resolve(isDark));
    // The time comes into the grown head and goes as it shrinks, out of and into a blur.
    const double shown = std::min(1.0, (m_growth.value() - 0.5) * 2);
    if (shown > 0) {
      const QRectF head(frame.left(), frame.top(), frame.width(), now.headHeight);
      const QString time = studioPreciseTimecode(m_dock.m_model.currentTime());
      MotionTransition::blurReplace().paint(painter, head, shown, [&](QPainter &text) {
        // Fixed-width digits keep the text still while the time runs.
        text.setFont(timecodeFont(10, QFont::DemiBold));
        text.setPen(Qt::white);
        text.drawText(head, Qt::AlignCenter, time);
      });
    }
  }

private:
  [[nodiscard]] std::optional<double> shownSkim() const {
    if (m_dock.m_model.isPlaying() || m_dock.m_isScrubbing || m_dragging || !m_dock.m_skimX) return std::nullopt;
    return *m_dock.m_skimX + kGutterWidth;
  }

  StudioTimelineDock &m_dock;
  SpringAnimator m_growth;
  bool m_hovering = false;
  bool m_dragging = false;
  double m_paintedX = -100;
  QRect m_paintedPin;
  std::optional<double> m_paintedSkim;
};

// The playhead's grip over the ruler's top strip: hovering it enlarges the
// pin, dragging it scrubs. It follows the pin and hides with it.
class StudioTimelineDock::PlayheadHandle final : public QWidget {
public:
  PlayheadHandle(StudioTimelineDock &dock, Playhead &playhead) : QWidget(&dock), m_dock(dock), m_playhead(playhead) {
    setObjectName(QStringLiteral("StudioTimelinePlayheadHandle"));
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_NoSystemBackground);
  }

  void place() {
    const StudioPlayheadPin pin = m_playhead.pin();
    const int w = m_playhead.isActive() ? 56 : 28;
    const QPoint centre = m_playhead.mapTo(&m_dock, QPointF(pin.pinX, 9).toPoint());
    setGeometry(centre.x() - w / 2, centre.y() - 11, w, 22);
    setVisible(pin.isVisible);
  }

protected:
  void enterEvent(QEnterEvent *) override { m_playhead.setPointerOver(true); }
  void leaveEvent(QEvent *) override { m_playhead.setPointerOver(false); }
  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton) scrub(event->globalPosition());
  }
  void mouseMoveEvent(QMouseEvent *event) override {
    if (event->buttons() & Qt::LeftButton) scrub(event->globalPosition());
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton) m_playhead.setDragging(false);
  }

private:
  void scrub(QPointF global) {
    m_playhead.setDragging(true);
    const double x = m_playhead.mapFromGlobal(global).x() - kGutterWidth;
    m_dock.m_model.pause();
    m_dock.m_model.seek(m_dock.timeAtViewportX(x));
  }

  StudioTimelineDock &m_dock;
  Playhead &m_playhead;
};

// One icon per track beside the lanes, scrolled with them.
class StudioTimelineDock::Gutter final : public QWidget {
public:
  explicit Gutter(StudioTimelineDock &dock) : QWidget(&dock), m_dock(dock) {}

  [[nodiscard]] std::optional<StudioTrack> trackAt(double y) const {
    double top = kRulerStripHeight + 4 - m_dock.m_scrollY;
    for (StudioTrack track : m_dock.tracks()) {
      const double h = StudioTracks::height(track);
      if (y >= top && y < top + h) return track;
      top += h + 4;
    }
    return std::nullopt;
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool isDark = AppearanceScope::isDark(this);
    painter.fillRect(QRectF(width() - 1, 0, 1, height()), Palette::hairline().resolve(isDark));
    const double areaTop = kRulerStripHeight + 4;
    painter.setClipRect(QRectF(0, areaTop, width(), m_dock.tracksHeight()));
    double top = areaTop - m_dock.m_scrollY;
    for (StudioTrack track : m_dock.tracks()) {
      const double h = StudioTracks::height(track);
      SymbolImage::paint(painter, StudioTracks::gutterSymbol(track), QPointF(width() / 2.0, top + h / 2), 11.5,
                         Palette::secondaryLabel().resolve(isDark));
      top += h + 4;
    }
  }

  bool event(QEvent *event) override {
    if (event->type() == QEvent::ToolTip) {
      auto *help = static_cast<QHelpEvent *>(event);
      if (const auto track = trackAt(help->pos().y())) setToolTip(StudioTracks::title(*track));
    }
    return QWidget::event(event);
  }

private:
  StudioTimelineDock &m_dock;
};

// The strip along the dock's top edge that sets the tracks height.
class StudioTimelineDock::ResizeHandle final : public QWidget {
public:
  explicit ResizeHandle(StudioTimelineDock &dock) : QWidget(&dock), m_dock(dock) {
    setCursor(Qt::SizeVerCursor);
    setToolTip(dockText("Drag to resize the timeline. Double-click to show every track."));
  }

protected:
  void mousePressEvent(QMouseEvent *event) override { m_start = event->globalPosition().y(); }
  void mouseMoveEvent(QMouseEvent *event) override {
    if (!m_start) return;
    const double translation = event->globalPosition().y() - *m_start;
    if (!m_dock.m_resizeBase && std::abs(translation) < 1) return;
    if (!m_dock.m_resizeBase) m_dock.m_resizeBase = m_dock.tracksHeight();
    m_dock.resizeTracks(*m_dock.m_resizeBase - translation);
  }
  void mouseReleaseEvent(QMouseEvent *) override {
    m_start.reset();
    m_dock.m_resizeBase.reset();
  }
  void mouseDoubleClickEvent(QMouseEvent *) override { m_dock.m_defaults.setDouble(kTracksHeightKey, 0); }

private:
  StudioTimelineDock &m_dock;
  std::optional<double> m_start;
};

StudioTimelineDock::StudioTimelineDock(RecordingStudioModel &model, UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_model(model), m_defaults(defaults) {
  setObjectName(QStringLiteral("StudioTimelineDock"));
  // Its paint covers it whole: the window's ground is not filled under it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  buildControls();
  m_gutter = new Gutter(*this);
  m_ruler = new Ruler(*this);
  m_viewport = new Viewport(*this);
  m_content = new QWidget(m_viewport);
  m_content->setObjectName(QStringLiteral("StudioTimelineLaneContent"));
  m_lanes[StudioTrack::text] = new StudioTimelineLane(model, StudioLaneSources::texts(model, m_motion), m_motion, m_content);
  m_lanes[StudioTrack::overlay] = new StudioTimelineLane(model, StudioLaneSources::overlays(model, m_motion), m_motion, m_content);
  m_lanes[StudioTrack::zooms] = new StudioTimelineLane(model, StudioLaneSources::zooms(model, m_motion), m_motion, m_content);
  m_lanes[StudioTrack::layouts] = new StudioTimelineLane(model, StudioLaneSources::layouts(model, m_motion), m_motion, m_content);
  m_lanes[StudioTrack::audio] = new StudioTimelineLane(model, StudioLaneSources::audio(model, m_motion), m_motion, m_content);
  for (auto &[track, lane] : m_lanes)
    connect(lane, &StudioTimelineLane::scrubbingChanged, this, [this](bool value) { setScrubbing(value); });

  m_clips = new RecordingClipTimelineControl(m_content);
  m_clips->selectionDidChange = [this](QUuid id) { m_model.selectClip(id); };
  m_clips->playheadDidChange = [this](double time) { m_model.seek(time); };
  m_clips->hoverTimeDidChange = [this](std::optional<double> time) {
    m_model.setTimelineHoverTime(time);
    m_model.setHoverPreviewTime(time);
  };
  m_clips->splitRequested = [this](double time) { animated([&] { m_model.splitClip(time); }); };
  m_clips->deleteRequested = [this] { animated([this] { m_model.deleteSelectedClip(); }); };
  m_clips->trimDidCommit = [this](const RecordingClipSegment &segment) { m_model.trimClip(segment); };
  m_clips->zoomRequested = [this](double factor, double anchor) { applyZoom(factor, anchor); };
  m_clips->stepRequested = [this](double seconds) {
    m_model.pause();
    m_model.seek(m_model.currentTime() + seconds);
  };
  m_clips->speedRequested = [this](QUuid id, double speed) { m_model.setClipSpeed(speed, id); };
  m_clips->scrubbingDidChange = [this](bool value) {
    if (value) m_model.pause();
    setScrubbing(value);
  };
  m_clips->resetRequested = [this] {
    const auto answer = QMessageBox::question(window(), dockText("Reset all clip edits?"),
                                              dockText("Cuts, trims and speed changes return to the original recording."),
                                              QMessageBox::Reset | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Reset) m_model.resetClips();
  };

  m_horizontal = new QScrollBar(Qt::Horizontal, m_viewport);
  m_horizontal->setObjectName(QStringLiteral("StudioTimelineScroll"));
  connect(m_horizontal, &QScrollBar::valueChanged, this, [this](int value) { scrollTo(value); });
  m_playhead = new Playhead(*this);
  m_playheadHandle = new PlayheadHandle(*this, *m_playhead);
  connect(this, &StudioTimelineDock::playheadPlaced, m_playheadHandle, [this] { m_playheadHandle->place(); });
  m_resizeHandle = new ResizeHandle(*this);

  for (QWidget *watched : {static_cast<QWidget *>(m_ruler), static_cast<QWidget *>(m_viewport), m_content,
                           static_cast<QWidget *>(m_clips)})
    watched->installEventFilter(this);
  for (auto &[track, lane] : m_lanes) lane->installEventFilter(this);
  for (QWidget *watched : {static_cast<QWidget *>(m_ruler), static_cast<QWidget *>(m_viewport), m_content})
    watched->setMouseTracking(true);

  const auto lanesChanged = [this] { refreshLanes(); };
  for (auto signal : {&RecordingStudioModel::zoomCuesChanged, &RecordingStudioModel::cameraLayoutCuesChanged,
                      &RecordingStudioModel::textOverlaysChanged, &RecordingStudioModel::redactionsChanged,
                      &RecordingStudioModel::imageOverlaysChanged, &RecordingStudioModel::audioClipsChanged,
                      &RecordingStudioModel::audioPeaksChanged, &RecordingStudioModel::selectedCueIDChanged,
                      &RecordingStudioModel::selectedLayoutCueIDChanged, &RecordingStudioModel::selectedTextIDChanged,
                      &RecordingStudioModel::selectedRedactionIDChanged, &RecordingStudioModel::selectedImageIDChanged,
                      &RecordingStudioModel::selectedAudioClipIDChanged, &RecordingStudioModel::selectedClipIDChanged,
                      &RecordingStudioModel::clipTimelineChanged, &RecordingStudioModel::zoomEnabledChanged,
                      &RecordingStudioModel::recordedPressTimesChanged, &RecordingStudioModel::undoRevisionChanged})
    connect(&m_model, signal, this, lanesChanged);
  connect(&m_model, &RecordingStudioModel::durationChanged, this, [this] {
    m_view.clampZoom(m_model.duration());
    layoutLanes();
    refreshLanes();
  });
  connect(&m_model, &RecordingStudioModel::hasCameraVideoChanged, this, [this] { layoutParts(); });
  connect(&m_model, &RecordingStudioModel::currentTimeChanged, this, [this] { playheadMoved(); });
  connect(&m_model, &RecordingStudioModel::isPlayingChanged, this, [this] {
    refreshTransport();
    m_playhead->moved();
  });
  connect(&m_model, &RecordingStudioModel::hoverPreviewTimeChanged, this, [this] { refreshTransport(); });
  connect(&m_model, &RecordingStudioModel::isLoadedChanged, this, [this] {
    refreshControls();
    refreshLanes();
  });
  connect(&m_model, &RecordingStudioModel::mediaImportErrorChanged, this, &StudioTimelineDock::showImportError);
  setAcceptDrops(true);
  connect(&m_defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
    if (key == kTracksHeightKey) layoutParts();
  });
  layoutParts();
  refreshControls();
  refreshLanes();
}

StudioTimelineDock::~StudioTimelineDock() = default;

StudioTimelineScale StudioTimelineDock::scale() const { return m_view.scale(m_model.duration()); }

std::vector<StudioTrack> StudioTimelineDock::tracks() const { return StudioTracks::visible(m_model.hasCameraVideo()); }

double StudioTimelineDock::fullTracksHeight() const { return StudioTracks::fullHeight(tracks()); }

double StudioTimelineDock::tracksHeight() const {
  return StudioTracks::tracksHeight(m_defaults.doubleValue(kTracksHeightKey), fullTracksHeight());
}

StudioTimelineLane *StudioTimelineDock::lane(StudioTrack track) const {
  auto it = m_lanes.find(track);
  return it == m_lanes.end() ? nullptr : it->second;
}

QWidget *StudioTimelineDock::lanesViewport() const { return m_viewport; }
QWidget *StudioTimelineDock::ruler() const { return m_ruler; }
QWidget *StudioTimelineDock::resizeHandle() const { return m_resizeHandle; }
QWidget *StudioTimelineDock::playheadHandle() const { return m_playheadHandle; }
bool StudioTimelineDock::isPlayheadActive() const { return m_playhead->isActive(); }
QRectF StudioTimelineDock::playheadPinFrame() const {
  const StudioPlayheadPin pin = m_playhead->pin();
  return pin.frame(m_playhead->height()).translated(m_playhead->pos());
}

GlassIconButton *StudioTimelineDock::button(const QString &name) const {
  auto it = m_buttons.find(name);
  return it == m_buttons.end() ? nullptr : qobject_cast<GlassIconButton *>(it->second.data());
}

QString StudioTimelineDock::timecodeText() const { return m_timecode->text(); }

bool StudioTimelineDock::canDeleteSelection() const {
  return m_model.selectedCueID() || m_model.selectedLayoutCueID() || m_model.selectedTextID() ||
         m_model.selectedRedactionID() || m_model.selectedImageID() || m_model.selectedAudioClipID() ||
         m_model.canDeleteSelectedClip();
}

std::optional<QString> StudioTimelineDock::hint(StudioTrack track) const {
  switch (track) {
  case StudioTrack::text:
    if (m_model.textOverlays().empty()) return dockText("Drag across to add text");
    break;
  case StudioTrack::overlay:
    if (m_model.redactions().empty() && m_model.imageOverlays().empty())
      return dockText("Add images and GIFs, or pixelate part of the picture, with +");
    break;
  case StudioTrack::clips: break;
  case StudioTrack::zooms:
    if (m_model.zoomEnabled() && m_model.zoomTimelineBlocks().empty()) return dockText("Drag across to add a zoom");
    break;
  case StudioTrack::layouts:
    if (m_model.cameraLayoutCues().empty()) return dockText("Drag across to change the camera layout");
    break;
  case StudioTrack::audio:
    if (m_model.audioClips().empty()) return dockText("Drop music or sound here, or add it with +");
    break;
  }
  return std::nullopt;
}

double StudioTimelineDock::hintPresence(StudioTrack track) const {
  const auto shown = m_hints.find(track);
  if (shown == m_hints.end() || !shown->second.presence) return hint(track) ? 1.0 : 0.0;
  return std::clamp(shown->second.presence->value(), 0.0, 1.0);
}

QRect StudioTimelineDock::hintRect(StudioTrack track, const QString &text) const {
  const auto top = StudioTracks::top(tracks(), track);
  if (!top || text.isEmpty()) return {};
  const double width = QFontMetricsF(Font::system(11)).horizontalAdvance(text);
  return QRectF(10, *top - m_scrollY, std::min(width + 2, std::max(0.0, m_viewport->width() - 20.0)),
                StudioTracks::height(track))
      .adjusted(-1, 0, 1, 0)
      .toAlignedRect();
}

void StudioTimelineDock::followHints() {
  // Off screen, or for a change of no action, a hint comes or goes at once.
  const bool moves = m_motion.current().has_value() && isVisible();
  for (StudioTrack track : tracks()) {
    const std::optional<QString> wanted = hint(track);
    ShownHint &shown = m_hints[track];
    if (!shown.presence) {
      shown.presence = new SpringAnimator(wanted ? 1.0 : 0.0, this);
      shown.text = wanted.value_or(QString());
      connect(shown.presence, &SpringAnimator::valueChanged, this,
              [this, track] { m_viewport->update(hintRect(track, m_hints[track].text)); });
      continue;
    }
    if (wanted && *wanted != shown.text) {
      m_viewport->update(hintRect(track, shown.text));
      shown.text = *wanted;
      m_viewport->update(hintRect(track, shown.text));
    }
    const double target = wanted ? 1.0 : 0.0;
    if (shown.presence->target() == target) continue;
    if (moves)
      shown.presence->animateTo(target, Animation::morph());
    else
      shown.presence->jumpTo(target);
    m_viewport->update(hintRect(track, shown.text));
  }
}

void StudioTimelineDock::animated(const std::function<void()> &change) { m_motion.run(Animation::morph(), change); }

void StudioTimelineDock::deleteSelection() {
  animated([this] {
    if (const auto id = m_model.selectedTextID()) return m_model.removeText(*id);
    if (const auto id = m_model.selectedImageID()) return m_model.removeImage(*id);
    if (const auto id = m_model.selectedAudioClipID()) return m_model.removeAudioClip(*id);
    if (const auto id = m_model.selectedRedactionID()) return m_model.removeRedaction(*id);
    if (const auto id = m_model.selectedCueID()) return m_model.removeZoomCue(*id);
    if (const auto id = m_model.selectedLayoutCueID()) return m_model.removeLayoutCue(*id);
    if (m_model.selectedClipID()) m_model.deleteSelectedClip();
  });
}

double StudioTimelineDock::timeAtViewportX(double x) const { return scale().time(x + m_view.scrollX()); }

double StudioTimelineDock::buttonZoomAnchor() const {
  const StudioTimelineScale current = scale();
  const double w = m_view.viewportWidth();
  const double t = m_model.currentTime();
  const double x = current.x(t);
  if (m_view.scrollX() <= x && x <= m_view.scrollX() + w) return t;
  if (!(current.duration > 0) || !(current.pointsPerSecond() > 0)) return 0;
  return std::clamp((m_view.scrollX() + w * 0.5) / current.pointsPerSecond(), 0.0, current.duration);
}

void StudioTimelineDock::applyZoom(double factor, std::optional<double> anchorTime) {
  const double d = m_model.duration();
  if (!(d > 0) || !std::isfinite(factor) || !(factor > 0)) return;
  const StudioTimelineScale before = scale();
  const double p = before.pointsPerSecond();
  const double anchor =
      std::clamp(anchorTime.value_or(p > 0 ? (m_view.scrollX() + m_view.viewportWidth() * 0.5) / p : 0.0), 0.0, d);
  const double offset = before.x(anchor) - m_view.scrollX();
  if (!m_view.setZoom(factor * m_view.zoom(), d)) return;
  // The filmstrip keeps its level while the zoom moves and settles after it.
  m_model.timelineThumbnails().deferSampling(0.22);
  m_view.scroll(scale().x(anchor) - offset, scale());
  layoutLanes();
}

void StudioTimelineDock::fitTimeline() {
  if (m_view.zoom() <= 1) return;
  m_view.setZoom(1, m_model.duration());
  m_view.scroll(0, scale());
  layoutLanes();
}

void StudioTimelineDock::resizeTracks(double height) {
  const double full = fullTracksHeight();
  const double h = std::clamp(height, kShortestTracksHeight, std::max(full, kShortestTracksHeight));
  m_defaults.setDouble(kTracksHeightKey, h >= full - 0.5 ? 0.0 : h);
  keepClipsInView(h);
  layoutParts();
}

void StudioTimelineDock::keepClipsInView(double height) {
  const double clipsTop = StudioTracks::top(tracks(), StudioTrack::clips).value_or(0);
  if (m_scrollY > clipsTop)
    setScrollY(clipsTop);
  else if (clipsTop + 52 > m_scrollY + height)
    setScrollY(clipsTop + 52 - height);
}

void StudioTimelineDock::setAddOpen(bool open) {
  if (open == m_isAddOpen) return;
  m_isAddOpen = open;
  refreshControls();
}

void StudioTimelineDock::setSkimX(std::optional<double> x) {
  if (x == m_skimX) return;
  m_skimX = x;
  const std::optional<double> time = x ? std::optional(timeAtViewportX(*x)) : std::nullopt;
  m_model.setTimelineHoverTime(time);
  m_model.setHoverPreviewTime(time);
  m_playhead->moved();
}

void StudioTimelineDock::setScrubbing(bool value) {
  if (value == m_isScrubbing) return;
  m_isScrubbing = value;
  m_playhead->activeChanged();
}

void StudioTimelineDock::scrollTo(double contentX) {
  const double before = m_view.scrollX();
  m_view.scroll(contentX, scale());
  if (before != m_view.scrollX()) layoutLanes();
}

void StudioTimelineDock::setScrollY(double y) {
  const double limit = std::max(0.0, fullTracksHeight() - tracksHeight());
  const double next = std::clamp(y, 0.0, limit);
  if (std::abs(next - m_scrollY) <= 0.01) return;
  m_scrollY = next;
  layoutLanes();
  m_gutter->update();
}

void StudioTimelineDock::playheadMoved() {
  if (m_view.followPlayhead(m_model.currentTime(), m_model.duration(), m_model.isPlaying())) layoutLanes();
  m_playhead->moved();
  refreshTransport();
}

void StudioTimelineDock::buildControls() {
  m_controlRow = new QWidget(this);
  auto makeButton = [this](const QString &name, const QString &symbol, const QString &help, qreal size, qreal symbolSize,
                           std::function<void()> action, QWidget *parent) {
    auto *button = new GlassIconButton(symbol, help, size, symbolSize, false, std::nullopt, std::move(action), parent);
    button->setObjectName(QStringLiteral("StudioTimeline.") + name);
    button->setFocusPolicy(Qt::NoFocus);
    m_buttons[name] = button;
    return button;
  };

  m_editCluster = new StudioGlideRow(StudioGlideRow::Edge::leading, 8, m_controlRow);
  m_editCluster->setObjectName(QStringLiteral("StudioTimelineEditControls"));
  StudioGlideRow *edit = m_editCluster;
  edit->addControl(makeButton(QStringLiteral("split"), QStringLiteral("scissors"), dockText("Split at Playhead (Ctrl+B)"), 30,
                              12, [this] { animated([this] { m_model.splitClip(m_model.currentTime()); }); }, m_editCluster));
  edit->addControl(makeButton(QStringLiteral("add"), QStringLiteral("plus"), dockText("Add Text, Pixelate or Media"), 30, 12,
                              [this] { animated([this] { setAddOpen(!m_isAddOpen); }); }, m_editCluster));
  auto addTool = [&](const QString &name, const QString &title, const QString &symbol, const QString &help,
                     std::function<void()> action) {
    auto run = [this, action] {
      m_model.pause();
      animated([&] {
        setAddOpen(false);
        action();
      });
    };
    auto *capsule = new GlassCapsuleButton(title, symbol, 30, false, std::nullopt, run, m_editCluster);
    capsule->setObjectName(QStringLiteral("StudioTimeline.") + name);
    capsule->setToolTip(help);
    capsule->setFocusPolicy(Qt::NoFocus);
    auto *icon = makeButton(name + QStringLiteral(".icon"), symbol, help, 30, 12, run, m_editCluster);
    m_buttons[name] = capsule;
    m_addTools.push_back(capsule);
    m_addTools.push_back(icon);
    edit->addControl(capsule);
    edit->addControl(icon);
  };
  addTool(QStringLiteral("text"), dockText("Text"), QStringLiteral("textformat"), dockText("Add Text at Playhead"),
          [this] { m_model.addText(m_model.currentTime()); });
  addTool(QStringLiteral("pixelate"), dockText("Pixelate"), QStringLiteral("squareshape.split.3x3"),
          dockText("Pixelate Part of the Picture"),
          [this] { m_model.addRedaction(m_model.currentTime(), RecordingRedaction::Style::pixelate); });
  addTool(QStringLiteral("media"), dockText("Media"), QStringLiteral("photo.badge.plus"),
          dockText("Add Images, GIFs or Audio at Playhead"), [this] {
            const double at = m_model.currentTime();
            const QList<QUrl> files = QFileDialog::getOpenFileUrls(
                window(), dockText("Images and GIFs go over the video; audio plays under it."), QUrl(),
                dockText("Images and audio (*.png *.jpg *.jpeg *.gif *.heic *.webp *.tiff *.bmp *.mp3 *.m4a *.aac *.wav "
                         "*.aiff *.aif *.flac *.ogg *.caf)"));
            if (!files.isEmpty()) m_model.importMedia(files, at);
          });
  auto *deleteButton = makeButton(QStringLiteral("delete"), QStringLiteral("trash"), dockText("Delete Selection (Del)"), 30,
                                  12, [this] { deleteSelection(); }, m_editCluster);
  edit->addControl(deleteButton);
  edit->addControl(makeButton(QStringLiteral("undo"), QStringLiteral("arrow.uturn.backward"), dockText("Undo (Ctrl+Z)"), 30,
                              12, [this] { m_model.undo(); }, m_editCluster),
                   6);
  edit->addControl(makeButton(QStringLiteral("redo"), QStringLiteral("arrow.uturn.forward"), dockText("Redo (Shift+Ctrl+Z)"),
                              30, 12, [this] { m_model.redo(); }, m_editCluster));

  m_transport = new QWidget(m_controlRow);
  auto *transport = new QHBoxLayout(m_transport);
  transport->setContentsMargins(0, 0, 0, 0);
  transport->setSpacing(14);
  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addWidget(makeButton(QStringLiteral("back"), QStringLiteral("backward.end.fill"), dockText("Back to Start"), 30,
                                12, [this] {
                                  m_model.pause();
                                  m_model.seek(0);
                                }, m_transport));
  auto *play = makeButton(QStringLiteral("play"), QStringLiteral("play.fill"), dockText("Play (Space)"), 42, 15,
                          [this] { m_model.isPlaying() ? m_model.pause() : m_model.play(); }, m_transport);
  play->setOn(true);
  buttons->addWidget(play);
  buttons->addWidget(makeButton(QStringLiteral("end"), QStringLiteral("forward.end.fill"), dockText("Skip to End"), 30, 12,
                                [this] {
                                  m_model.pause();
                                  m_model.seek(m_model.duration());
                                }, m_transport));
  transport->addLayout(buttons);
  m_timecode = new Timecode(m_transport);
  transport->addWidget(m_timecode);

  m_zoomCluster = new StudioGlideRow(StudioGlideRow::Edge::trailing, 8, m_controlRow);
  m_zoomCluster->setObjectName(QStringLiteral("StudioTimelineZoomControls"));
  StudioGlideRow *zoom = m_zoomCluster;
  m_fit = new GlassCapsuleButton(QStringLiteral("1.0×"), QStringLiteral("arrow.left.and.right"), 30, false, std::nullopt,
                                 [this] { fitTimeline(); }, m_zoomCluster);
  m_fit->setObjectName(QStringLiteral("StudioTimeline.fit"));
  m_fit->setToolTip(dockText("Fit Timeline (Ctrl+0)"));
  m_fit->setFocusPolicy(Qt::NoFocus);
  zoom->addControl(m_fit);
  zoom->addControl(makeButton(QStringLiteral("zoomOut"), QStringLiteral("minus.magnifyingglass"), dockText("Zoom Out (Ctrl+-)"),
                              30, 12, [this] { applyZoom(0.625, buttonZoomAnchor()); }, m_zoomCluster));
  zoom->addControl(makeButton(QStringLiteral("zoomIn"), QStringLiteral("plus.magnifyingglass"), dockText("Zoom In (Ctrl+=)"),
                              30, 12, [this] { applyZoom(1.6, buttonZoomAnchor()); }, m_zoomCluster));
  for (StudioGlideRow *row : {m_editCluster, m_zoomCluster})
    connect(row, &StudioGlideRow::moved, this, [this] { placeClusters(); });
}

void StudioTimelineDock::refreshControls() {
  const bool loaded = m_model.isLoaded();
  auto enable = [this](const QString &name, bool enabled) {
    if (QWidget *widget = m_buttons[name]) widget->setEnabled(enabled);
  };
  enable(QStringLiteral("split"), loaded);
  enable(QStringLiteral("add"), loaded);
  enable(QStringLiteral("undo"), m_model.editUndoManager().canUndo());
  enable(QStringLiteral("redo"), m_model.editUndoManager().canRedo());
  for (const char *name : {"back", "play", "end"}) enable(QString::fromLatin1(name), loaded);
  const bool hasProject = m_model.session().has_value();
  enable(QStringLiteral("media"), hasProject && loaded);
  enable(QStringLiteral("media.icon"), hasProject && loaded);
  const QString mediaHelp = hasProject ? dockText("Add Images, GIFs or Audio at Playhead")
                                       : dockText("Save this recording as a project to add images and audio");
  m_buttons[QStringLiteral("media")]->setToolTip(mediaHelp);
  if (auto *icon = button(QStringLiteral("media.icon"))) icon->setHelp(mediaHelp);
  if (auto *add = button(QStringLiteral("add"))) {
    add->setSystemImage(m_isAddOpen ? QStringLiteral("xmark") : QStringLiteral("plus"), m_motion.current().has_value());
    add->setHelp(m_isAddOpen ? dockText("Close") : dockText("Add Text, Pixelate or Media"));
  }
  const bool titled = m_view.viewportWidth() >= 820;
  for (std::size_t i = 0; i < m_addTools.size(); ++i)
    m_addTools[i]->setVisible(m_isAddOpen && (i % 2 == 0) == titled);
  if (QWidget *del = m_buttons[QStringLiteral("delete")]) del->setVisible(canDeleteSelection());
  const bool zoomed = m_view.zoom() > 1.0001;
  m_fit->setVisible(zoomed);
  m_fit->setTitle(QString::asprintf("%.1f×", m_view.zoom()));
  enable(QStringLiteral("zoomOut"), zoomed);
  enable(QStringLiteral("zoomIn"),
         m_view.zoom() < StudioTimelineViewState::largestZoom(m_model.duration(), m_view.viewportWidth()) - 0.0001);
  refreshTransport();
  // Controls that come or go make the others glide, unless motion is reduced.
  const std::vector<bool> key = clusterKey();
  const bool glides = !m_shownClusterKey.empty() && key != m_shownClusterKey && !Motion::reduced();
  if (key != m_shownClusterKey || !glides) {
    for (StudioGlideRow *row : {m_editCluster, m_zoomCluster})
      if (glides || !row->isGliding()) row->arrange(glides ? std::optional(Animation::morph()) : std::nullopt);
  }
  m_shownClusterKey = key;
  layoutParts();
}

std::vector<bool> StudioTimelineDock::clusterKey() const {
  return {canDeleteSelection(), m_isAddOpen, m_model.editUndoManager().canUndo(), m_model.editUndoManager().canRedo(),
          m_view.zoom() > 1.0001, m_view.viewportWidth() >= 820};
}

void StudioTimelineDock::refreshTransport() {
  const bool playing = m_model.isPlaying();
  if (auto *play = button(QStringLiteral("play"))) {
    const QString symbol = playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    if (play->systemImage() != symbol) play->setSystemImage(symbol, true);
    play->setHelp(playing ? dockText("Pause (Space)") : dockText("Play (Space)"));
  }
  m_timecode->setTimes(studioTimecode(m_model.displayTime()), studioTimecode(m_model.duration()));
}

void StudioTimelineDock::refreshLanes() {
  for (auto &[track, lane] : m_lanes) lane->refresh();
  followHints();
  m_clips->update(std::nullopt, m_model.clipTimeline(), m_model.sourceDuration(), &m_model.timelineThumbnails(),
                  m_model.selectedClipID(), m_model.currentTime(), m_motion.current());
  refreshControls();
}

void StudioTimelineDock::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutParts();
}

void StudioTimelineDock::placeClusters() {
  const QSize editSize = m_editCluster->sizeHint();
  m_editCluster->setGeometry(0, (38 - editSize.height()) / 2, editSize.width(), editSize.height());
  const QSize zoomSize = m_zoomCluster->sizeHint();
  m_zoomCluster->setGeometry(m_controlRow->width() - zoomSize.width(), (38 - zoomSize.height()) / 2, zoomSize.width(),
                             zoomSize.height());
}

void StudioTimelineDock::layoutParts() {
  const int w = width();
  const double tracks = tracksHeight();
  const int total = kControlRowHeight + 1 + kRulerStripHeight + 4 + int(std::ceil(tracks));
  if (minimumHeight() != total || maximumHeight() != total) setFixedHeight(total);
  m_controlRow->setGeometry(16, 8, std::max(0, w - 32), 38);
  placeClusters();
  const QSize transportSize = m_transport->sizeHint();
  m_transport->setGeometry((m_controlRow->width() - transportSize.width()) / 2, (38 - transportSize.height()) / 2,
                           transportSize.width(), transportSize.height());
  const int top = kControlRowHeight + 1;
  m_gutter->setGeometry(0, top, kGutterWidth, kRulerStripHeight + 4 + int(std::ceil(tracks)));
  const int lanesWidth = std::max(1, w - kGutterWidth);
  m_ruler->setGeometry(kGutterWidth, top, lanesWidth, kRulerStripHeight);
  m_viewport->setGeometry(kGutterWidth, top + kRulerStripHeight + 4, lanesWidth, int(std::ceil(tracks)));
  m_playhead->setGeometry(0, top, w, kRulerStripHeight + 4 + int(std::ceil(tracks)));
  m_resizeHandle->setGeometry(0, 0, w, 4);
  m_playheadHandle->place();
  // The playhead, its handle and the resize strip lie over everything, in this order. Raised
  // again, the playhead would have all the lanes beneath it painted again.
  std::vector<QObject *> uppermost;
  for (auto it = children().crbegin(); it != children().crend() && uppermost.size() < 3; ++it)
    if ((*it)->isWidgetType()) uppermost.push_back(*it);
  if (uppermost != std::vector<QObject *>{m_resizeHandle, m_playheadHandle, m_playhead}) {
    m_playhead->raise();
    m_playheadHandle->raise();
    m_resizeHandle->raise();
  }
  if (std::abs(m_view.viewportWidth() - lanesWidth) > 0.01) {
    m_view.setViewportWidth(lanesWidth);
    m_view.clampZoom(m_model.duration());
  }
  setScrollY(m_scrollY);
  layoutLanes();
  m_gutter->update();
}

void StudioTimelineDock::layoutLanes() {
  const StudioTimelineScale current = scale();
  m_view.scroll(m_view.scrollX(), current);
  const double contentWidth = current.contentWidth();
  const std::vector<StudioTrack> shown = tracks();
  m_content->setGeometry(int(-std::round(m_view.scrollX())), int(-std::round(m_scrollY)), int(std::ceil(contentWidth)),
                         int(std::ceil(fullTracksHeight())));
  for (auto &[track, lane] : m_lanes) {
    const auto top = StudioTracks::top(shown, track);
    lane->setVisible(top.has_value());
    if (!top) continue;
    lane->setGeometry(0, int(*top), int(std::ceil(contentWidth)), int(StudioTracks::height(track)));
    lane->setScale(current, m_view.scrollX());
  }
  if (const auto clipsTop = StudioTracks::top(shown, StudioTrack::clips))
    m_clips->setGeometry(0, int(*clipsTop), int(std::ceil(contentWidth)), 52);
  const bool zoomed = current.isZoomedIn();
  m_horizontal->setVisible(zoomed);
  if (zoomed) {
    const QSignalBlocker block(m_horizontal);
    m_horizontal->setRange(0, int(std::ceil(contentWidth - current.viewportWidth)));
    m_horizontal->setPageStep(int(current.viewportWidth));
    m_horizontal->setValue(int(std::round(m_view.scrollX())));
    m_horizontal->setGeometry(0, m_viewport->height() - 8, m_viewport->width(), 8);
    m_horizontal->raise();
  }
  m_playheadHandle->place();
  // The ruler, the playhead and the lane grounds are painted again only when the view moved:
  // the edits that lay the controls out again leave them be.
  const LaidOut laidOut{current, m_view.scrollX(), m_scrollY, m_viewport->size(), shown};
  if (laidOut != m_laidOut) {
    m_laidOut = laidOut;
    m_ruler->update();
    m_playhead->update();
    m_viewport->update();
  }
  Q_EMIT viewChanged();
}

void StudioTimelineDock::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const bool isDark = AppearanceScope::isDark(this);
  painter.fillRect(rect(), Palette::editorDock().resolve(isDark));
  painter.fillRect(QRect(0, 0, width(), 1), Palette::hairline().resolve(isDark));
  painter.fillRect(QRect(0, kControlRowHeight, width(), 1), Palette::hairline().resolve(isDark));
}

bool StudioTimelineDock::eventFilter(QObject *watched, QEvent *event) {
  // Skimming follows the pointer over the ruler and every lane.
  if (event->type() == QEvent::MouseMove) {
    setSkimX(m_viewport->mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition()).x());
  } else if (event->type() == QEvent::Enter) {
    // The event says where the pointer is; asking the X server would wait on it.
    const auto *enter = dynamic_cast<const QEnterEvent *>(event);
    setSkimX(m_viewport->mapFromGlobal(enter ? enter->globalPosition() : QPointF(QCursor::pos())).x());
  } else if (event->type() == QEvent::Leave) {
    const QPoint inDock = mapFromGlobal(QCursor::pos());
    const QRect lanesArea(kGutterWidth, kControlRowHeight + 1, m_viewport->width(),
                          kRulerStripHeight + 4 + m_viewport->height());
    if (!lanesArea.contains(inDock)) setSkimX(std::nullopt);
  }
  return QWidget::eventFilter(watched, event);
}

std::optional<QString> StudioTimelineDock::dropHint(StudioTrack track) {
  switch (track) {
  case StudioTrack::overlay: return dockText("Drop to add over the video");
  case StudioTrack::audio: return dockText("Drop to add under the video");
  default: return std::nullopt;
  }
}

bool StudioTimelineDock::acceptsDrops() const { return m_model.session().has_value() && m_model.isLoaded(); }

std::optional<StudioMediaDrop> StudioTimelineDock::mediaDropFor(const QMimeData *data, double viewportX) const {
  if (!data || !data->hasUrls()) return std::nullopt;
  StudioMediaDrop drop;
  const QMimeDatabase types;
  bool anyFile = false;
  for (const QUrl &url : data->urls()) {
    if (!url.isLocalFile()) continue;
    anyFile = true;
    const QString type = types.mimeTypeForFile(url.toLocalFile(), QMimeDatabase::MatchExtension).name();
    if (type.startsWith(QLatin1String("image/"))) drop.tracks.insert(StudioTrack::overlay);
    if (type.startsWith(QLatin1String("audio/"))) drop.tracks.insert(StudioTrack::audio);
  }
  if (!anyFile) return std::nullopt;
  if (drop.tracks.empty()) drop.tracks = {StudioTrack::overlay, StudioTrack::audio};
  drop.time = timeAtViewportX(viewportX);
  return drop;
}

void StudioTimelineDock::setMediaDrop(const std::optional<StudioMediaDrop> &drop) {
  if (drop == m_mediaDrop) return;
  m_mediaDrop = drop;
  m_viewport->update();
}

void StudioTimelineDock::dragEnterEvent(QDragEnterEvent *event) {
  if (acceptsDrops() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void StudioTimelineDock::dragMoveEvent(QDragMoveEvent *event) {
  const QPointF at = event->position();
  const bool overLanes = at.x() >= kGutterWidth && at.y() > kControlRowHeight;
  const auto drop = acceptsDrops() && overLanes ? mediaDropFor(event->mimeData(), at.x() - kGutterWidth) : std::nullopt;
  setMediaDrop(drop);
  if (drop)
    event->acceptProposedAction();
  else
    event->ignore();
}

void StudioTimelineDock::dragLeaveEvent(QDragLeaveEvent *) { setMediaDrop(std::nullopt); }

void StudioTimelineDock::dropEvent(QDropEvent *event) {
  setMediaDrop(std::nullopt);
  if (!acceptsDrops()) return;
  const double time = timeAtViewportX(event->position().x() - kGutterWidth);
  QList<QUrl> files;
  for (const QUrl &url : event->mimeData()->urls())
    if (url.isLocalFile()) files << url;
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  m_model.importMedia(files, time);
}

void StudioTimelineDock::showImportError() {
  const std::optional<QString> &error = m_model.mediaImportError();
  if (!error) {
    if (m_importAlert) m_importAlert->close();
    return;
  }
  if (!m_importAlert) {
    m_importAlert = new QMessageBox(QMessageBox::Warning, dockText("Some files weren't added"), *error,
                                    QMessageBox::NoButton, this);
    m_importAlert->setObjectName(QStringLiteral("StudioImportError"));
    m_importAlert->setTextFormat(Qt::PlainText);  // it names the files
    m_importAlert->addButton(QMessageBox::Ok);
    m_importAlert->setWindowModality(Qt::WindowModal);
    connect(m_importAlert, &QMessageBox::finished, this, [this] {
      m_importAlert->deleteLater();
      m_importAlert = nullptr;
      m_model.clearMediaImportError();
    });
    m_importAlert->open();
  } else {
    m_importAlert->setText(*error);
  }
}
