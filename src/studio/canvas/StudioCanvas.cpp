#include "StudioCanvas.h"

#include "media/EditedMoviePlayer.h"
#include "studio/canvas/StudioCanvasBands.h"
#include "studio/canvas/StudioCanvasLog.h"
#include "studio/model/RecordingStudioModel.h"
#include "studio/timeline/StudioTimelineScale.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/Motion.h"
#include "ui/MotionTransition.h"
#include "ui/PaintBands.h"
#include "ui/ProgressSpinner.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// How long the play or pause symbol stays before it fades.
constexpr int kFlashMilliseconds = 560;
constexpr int kFlashFadeMilliseconds = 300;
}  // namespace

StudioCanvas::StudioCanvas(RecordingStudioModel &model, QThreadPool &pool, QWidget *parent)
    : QWidget(parent), m_model(model), m_composition(model, pool), m_textLayer(model), m_imageLayer(model),
      m_redactionLayer(model), m_zoomTarget(model), m_cropOverlay(model) {
  setObjectName(QStringLiteral("StudioCanvas"));
  // Texts under the pointer are outlined.
  setMouseTracking(true);
  setMinimumSize(200, 160);
  setFocusPolicy(Qt::ClickFocus);
  connect(&m_model.player(), &EditedMoviePlayer::frameChanged, this, &StudioCanvas::pictureArrived);
  connect(&m_composition, &StudioCanvasComposition::compositorReady, this, &StudioCanvas::repaintCanvas);
  connect(&m_composition, &StudioCanvasComposition::intermediateFrameReady, this, &StudioCanvas::repaintCanvas);
  connect(&m_composition, &StudioCanvasComposition::frameComposed, this, &StudioCanvas::repaintCanvas);
  for (auto signal : {&RecordingStudioModel::isLoadedChanged, &RecordingStudioModel::styleChanged,
                      &RecordingStudioModel::previewBackgroundChanged, &RecordingStudioModel::videoSizeChanged,
                      &RecordingStudioModel::exportAspectChanged, &RecordingStudioModel::exportAspectModeChanged,
                      &RecordingStudioModel::videoCropRectChanged, &RecordingStudioModel::isCroppingVideoChanged,
                      &RecordingStudioModel::cameraLayoutTimelineChanged, &RecordingStudioModel::motionTimelineChanged,
                      &RecordingStudioModel::viewportTimelineChanged, &RecordingStudioModel::zoomEnabledChanged,
                      &RecordingStudioModel::selectedCueIDChanged, &RecordingStudioModel::textOverlaysChanged,
                      &RecordingStudioModel::subtitleTimelineChanged, &RecordingStudioModel::hoverPreviewTimeChanged,
                      &RecordingStudioModel::isPlayingChanged})
    connect(&m_model, signal, this, &StudioCanvas::repaintCanvas);
  // While playing, the pictures bring the time: the playhead's own ticks draw nothing new.
  connect(&m_model, &RecordingStudioModel::currentTimeChanged, this, [this] {
    if (!m_model.isPlaying()) repaintCanvas();
  });
  m_flashIn = new SpringAnimator(0.0, this);
  connect(m_flashIn, &SpringAnimator::valueChanged, this, [this] { repaintAround(flashRect()); });
  m_flashOut = new QVariantAnimation(this);
  m_flashOut->setStartValue(1.0);
  m_flashOut->setEndValue(0.0);
  m_flashOut->setDuration(kFlashFadeMilliseconds);
  m_flashOut->setEasingCurve(QEasingCurve::OutCubic);
  connect(m_flashOut, &QVariantAnimation::valueChanged, this, [this] { repaintAround(flashRect()); });
  m_skimPresence = new SpringAnimator(0.0, this);
  connect(m_skimPresence, &SpringAnimator::valueChanged, this, [this] {
    if (m_shownSkim) repaintAround(skimBadgeRect(studioPreciseTimecode(*m_shownSkim)));
  });
  connect(m_skimPresence, &SpringAnimator::finished, this, [this] {
    if (m_skimPresence->target() <= 0) m_shownSkim.reset();
  });
  for (auto signal : {&RecordingStudioModel::hoverPreviewTimeChanged, &RecordingStudioModel::isPlayingChanged,
                      &RecordingStudioModel::currentTimeChanged, &RecordingStudioModel::isCroppingVideoChanged})
    connect(&m_model, signal, this, &StudioCanvas::followSkim);
  m_morphTicker = new QTimer(this);
  m_morphTicker->setInterval(16);
  connect(m_morphTicker, &QTimer::timeout, this, [this] {
    repaintCanvas();
    if (!m_composition.isMorphing()) m_morphTicker->stop();
  });
  connect(&m_model, &RecordingStudioModel::cameraLayoutTimelineChanged, this, &StudioCanvas::layoutTimelineChanged);
  m_spinTicker = new QTimer(this);
  m_spinTicker->setInterval(ProgressSpinner::kStepMilliseconds);
  connect(m_spinTicker, &QTimer::timeout, this, [this] {
    m_spinStep = (m_spinStep + 1) % ProgressSpinner::kSpokes;
    if (!isShowingLoading()) m_spinTicker->stop();
    repaintCanvas();
  });
  for (auto signal : {&RecordingStudioModel::isLoadedChanged, &RecordingStudioModel::loadErrorChanged})
    connect(&m_model, signal, this, [this] {
      if (isShowingLoading()) m_spinTicker->start();
      else m_spinTicker->stop();
    });
  if (isShowingLoading()) m_spinTicker->start();
  // The camera shown or hidden glides like a layout edit.
  m_cameraShown = m_model.style().camera.isVisible;
  connect(&m_model, &RecordingStudioModel::styleChanged, this, [this] {
    if (std::exchange(m_cameraShown, m_model.style().camera.isVisible) != m_cameraShown) layoutTimelineChanged();
  });
  watchEdits();
}

void StudioCanvas::watchEdits() {
  // Every change of the model but the moving playhead may change what the
  // export draws: the next frame is composed from the edit as it stands.
  const QSet<QByteArray> passing{"currentTimeChanged()",     "hoverPreviewTimeChanged()", "timelineHoverTimeChanged()",
                                 "isPlayingChanged()",       "activeTranscriptWordIndexChanged()",
                                 "saveFlashChanged()",       "hasUnsavedChangesChanged()", "exportStateChanged()",
                                 "audioExportStateChanged()", "transcriptionStateChanged()",
                                 // The edit that asked for a motion timeline signalled itself; its arrival
                                 // changes nothing a compositor is made from.
                                 "motionTimelineChanged()"};
  const QMetaObject &model = RecordingStudioModel::staticMetaObject;
  const QMetaMethod invalidate = metaObject()->method(metaObject()->indexOfSlot("editChanged()"));
  for (int i = model.methodOffset(); i < model.methodCount(); ++i) {
    const QMetaMethod method = model.method(i);
    if (method.methodType() != QMetaMethod::Signal || passing.contains(method.methodSignature())) continue;
    connect(&m_model, method, this, invalidate);
  }
}

void StudioCanvas::editChanged() {
  m_composition.invalidate();
  repaintCanvas();
}

void StudioCanvas::layoutTimelineChanged() {
  // While paused a layout change glides from what is on screen; playing, it shows at once.
  if (m_isDroppingCamera || m_model.isPlaying() || !m_model.isLoaded() || Motion::reduced()) return;
  const auto &shown = m_composition.lastFrame();
  if (!shown) return;
  // Nothing glides when what is on screen already is the new layout.
  const QSizeF size = canvasRect().size();
  const RecordingStudioLayout base = m_composition.baseLayout(size, m_model.isCroppingVideo());
  if (m_composition.targetFrame(m_composition.resolver(base), size, m_model.isCroppingVideo(), m_model.displayTime()) ==
      *shown)
    return;
  if (const auto morph = m_composition.startMorph()) followMorph(*morph);
}

void StudioCanvas::followMorph(const StudioCanvasComposition::LayoutMorph &morph) {
  m_morphTicker->start();
  QTimer::singleShot(int(StudioCanvasComposition::kMorphSeconds * 1000), this, [this, morph] {
    m_composition.endMorph(morph);
    repaintCanvas();
  });
}

void StudioCanvas::dropCamera(QPointF offset) {
  const auto &layout = m_composition.lastLayout();
  if (!layout) return;
  const RecordingCameraLayout::Corner corner =
      StudioCanvasComposition::corner(layout->bubbleRect.translated(offset), layout->cardRect);
  if (auto frame = m_composition.lastFrame()) {
    frame->cameraRect = frame->cameraRect.translated(offset);
    if (!Motion::reduced())
      if (const auto morph = m_composition.startMorph(*frame)) followMorph(*morph);
  }
  // The drop's own glide starts where the bubble was let go, not where it was picked up.
  const bool wasDropping = std::exchange(m_isDroppingCamera, true);
  m_model.editLayout(m_model.displayTime(), tr("Move Camera"),
                     [corner](RecordingCameraLayout &edited) { edited.corner = corner; });
  m_isDroppingCamera = wasDropping;
}

void StudioCanvas::setBottomReserve(double points) {
  if (points == m_bottomReserve) return;
  m_bottomReserve = points;
  update();
}

QRectF StudioCanvas::canvasRect(QSizeF area, double bottomReserve, QSizeF previewCanvasSize) {
  const QSizeF box(std::max(100.0, area.width() - 68), std::max(100.0, area.height() - 56 - bottomReserve));
  QSizeF size = box;
  if (previewCanvasSize.width() > 0 && previewCanvasSize.height() > 0) {
    const double s = std::min(box.width() / previewCanvasSize.width(), box.height() / previewCanvasSize.height());
    size = previewCanvasSize * s;
  }
  const QPointF centre(area.width() / 2, (area.height() - bottomReserve) / 2);
  return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

QRectF StudioCanvas::canvasRect() const { return canvasRect(size(), m_bottomReserve, m_model.previewCanvasSize()); }

std::optional<double> StudioCanvas::skimTime() const {
  if (m_model.isPlaying()) return std::nullopt;
  const std::optional<double> hover = m_model.hoverPreviewTime();
  if (!hover || std::abs(*hover - m_model.currentTime()) <= 0.05) return std::nullopt;
  return hover;
}

void StudioCanvas::togglePlayback() {
  if (!m_model.isLoaded()) return;
  if (m_model.isPlaying())
    m_model.pause();
  else
    m_model.play();
  const PlaybackFlash flash{QUuid::createUuid(),
                            m_model.isPlaying() ? QStringLiteral("play.fill") : QStringLiteral("pause.fill")};
  // A new flash replaces the old one as a new picture: it springs in from small
  // and faint, at once when motion is reduced now.
  m_flash = flash;
  m_flashOut->stop();
  {
    const QSignalBlocker quiet(m_flashIn);
    m_flashIn->jumpTo(0.0);
  }
  m_flashIn->animateTo(1.0, Animation::morphQuick());
  repaintAround(flashRect());
  QPointer<StudioCanvas> self(this);
  QTimer::singleShot(kFlashMilliseconds, this, [self, flash] {
    // A newer flash is removed by its own timer. The fade out runs whatever the motion setting.
    if (!self || self->m_flash != flash) return;
    self->m_flashOut->start();
    QTimer::singleShot(kFlashFadeMilliseconds, self, [self, flash] {
      if (!self || self->m_flash != flash) return;
      self->m_flash.reset();
      self->m_flashOut->stop();
      self->repaintAround(self->flashRect());
    });
  });
}

double StudioCanvas::playbackFlashAmount() const {
  if (!m_flash) return 0;
  if (m_flashOut->state() == QAbstractAnimation::Running) return m_flashOut->currentValue().toDouble();
  return std::clamp(m_flashIn->value(), 0.0, 1.0);
}

double StudioCanvas::skimBadgePresence() const { return m_shownSkim ? m_skimPresence->value() : 0.0; }

void StudioCanvas::followSkim() {
  const std::optional<double> skim = m_model.isCroppingVideo() ? std::nullopt : skimTime();
  if (skim) {
    if (m_shownSkim && *m_shownSkim != *skim) repaintAround(skimBadgeRect(studioPreciseTimecode(*m_shownSkim)));
    m_shownSkim = skim;
  }
  const double target = skim ? 1.0 : 0.0;
  if (m_skimPresence->target() != target) m_skimPresence->animateTo(target, Animation::morphQuick());
  if (!skim && m_skimPresence->value() <= 0) m_shownSkim.reset();
}

double StudioCanvas::skimLabelWidth(const QString &label) const {
  // Measured once per time shown, not at every paint and every repaint of the badge.
  if (!m_skimLabel || m_skimLabel->text != label)
    m_skimLabel = SkimLabel{label, QFontMetricsF(Font::system(11, QFont::DemiBold)).horizontalAdvance(label)};
  return m_skimLabel->width;
}

QRectF StudioCanvas::skimBadgeRect(const QString &label) const {
  const QRectF canvas = canvasRect();
  const double textWidth = skimLabelWidth(label);
  return {canvas.left() + 10, canvas.top() + 10, 10 + 10 + 5 + 12 + textWidth, 24};
}

QRectF StudioCanvas::flashRect() const { return {canvasRect().center() - QPointF(30, 30), QSizeF(60, 60)}; }

void StudioCanvas::repaintAround(const QRectF &rect) { update(rect.adjusted(-12, -12, 12, 12).toAlignedRect()); }

bool StudioCanvas::isShowingLoading() const { return !m_model.isLoaded() && !m_model.loadError(); }

void StudioCanvas::repaintCanvas() { update(canvasRect().adjusted(-24, -24, 24, 24).toAlignedRect()); }

void StudioCanvas::pictureArrived() {
  // A hidden canvas composes nothing; the paint that shows it asks for its frame.
  if (!m_model.isLoaded() || !isVisible()) return;
  // The frame of the new pictures is composed on the pool first: the canvas is
  // repainted once, when it arrives, and not at all when it shows what is on screen.
  if (m_composition.prepare(canvasRect().size(), devicePixelRatioF(), m_model.isCroppingVideo(), shownTime()))
    repaintCanvas();
}

double StudioCanvas::shownTime() const {
  // Playing, the frame is composed at the time of the screen picture on show, as the export composes it.
  if (m_model.isPlaying()) {
    const MovieMicros picture = m_model.player().frame().screenTime;
    if (picture >= MovieMicros(0)) return double(picture.count()) / 1e6;
  }
  return m_model.displayTime();
}

StudioCanvasGeometry StudioCanvas::geometry() const {
  return m_composition.geometry(canvasRect().size(), m_model.isCroppingVideo(), shownTime());
}

QRectF StudioCanvas::videoCropFrame() const { return m_composition.baseLayout(canvasRect().size(), true).cardRect; }

void StudioCanvas::mousePressEvent(QMouseEvent *event) {
  m_pressedOnCanvas = event->button() == Qt::LeftButton && canvasRect().contains(event->position());
  m_pressTaken = false;
  m_pressOwner = PressOwner::none;
  if (!m_pressedOnCanvas || !m_model.isLoaded()) return;
  const QRectF canvas = canvasRect();
  const QPointF at = event->position() - canvas.topLeft();
  if (m_model.isCroppingVideo()) {
    // The crop takes the modifiers of this very press.
    if (m_cropOverlay.press(at, videoCropFrame(), event->modifiers())) m_pressOwner = PressOwner::crop;
    m_pressTaken = true;
    repaintCanvas();
    return;
  }
  // Texts and pictures lie above the bubble and take their presses first.
  if (m_textLayer.press(at, canvas.size())) {
    m_pressOwner = PressOwner::text;
  } else if (m_imageLayer.press(at, canvas.size())) {
    m_pressOwner = PressOwner::image;
  } else if (bubbleHolds(at)) {
    // The bubble takes the press: it may become a drag, and is never a click on the picture.
    m_bubbleDragStart = event->position();
    m_isDraggingBubble = false;
    m_pressOwner = PressOwner::bubble;
  } else {
    const StudioCanvasGeometry shown = geometry();
    if (m_redactionLayer.press(at, shown))
      m_pressOwner = PressOwner::redaction;
    else if (m_zoomTarget.press(at, shown))
      m_pressOwner = PressOwner::zoomTarget;
  }
  m_pressTaken = m_pressOwner != PressOwner::none;
  if (m_pressTaken) repaintCanvas();
}

bool StudioCanvas::bubbleHolds(QPointF point) const {
  const auto &layout = m_composition.lastLayout();
  if (!layout || !m_model.isLoaded() || !m_model.hasCameraVideo() || !m_model.style().camera.isVisible ||
      !m_composition.isBubbleMovable(m_model.isCroppingVideo(), m_model.displayTime()))
    return false;
  return Drawing::continuousRoundedRect(layout->bubbleRect, layout->bubbleCornerRadius).contains(point);
}

bool StudioCanvas::isBubbleActive() const {
  if (m_isDraggingBubble) return true;
  return m_isHoveringBubble && m_composition.isBubbleMovable(m_model.isCroppingVideo(), m_model.displayTime());
}

std::optional<StudioCanvasComposition::Destination> StudioCanvas::bubbleDestination() const {
  const auto &layout = m_composition.lastLayout();
  const auto &offset = m_composition.bubbleOffset();
  if (!m_isDraggingBubble || !layout || !offset) return std::nullopt;
  const RecordingCameraLayout::Corner corner =
      StudioCanvasComposition::corner(layout->bubbleRect.translated(*offset), layout->cardRect);
  return m_composition.destination(corner, canvasRect().size(), m_model.displayTime());
}

void StudioCanvas::paintBubbleDrag(QPainter &painter) const {
  const auto &layout = m_composition.lastLayout();
  if (!layout || !isBubbleActive()) return;
  const QColor highlight = Palette::highlight().resolve(this);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (const auto destination = bubbleDestination()) {
    // Where the bubble would land: a faint fill with a dashed outline inside its edge.
    QColor fill = highlight;
    fill.setAlphaF(0.14f);
    QColor line = highlight;
    line.setAlphaF(0.8f);
    painter.fillPath(Drawing::continuousRoundedRect(destination->rect, destination->cornerRadius), fill);
    QPen dashed(line, 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({5 / 1.5, 4 / 1.5});
    dashed.setMiterLimit(10);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Drawing::continuousRoundedRect(destination->rect.adjusted(0.75, 0.75, -0.75, -0.75),
                                                    std::max(0.0, destination->cornerRadius - 0.75)));
  }
  // The ring, a point clear of the bubble it follows.
  const QRectF bubble = layout->bubbleRect.translated(m_composition.bubbleOffset().value_or(QPointF()));
  painter.setPen(QPen(highlight, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(Drawing::continuousRoundedRect(bubble.adjusted(-2, -2, 2, 2), layout->bubbleCornerRadius + 2));
  painter.restore();
}

bool StudioCanvas::hover(QPointF point) {
  const QSizeF size = canvasRect().size();
  const StudioCanvasGeometry shown = geometry();
  // A point no layer holds: what a layer below a taken point is given.
  const QPointF nowhere(-1e6, -1e6);
  bool changed = m_textLayer.move(point, size, false);
  bool taken = m_textLayer.hoveredID().has_value();
  changed |= m_imageLayer.move(taken ? nowhere : point, size, false);
  taken |= m_imageLayer.hoveredID().has_value();
  const bool overBubble = !taken && bubbleHolds(point);
  changed |= std::exchange(m_isHoveringBubble, overBubble) != overBubble;
  taken |= overBubble;
  changed |= m_redactionLayer.move(taken ? nowhere : point, shown, false);
  taken |= m_redactionLayer.hoveredID().has_value();
  changed |= m_zoomTarget.move(taken ? nowhere : point, shown, false);
  return changed;
}

void StudioCanvas::showPointerHelp() {
  const StudioCanvasGeometry shown = geometry();
  const QPointF at = mapFromGlobal(QCursor::pos()) - canvasRect().topLeft();
  QString help;
  if (m_textLayer.hoveredID()) {
    help = tr("Drag to move. Edit the text in the inspector.");
  } else if (isBubbleActive()) {
    help = tr("Drag the camera to another corner");
  } else if (!m_imageLayer.hoveredID() && !m_redactionLayer.hoveredID() && m_zoomTarget.contains(at, shown)) {
    if (const auto cue = m_zoomTarget.cue(shown)) help = StudioZoomTargetOverlay::help(*cue);
  }
  setToolTip(help);
  if (m_isDraggingBubble)
    setCursor(Qt::ClosedHandCursor);
  else if (isBubbleActive())
    setCursor(Qt::OpenHandCursor);
  else if (m_zoomTarget.isDragging())
    setCursor(Qt::ClosedHandCursor);
  else if (m_zoomTarget.isHovering())
    setCursor(Qt::OpenHandCursor);
  else
    unsetCursor();
}

void StudioCanvas::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  if (hover(QPointF(-1e6, -1e6))) repaintCanvas();
  unsetCursor();
}

void StudioCanvas::mouseMoveEvent(QMouseEvent *event) {
  const QRectF canvas = canvasRect();
  const QPointF at = event->position() - canvas.topLeft();
  const bool buttonDown = event->buttons() & Qt::LeftButton;
  bool changed = false;
  switch (buttonDown ? m_pressOwner : PressOwner::none) {
  case PressOwner::bubble: {
    const QPointF translation = event->position() - *m_bubbleDragStart;
    // A press that has not moved far is still a click on the bubble, which does nothing.
    if (!m_isDraggingBubble && std::hypot(translation.x(), translation.y()) < kBubbleDragThreshold) break;
    m_isDraggingBubble = true;
    m_composition.setBubbleOffset(translation);
    changed = true;
    break;
  }
  case PressOwner::text: changed = m_textLayer.move(at, canvas.size(), true); break;
  case PressOwner::image: changed = m_imageLayer.move(at, canvas.size(), true); break;
  case PressOwner::redaction: changed = m_redactionLayer.move(at, geometry(), true); break;
  case PressOwner::zoomTarget: changed = m_zoomTarget.move(at, geometry(), true); break;
  case PressOwner::crop:
    m_cropOverlay.move(at, videoCropFrame(), event->modifiers());
    changed = true;
    break;
  case PressOwner::none: changed = !buttonDown && hover(at); break;
  }
  showPointerHelp();
  if (changed) repaintCanvas();
}

void StudioCanvas::mouseReleaseEvent(QMouseEvent *event) {
  const PressOwner owner = event->button() == Qt::LeftButton ? std::exchange(m_pressOwner, PressOwner::none)
                                                             : PressOwner::none;
  switch (owner) {
  case PressOwner::bubble: {
    const QPointF offset = event->position() - *m_bubbleDragStart;
    m_bubbleDragStart.reset();
    m_composition.setBubbleOffset(std::nullopt);
    // Only a drag drops the bubble; a click starts no glide and changes nothing.
    if (std::exchange(m_isDraggingBubble, false)) dropCamera(offset);
    break;
  }
  case PressOwner::text: m_textLayer.release(); break;
  case PressOwner::image: m_imageLayer.release(); break;
  case PressOwner::redaction: m_redactionLayer.release(); break;
  case PressOwner::zoomTarget: m_zoomTarget.release(); break;
  case PressOwner::crop: m_cropOverlay.release(); break;
  case PressOwner::none: break;
  }
  if (owner != PressOwner::none) {
    showPointerHelp();
    repaintCanvas();
  }
  const bool click = m_pressedOnCanvas && event->button() == Qt::LeftButton && canvasRect().contains(event->position());
  m_pressedOnCanvas = false;
  // A press an editing layer took, and any press while cropping, is not a click on the picture.
  if (!click || m_pressTaken || m_model.isCroppingVideo()) return;
  togglePlayback();
}

void StudioCanvas::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // A worker makes the shadow for the new size by the next paint.
  m_shadow.prepare(canvasRect().size().toSize(), devicePixelRatioF(), AppearanceScope::isDark(this));
}

void StudioCanvas::paintEvent(QPaintEvent *) {
  qCDebug(lcStudioCanvas).nospace() << "paint " << canvasRect().size().toSize().width() << "x"
                                    << canvasRect().size().toSize().height() << " at " << shownTime();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool isDark = AppearanceScope::isDark(this);
  const QRectF canvas = canvasRect();
  const QImage &shadow = m_shadow.picture(canvas.size().toSize(), devicePixelRatioF(), isDark);
  const QPointF shadowAt = canvas.topLeft() - QPointF(StudioCanvasShadow::kMargin, StudioCanvasShadow::kMargin);
  const QTransform widget = painter.worldTransform();
  painter.save();
  painter.translate(canvas.topLeft());
  const QRectF placeholder(QPointF(0, 0), canvas.size());
  if (m_model.isLoaded()) {
    // The shadow shows only around the frame: what the frame replaces is not blended first.
    const auto beneath = [&](QPainter &under, const QRect &replaced) {
      under.save();
      under.setWorldTransform(widget);
      const QRect around = widget.mapRect(QRectF(shadowAt, QSizeF(shadow.size()) / shadow.devicePixelRatio()))
                               .toAlignedRect()
                               .adjusted(-1, -1, 1, 1);
      studiocanvas::paintInBands(under, around, QRegion(around).subtracted(replaced),
                                 [&] { under.drawImage(shadowAt, shadow); });
      under.restore();
    };
    // Until the first compositor arrives the placeholder stays.
    if (!m_composition.compose(painter, canvas.size(), m_model.isCroppingVideo(), shownTime(), beneath))
      painter.fillRect(placeholder, isDark ? QColor(0x1c, 0x1d, 0x22) : QColor(0xe9, 0xe9, 0xec));
  } else {
    painter.save();
    painter.setWorldTransform(widget);
    painter.drawImage(shadowAt, shadow);
    painter.restore();
    painter.fillRect(placeholder, isDark ? QColor(0x1c, 0x1d, 0x22) : QColor(0xe9, 0xe9, 0xec));
    if (isShowingLoading())
      ProgressSpinner::paint(painter, QPointF(canvas.width() / 2, canvas.height() / 2), 16, m_spinStep,
                             isDark ? QColor::fromRgbF(1, 1, 1, 0.85f) : QColor::fromRgbF(0, 0, 0, 0.85f));
  }
  if (m_model.isLoaded()) {
    if (m_model.isCroppingVideo()) {
      m_cropOverlay.paint(painter, canvas.size(), videoCropFrame());
    } else {
      paintBubbleDrag(painter);
      const StudioCanvasGeometry shown = geometry();
      m_zoomTarget.paint(painter, shown);
      m_redactionLayer.paint(painter, shown);
      m_imageLayer.paint(painter, canvas.size(), isDark);
      m_textLayer.paint(painter, canvas.size(), isDark);
    }
  }
  painter.restore();
  const QColor border = isDark ? QColor::fromRgbF(1, 1, 1, 0.12f) : QColor::fromRgbF(0, 0, 0, 0.12f);
  paintbands::paint(painter, canvas, [&] { Drawing::frameInside(painter, canvas, 0.5, border); });

  // The skim badge and the flash come and go from 0.7 about their centres, out of a blur.
  const MotionTransition &transition = MotionTransition::scaledBlurReplace();
  if (m_shownSkim && m_skimPresence->value() > 0.001) {
    const QString label = studioPreciseTimecode(*m_shownSkim);
    const QRectF place = skimBadgeRect(label);
    transition.paint(painter, place, m_skimPresence->value(), [&](QPainter &badge) {
      badge.setFont(Font::system(11, QFont::DemiBold));
      paintbands::paint(badge, place, [&] { badge.fillPath(Drawing::capsule(place), QColor::fromRgbF(0, 0, 0, 0.45f)); });
      SymbolImage::paint(badge, QStringLiteral("eye"), QPointF(place.left() + 16, place.center().y()), 10, Qt::white,
                         QFont::DemiBold);
      badge.setPen(Qt::white);
      const double textWidth = badge.fontMetrics().horizontalAdvance(label);
      badge.drawText(QRectF(place.left() + 27, place.top(), textWidth + 4, place.height()), Qt::AlignVCenter, label);
    });
  }
  if (m_flash && playbackFlashAmount() > 0.001) {
    const QRectF disc = flashRect();
    const double amount = m_flashOut->state() == QAbstractAnimation::Running ? playbackFlashAmount() : m_flashIn->value();
    transition.paint(painter, disc, amount, [&](QPainter &flash) {
      flash.setPen(Qt::NoPen);
      flash.setBrush(QColor::fromRgbF(0, 0, 0, 0.35f));
      paintbands::paint(flash, disc, [&] { flash.drawEllipse(disc); });
      SymbolImage::paint(flash, m_flash->systemImage, disc.center(), 22, Qt::white, QFont::Bold);
    });
  }
}
