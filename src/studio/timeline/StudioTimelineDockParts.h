#pragma once

// The timeline dock's own parts (timecode, ruler, viewport, playhead, gutter,
// resize handle) and the measures they share with the dock; only the dock's
// files include this.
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
#include "ui/PaintBands.h"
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

namespace timelinedock {

inline constexpr int kControlRowHeight = 54;
inline constexpr int kRulerStripHeight = 38;  // an empty 18-point strip over the 20-point ruler
inline constexpr int kGutterWidth = 40;
inline constexpr double kShortestTracksHeight = 64;

inline QString dockText(const char *text) { return QCoreApplication::translate("StudioTimelineDock", text); }

inline QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(color.alphaF() * alpha);
  return color;
}

// The ruler's major step: the first whose marks lie at least 72 points apart.
inline double majorStep(double pointsPerSecond) {
  for (double step : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1800.0})
    if (step * pointsPerSecond >= 72) return step;
  return 1800;
}

inline QFont timecodeFont(qreal size, QFont::Weight weight) {
  if (BrandFonts::isLoaded()) return BrandFonts::monospaced(size, weight);
  QFont font = Font::system(size, weight);
  font.setStyleHint(QFont::Monospace);
  return font;
}

}  // namespace timelinedock

// The transport's timecode: the time shown, then " / " and the duration in a
// quieter colour. Painted in place: a new time repaints the text and never
// lays the control row out again; only a longer duration widens it.
class StudioTimelineDock::Timecode final : public QWidget {
public:
  explicit Timecode(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StudioTimelineTimecode"));
    AppearanceScope::repaintOnChange(this);
    setFont(timelinedock::timecodeFont(12, QFont::Medium));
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
    const double major = timelinedock::majorStep(p);
    const bool fives = major >= 1 && std::fmod(major, 5) == 0;
    const double minor = major / (fives ? 5 : 4);
    const double scrollX = m_dock.m_view.scrollX();
    const double start = std::max(scrollX / p, 0.0);
    const double end = std::min((width() + scrollX) / p, scale.duration);
    const QColor minorColor = timelinedock::withAlpha(Palette::label().resolve(isDark), 0.14);
    for (auto k = qint64(std::max(std::floor(start / minor), 0.0)); double(k) * minor <= end; ++k)
      painter.fillRect(QRectF(double(k) * minor * p - scrollX - 0.5, ruler.bottom() - 6, 1, 5), minorColor);
    painter.setFont(timelinedock::timecodeFont(10, QFont::Normal));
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
        const auto &drop = m_dock.m_mediaDrop;
        const bool dropsHere = drop && drop->tracks.count(track);
        paintbands::paint(painter, ground, [&] {
          painter.fillPath(Drawing::continuousRoundedRect(ground.adjusted(0, 0, -0.5, 0), 7),
                           dropsHere ? timelinedock::withAlpha(Palette::highlight().resolve(isDark), 0.12)
                                     : timelinedock::withAlpha(Palette::label().resolve(isDark), 0.04));
        });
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
          // Kept on the lane when the drop time lies scrolled out of view.
          const double x = std::min(double(width()), std::max(m_dock.scale().x(drop->time) - m_dock.m_view.scrollX(), 0.0));
          painter.fillPath(Drawing::capsule(QRectF(x - 1, ground.top(), 2, ground.height())),
                           Palette::highlight().resolve(isDark));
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
    return m_dock.scale().x(m_dock.m_model.currentTime()) - m_dock.m_view.scrollX() + timelinedock::kGutterWidth;
  }
  [[nodiscard]] bool isActive() const { return m_hovering || m_dragging || m_dock.m_isScrubbing; }
  [[nodiscard]] StudioPlayheadPin pin() const {
    return StudioPlayheadPin::place(playheadX(), timelinedock::kGutterWidth, width(), m_growth.value());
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
    if (m_paintedSkim) {
      const QRectF skim(*m_paintedSkim - 0.5, 18, 1, std::max(0, height() - 18));
      paintbands::paint(painter, skim, [&] {
        painter.fillRect(skim, timelinedock::withAlpha(Palette::label().resolve(isDark), 0.32));
      });
    }
    const StudioPlayheadPin now = pin();
    m_paintedPin = pinRect(now);
    m_paintedX = now.x;
    if (!now.isVisible) return;
    const QRectF frame = now.frame(height());
    const StudioPlayheadPin::Split split =
        StudioPlayheadPin::split(frame, now.headHeight, now.x - now.pinX, painter.deviceTransform());
    const QColor fill = Palette::highlight().resolve(isDark);
    paintbands::paint(painter, split.head.boundingRect().adjusted(0, 0, 0, 1), [&] {
      painter.fillPath(split.head.translated(0, 0.5), QColor::fromRgbF(0, 0, 0, 0.14f));
      painter.fillPath(split.head.translated(0, 1), QColor::fromRgbF(0, 0, 0, 0.08f));
      painter.fillPath(split.head, fill);
    });
    if (!split.stem.isEmpty()) {
      paintbands::paint(painter, split.stem.adjusted(0, 0, 0, 1), [&] {
        painter.fillRect(split.stem.translated(0, 0.5), QColor::fromRgbF(0, 0, 0, 0.14f));
        painter.fillRect(split.stem.translated(0, 1), QColor::fromRgbF(0, 0, 0, 0.08f));
        painter.fillRect(split.stem, fill);
      });
    }
    // The time comes into the grown head and goes as it shrinks, out of and into a blur.
    const double shown = std::min(1.0, (m_growth.value() - 0.5) * 2);
    if (shown > 0) {
      const QRectF head(frame.left(), frame.top(), frame.width(), now.headHeight);
      const QString time = studioPreciseTimecode(m_dock.m_model.currentTime());
      MotionTransition::blurReplace().paint(painter, head, shown, [&](QPainter &text) {
        // Fixed-width digits keep the text still while the time runs.
        text.setFont(timelinedock::timecodeFont(10, QFont::DemiBold));
        text.setPen(Qt::white);
        text.drawText(head, Qt::AlignCenter, time);
      });
    }
  }

private:
  [[nodiscard]] std::optional<double> shownSkim() const {
    if (m_dock.m_model.isPlaying() || m_dock.m_isScrubbing || m_dragging || !m_dock.m_skimX) return std::nullopt;
    return *m_dock.m_skimX + timelinedock::kGutterWidth;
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
    const double x = m_playhead.mapFromGlobal(global).x() - timelinedock::kGutterWidth;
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
    double top = timelinedock::kRulerStripHeight + 4 - m_dock.m_scrollY;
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
    const QRectF hairline(width() - 1, 0, 1, height());
    paintbands::paint(painter, hairline, [&] { painter.fillRect(hairline, Palette::hairline().resolve(isDark)); });
    const double areaTop = timelinedock::kRulerStripHeight + 4;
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
    setToolTip(timelinedock::dockText("Drag to resize the timeline. Double-click to show every track."));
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
