#include "AnnotationCanvas.h"

#include "Engine/AnnoEditor.h"
#include "Engine/widgets/AnnoCanvasView.h"
#include "annotation/AnnotationEditorModel.h"
#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "annotation/widgets/AnnotationCropOverlay.h"
#include "annotation/widgets/AnnotationCustomWallpaperPreview.h"
#include "annotation/widgets/AnnotationKeyCommandHandler.h"
#include "platform/FutureContinuation.h"
#include "ui/SpringAnimator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kBlurPreviewDelayMs = 12;
constexpr int kSceneSettleDelayMs = 200;
// The settled scene fades in over the live blur, easing out.
constexpr int kSceneSettleFadeMs = 180;

bool movesShapes(const Engine::AnnoInteraction &interaction) {
  return std::holds_alternative<Engine::Interaction::Translating>(interaction) ||
         std::holds_alternative<Engine::Interaction::Resizing>(interaction) ||
         std::holds_alternative<Engine::Interaction::Rotating>(interaction) ||
         std::holds_alternative<Engine::Interaction::DraggingArrowHandle>(interaction);
}

bool blurIsOn(const AnnotationProgressiveBlurSettings &blur) { return blur.isEnabled && blur.strength > 0.01; }

bool watermarkShows(const AnnotationWatermarkSettings &watermark) {
  return watermark.isEnabled && !watermark.text.trimmed().isEmpty() && watermark.opacity > 0;
}

// The watermark above the whole stage: neither projected, blurred nor covered.
class AnnotationWatermarkOverlay final : public QWidget {
public:
  AnnotationWatermarkOverlay(AnnotationCanvas &canvas, AnnotationEditorModel &model)
      : QWidget(&canvas), m_canvas(canvas), m_model(model) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    const AnnotationWatermarkSettings &watermark = m_model.backgroundSettings().watermark;
    if (!watermarkShows(watermark)) return;
    const AnnotationCanvasStage stage = m_canvas.stage();
    const double scale = stage.display.scale;
    if (!(scale > 0) || stage.boundaryFrame.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(stage.boundaryFrame);
    painter.translate(stage.boundaryFrame.topLeft());
    painter.scale(scale, scale);
    AnnotationBackgroundRenderer::drawWatermark(
        watermark, QRectF(QPointF(0, 0), stage.boundaryFrame.size() / scale), painter);
  }

private:
  AnnotationCanvas &m_canvas;
  AnnotationEditorModel &m_model;
};

// The look shown before a change, fading out above everything the canvas
// shows while its screenshot moves onto where the new look has it.
class AnnotationLookFade final : public QWidget {
public:
  explicit AnnotationLookFade(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
  }
  void show(const QPixmap *before, const QRectF &from, const QRectF &to, double progress) {
    m_before = before;
    m_from = from;
    m_to = to;
    m_progress = progress;
    setVisible(true);
    raise();
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    if (!m_before || m_before->isNull() || !(m_progress < 1)) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(1.0 - m_progress);
    if (m_from.width() > 0 && m_from.height() > 0 && m_to.width() > 0 && m_to.height() > 0) {
      const auto mix = [this](double a, double b) { return a + (b - a) * m_progress; };
      const QRectF now(mix(m_from.x(), m_to.x()), mix(m_from.y(), m_to.y()), mix(m_from.width(), m_to.width()),
                       mix(m_from.height(), m_to.height()));
      painter.translate(now.topLeft());
      painter.scale(now.width() / m_from.width(), now.height() / m_from.height());
      painter.translate(-m_from.topLeft());
    }
    painter.drawPixmap(0, 0, *m_before);
  }

private:
  const QPixmap *m_before = nullptr;
  QRectF m_from;
  QRectF m_to;
  double m_progress = 1;
};

}  // namespace

AnnotationCanvas::AnnotationCanvas(AnnotationEditorModel &model, AnnotationWallpaperPreviewCache &wallpaperPreviews,
                                   AnnotationProgressiveBlurPreviewWorker &previewWorker,
                                   std::function<void()> onEditorInteraction, QWidget *parent)
    : QWidget(parent), m_model(model), m_wallpaperPreviews(wallpaperPreviews), m_previewWorker(previewWorker),
      m_onEditorInteraction(std::move(onEditorInteraction)),
      // The model owns the engine and outlives the canvas. The handle has a
      // count of its own, so that the live text editor's weak reference to it
      // holds while the surface keeps it.
      m_engine(&model.engine(), [](Engine::AnnoEditor *) {}) {
  setObjectName(QStringLiteral("AnnotationCanvas"));
  setMouseTracking(true);
  setAttribute(Qt::WA_AcceptTouchEvents);
  grabGesture(Qt::PinchGesture);
  setFocusPolicy(Qt::StrongFocus);
  m_surface = new Engine::AnnoCanvasView(this);
  m_surface->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_cropOverlay = new AnnotationCropOverlay(model, this);
  m_cropOverlay->hide();
  m_watermark = new AnnotationWatermarkOverlay(*this, model);
  m_lookFade = new AnnotationLookFade(this);
  m_lookSpring = new SpringAnimator(1.0, this);
  connect(m_lookSpring, &SpringAnimator::valueChanged, this, &AnnotationCanvas::lookTransitionMoved);
  connect(m_lookSpring, &SpringAnimator::finished, this, [this] {
    if (m_lookSpring->value() >= 1) endLookTransition();
  });
  m_blurDebounce.setSingleShot(true);
  m_blurDebounce.setTimerType(Qt::PreciseTimer);
  m_blurDebounce.setInterval(kBlurPreviewDelayMs);
  m_settleDebounce.setSingleShot(true);
  m_settleDebounce.setTimerType(Qt::PreciseTimer);
  m_settleDebounce.setInterval(kSceneSettleDelayMs);
  connect(&m_blurDebounce, &QTimer::timeout, this, &AnnotationCanvas::startBlurPreview);
  connect(&m_settleDebounce, &QTimer::timeout, this, &AnnotationCanvas::startSceneSettle);
  m_settleFade.setStartValue(0.0);
  m_settleFade.setEndValue(1.0);
  m_settleFade.setDuration(kSceneSettleFadeMs);
  m_settleFade.setEasingCurve(QEasingCurve::OutCubic);
  connect(&m_settleFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
    m_settleOpacity = value.toDouble();
    update();
  });
  connect(&m_model, &AnnotationEditorModel::changed, this,
          [this](AnnotationEditorModel::Property property) { modelChanged(int(property)); });
}

AnnotationCanvas::~AnnotationCanvas() {
  if (m_blurCancel) m_blurCancel->store(true);
  if (m_settleCancel) m_settleCancel->store(true);
}

QCursor AnnotationCanvas::annotationPlusCursor() {
  static const QCursor cursor = [] {
    QPixmap image(22, 22);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &[color, width] : {std::pair{QColor(Qt::white), 5.0}, std::pair{QColor(Qt::black), 2.0}}) {
      painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(5, 11), QPointF(17, 11));
      painter.drawLine(QPointF(11, 5), QPointF(11, 17));
    }
    painter.end();
    return QCursor(image, 11, 11);
  }();
  return cursor;
}

AnnotationCanvasStage AnnotationCanvas::stage() const {
  AnnotationCanvasStage::Inputs inputs;
  inputs.imageSize = m_model.imageSize();
  inputs.settings = m_model.backgroundSettings();
  inputs.isCropping = m_model.isCropping();
  inputs.isEditingText = m_model.engine().editingTextId().has_value();
  inputs.viewport = m_model.canvasViewport();
  inputs.viewSize = QSizeF(size());
  inputs.displayScale = devicePixelRatioF();
  return AnnotationCanvasStage::make(inputs);
}

void AnnotationCanvas::transitionLook(const std::function<void()> &change, const SpringAnimation &spring) {
  if (Motion::reduced() || !isVisible() || width() <= 0 || height() <= 0) {
    endLookTransition();
    change();
    return;
  }
  // What is on screen now, a running transition included, with the workspace
  // left out: it stays where it is.
  const qreal ratio = devicePixelRatioF();
  QPixmap before(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))));
  before.setDevicePixelRatio(ratio);
  before.fill(Qt::transparent);
  render(&before, QPoint(), QRegion(), QWidget::DrawChildren);
  const AnnotationBackgroundSettings look = m_model.backgroundSettings();
  const QRectF shownFrom = stage().screenshotGeometry.imageRect;
  change();
  if (m_model.backgroundSettings() == look) return;
  m_lookBefore = before;
  m_lookFrom = shownFrom;
  m_lookProgress = 0;
  m_lookSpring->jumpTo(0.0);
  lookTransitionMoved(0.0);
  m_lookSpring->animateTo(1.0, spring);
}

void AnnotationCanvas::lookTransitionMoved(double value) {
  if (m_lookBefore.isNull()) return;
  // The new look only ever gains: past the spring's first arrival the old one is gone.
  m_lookProgress = std::max(m_lookProgress, std::clamp(value, 0.0, 1.0));
  if (m_lookProgress >= 1) {
    endLookTransition();
    return;
  }
  static_cast<AnnotationLookFade *>(m_lookFade)
      ->show(&m_lookBefore, m_lookFrom, stage().screenshotGeometry.imageRect, m_lookProgress);
}

void AnnotationCanvas::endLookTransition() {
  m_lookProgress = 1;
  if (m_lookBefore.isNull()) return;
  m_lookBefore = {};
  m_lookFade->hide();
  // The spring has nothing left to move.
  if (m_lookSpring->isRunning()) m_lookSpring->jumpTo(1.0);
}

void AnnotationCanvas::modelChanged(int property) {
  using Property = AnnotationEditorModel::Property;
  switch (Property(property)) {
  case Property::imageSize:
  case Property::backgroundSettings:
  case Property::isCropping:
    syncViewport();
    break;
  default: break;
  }
  if (Property(property) == Property::selectedTool || Property(property) == Property::revision) {
    if (m_hoveredLocation) updateCursor(*m_hoveredLocation, stage());
  }
  m_cropOverlay->setVisible(m_model.isCropping());
  refreshPreviews();
  m_surfaceNeedsSync = true;
  update();
  m_watermark->update();
}

void AnnotationCanvas::syncViewport() {
  const AnnotationCanvasStage current = stage();
  if (current.viewport.layout && current.viewport.layout != m_model.canvasViewport().layout) {
    AnnotationCanvasViewport viewport = m_model.canvasViewport();
    viewport.configure(*current.viewport.layout);
    m_model.setCanvasViewport(viewport);
  }
}

void AnnotationCanvas::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  m_surface->setGeometry(rect());
  m_cropOverlay->setGeometry(rect());
  m_watermark->setGeometry(rect());
  m_watermark->raise();
  // The old look was taken at the old size.
  endLookTransition();
  m_lookFade->setGeometry(rect());
  syncViewport();
}

void AnnotationCanvas::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  m_surfaceNeedsSync = true;
  syncViewport();
  refreshPreviews();
}

void AnnotationCanvas::hideEvent(QHideEvent *event) {
  endLookTransition();
  if (m_hasActiveInteraction) finishDrag(m_lastDragPoint);
  m_model.endCanvasPinch();
  setCanvasCursor(Cursor::arrow);
  if (m_blurCancel) m_blurCancel->store(true);
  if (m_settleCancel) m_settleCancel->store(true);
  m_blurDebounce.stop();
  m_settleDebounce.stop();
  m_blurredImage = {};
  m_reducedImage = {};
  m_reducedSourceID = 0;
  m_blurredSourceID = 0;
  m_settledScene.reset();
  m_withdrawnSettledScene = {};
  dropBlurredScene(m_sceneBlur);
  dropBlurredScene(m_liveBlur);
  m_wallpaperIdentity.clear();
  m_wallpaperImage = {};
  m_wallpaperLease.reset();
  m_blurKey.reset();
  m_settleKey.reset();
  QWidget::hideEvent(event);
}

void AnnotationCanvas::changeEvent(QEvent *event) {
  // A drag the window loses without a release ends where it last was.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_hasActiveInteraction) {
    const AnnotationCanvasStage current = stage();
    m_model.endInteraction(m_lastDragPoint, current.imageFrame, current.boundaryFrame);
    m_hasActiveInteraction = false;
    m_dragStart.reset();
  }
  QWidget::changeEvent(event);
}

QImage AnnotationCanvas::displayedImage(const AnnotationCanvasStage &) const {
  const QImage &image = m_model.previewImage();
  const auto &blur = m_model.backgroundSettings().progressiveBlur;
  if (blurIsOn(blur) && blur.edgeMode == AnnotationProgressiveBlurEdgeMode::clipped && !m_model.isCropping() &&
      m_blurredSourceID == image.cacheKey() && !m_blurredImage.isNull())
    return m_blurredImage;
  return image;
}

void AnnotationCanvas::syncSurface(const AnnotationCanvasStage &current) {
  // The surface draws itself only on a flat, sharp stage; otherwise the
  // canvas draws its contents through the camera or into the blurred scene.
  const bool surfaceDrawsItself = !current.cameraHasEffect && !current.sceneBlurActive;
  // Configuring repaints the surface, and through it this canvas: only a
  // change of the model or of the stage may do so, or the two would repaint
  // each other for as long as the window is open.
  const SurfaceKey key{m_model.previewImage().cacheKey(), current.screenshotGeometry.imageRect,
                       QSizeF(m_model.imageSize())};
  if (m_surfaceNeedsSync || key != m_surfaceKey) {
    m_surfaceNeedsSync = false;
    m_surfaceKey = key;
    m_surface->configure(m_engine, m_model.previewImage(), key.imageRect, key.imageSize);
  }
  // The saved picture ends at the capture's edge, or at the canvas's with a
  // look around it: what lies past it is not shown either, text included.
  const QRectF saved = m_model.backgroundSettings().hasRenderableContent() ? current.canvasFrame
                                                                           : current.screenshotGeometry.imageRect;
  const QRect mask = saved.toAlignedRect();
  if (surfaceDrawsItself && mask != m_surfaceMask) {
    m_surfaceMask = mask;
    if (mask.isEmpty())
      m_surface->clearMask();
    else
      m_surface->setMask(mask);
  }
  m_surface->setVisible(surfaceDrawsItself);
}

void AnnotationCanvas::paintScene(QPainter &painter, const AnnotationCanvasStage &current, bool drawShapes) {
  const AnnotationBackgroundSettings &settings = m_model.backgroundSettings();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!settings.style.isNone()) paintStageFill(painter, current.canvasFrame);

  painter.save();
  if (current.clipsForegroundToCanvas) painter.setClipRect(current.canvasFrame);
  painter.setTransform(current.projection.forward.transform(), true);
  const AnnotationScreenshotFrameGeometry &geometry = current.screenshotGeometry;
  // The stored camera decides the shadow, even while the stage shows the neutral one.
  AnnotationBackgroundRenderer::drawScreenshotFrameBacking(
      settings, geometry, !settings.style.isNone() || settings.camera.hasEffect(), painter);
  const QImage image = displayedImage(current);
  if (!image.isNull() && !geometry.imageRect.isEmpty()) {
    painter.save();
    painter.setClipPath(PerCornerRadii::path(geometry.imageRect, geometry.imageCornerRadii), Qt::IntersectClip);
    // Below actual size a plain scale draws an image reduced once for this
    // size, so a repaint never smooth-scales the whole capture.
    const QTransform &toDevice = painter.deviceTransform();
    const QSize pixels = toDevice.mapRect(geometry.imageRect).size().toSize();
    if (toDevice.type() <= QTransform::TxScale && pixels.width() > 0 && pixels.height() > 0 &&
        pixels.width() < image.width() && pixels.height() < image.height())
      painter.drawImage(geometry.imageRect, reducedImage(image, pixels));
    else {
      // At a whole multiple of its pixels a capture is drawn pixel for
      // pixel: a smoothed enlargement would blend every edge.
      const bool whole = toDevice.type() <= QTransform::TxScale && pixels.width() % image.width() == 0 &&
                         pixels.height() % image.height() == 0 &&
                         pixels.width() / image.width() == pixels.height() / image.height() &&
                         pixels.width() >= image.width();
      if (whole) painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
      painter.drawImage(geometry.imageRect, image);
    }
    painter.restore();
  }
  if (drawShapes) m_surface->drawContents(painter);
  painter.restore();
}

const QImage &AnnotationCanvas::reducedImage(const QImage &image, QSize pixels) {
  if (m_reducedSourceID != image.cacheKey() || m_reducedImage.size() != pixels) {
    m_reducedImage = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_reducedSourceID = image.cacheKey();
  }
  return m_reducedImage;
}

void AnnotationCanvas::paintStageFill(QPainter &painter, const QRectF &rect) {
  const AnnotationBackgroundStyle style = m_model.displayedBackgroundStyle();
  const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&style.fill);
  if (!wallpaper) {
    AnnotationBackgroundRenderer::drawBackground(style, rect, painter);
    return;
  }
  constexpr double kStageWallpaperPixels = 2048;
  const QString identity = AnnotationWallpaperPreviewCache::cacheID(wallpaper->url, kStageWallpaperPixels);
  if (identity != m_wallpaperIdentity) {
    m_wallpaperIdentity = identity;
    m_wallpaperImage = {};
    m_wallpaperFailed = false;
    if (!m_wallpaperLease) m_wallpaperLease.emplace(AnnotationWallpaperPreviewCache::imageCache().makeLease());
    FutureContinuation::whenReady(
        m_wallpaperPreviews.image(wallpaper->url, kStageWallpaperPixels), this,
        [this, identity](const QImage &image) {
          if (identity != m_wallpaperIdentity) return;
          m_wallpaperImage = image;
          m_wallpaperFailed = image.isNull();
          update();
        });
  }
  AnnotationCustomWallpaperPreview::paintPreview(painter, rect, m_wallpaperImage, m_wallpaperFailed, palette());
}

AnnotationCanvas::SceneBlurKey AnnotationCanvas::sceneBlurKey(const AnnotationCanvasStage &current,
                                                             const QRect &area) const {
  return SceneBlurKey{m_model.previewImage().cacheKey(),
                      m_model.backgroundSettings(),
                      m_model.displayedBackgroundStyle(),
                      area,
                      devicePixelRatioF(),
                      current.canvasFrame,
                      current.screenshotGeometry.imageRect,
                      current.projection.forward.transform(),
                      m_wallpaperIdentity,
                      m_wallpaperImage.cacheKey(),
                      m_wallpaperFailed,
                      palette().cacheKey()};
}

QImage AnnotationCanvas::paintedScene(const AnnotationCanvasStage &current, const QRect &area, bool drawShapes) {
  const qreal ratio = devicePixelRatioF();
  QImage scene(area.size(), QImage::Format_ARGB32_Premultiplied);
  scene.fill(Qt::transparent);
  QPainter scenePainter(&scene);
  scenePainter.translate(-QPointF(area.topLeft()));
  scenePainter.scale(ratio, ratio);
  paintScene(scenePainter, current, drawShapes);
  return scene;
}

void AnnotationCanvas::blurScene(BlurredScene &blurred, const BlurredSceneKey &key, const QImage &scene) {
  if (blurred.cancelled) blurred.cancelled->store(true);
  auto cancelled = std::make_shared<std::atomic_bool>(false);
  blurred.cancelled = cancelled;
  blurred.making = key;
  FutureContinuation::whenReady(
      m_previewWorker.blurScene(scene, m_model.backgroundSettings().progressiveBlur, cancelled), this,
      [this, &blurred, cancelled, key, scene](const QImage &image) {
        if (cancelled->load()) return;
        blurred.key = key;
        // Without the image module the scene stays sharp.
        blurred.image = image.isNull() ? scene : image;
        blurred.making.reset();
        blurred.cancelled.reset();
        if (&blurred == &m_liveBlur && std::exchange(m_settleWaitsForLiveBlur, false)) {
          m_settleDebounce.stop();
          startSceneSettle();
        }
        update();
      });
}

void AnnotationCanvas::dropBlurredScene(BlurredScene &blurred) {
  if (blurred.cancelled) blurred.cancelled->store(true);
  blurred = {};
}

void AnnotationCanvas::paintSceneBlur(QPainter &painter, const AnnotationCanvasStage &current) {
  const qreal ratio = devicePixelRatioF();
  painter.save();
  painter.setClipRect(current.canvasFrame);
  const bool settled = m_settledScene && m_settleKey && m_settledScene->key == *m_settleKey;
  const Engine::AnnoEditor &engine = m_model.engine();
  // While shapes are selected or move, the blur of the scene under them is
  // kept and they draw sharp over it: a drag repaints without blurring.
  const bool shapesOver = m_hasActiveInteraction || movesShapes(engine.interaction()) || !engine.selectedIds().isEmpty();
  // The live blur is hidden once the settled scene has fully faded in.
  if (!settled || m_settleOpacity < 1) {
    const QRect area = QRectF(current.canvasFrame.topLeft() * ratio, current.canvasFrame.size() * ratio)
                           .toAlignedRect()
                           .intersected(QRect(QPoint(0, 0), QSize(int(std::ceil(width() * ratio)),
                                                                  int(std::ceil(height() * ratio)))));
    if (!area.isEmpty()) {
      const QRectF target(QPointF(area.topLeft()) / ratio, QSizeF(area.size()) / ratio);
      BlurredScene &wanted = shapesOver ? m_sceneBlur : m_liveBlur;
      BlurredScene &other = shapesOver ? m_liveBlur : m_sceneBlur;
      const auto key = [&] {
        return BlurredSceneKey(sceneBlurKey(current, area),
                               shapesOver ? AnnotationSceneSettleKey() : sceneSettleKey(current));
      };
      QImage sharp;
      if (wanted.key != key() && wanted.making != key()) {
        sharp = paintedScene(current, area, !shapesOver);
        // Read after drawing: the stage fill may have asked for its wallpaper.
        blurScene(wanted, key(), sharp);
      }
      if (wanted.key) {
        dropBlurredScene(other);
        m_withdrawnSettledScene = {};
      }
      // Until the blur is made, the last one made stands in for it: of the
      // scene, of the scene without its shapes, or the settled scene (also one
      // a selection just withdrew). Before the first, the scene shows sharp.
      bool shapesDrawn = false;
      if (!wanted.image.isNull() || !other.image.isNull()) {
        const BlurredScene &shown = wanted.image.isNull() ? other : wanted;
        painter.drawImage(target, shown.image);
        shapesDrawn = &shown == &m_liveBlur;
      } else if (m_settledScene || !m_withdrawnSettledScene.isNull()) {
        painter.drawImage(current.canvasFrame, m_settledScene ? m_settledScene->image : m_withdrawnSettledScene);
        shapesDrawn = true;
      } else {
        if (sharp.isNull()) sharp = paintedScene(current, area, !shapesOver);
        painter.drawImage(target, sharp);
        shapesDrawn = !shapesOver;
      }
      if (shapesOver || !shapesDrawn) {
        painter.save();
        if (current.clipsForegroundToCanvas) painter.setClipRect(current.canvasFrame);
        painter.setTransform(current.projection.forward.transform(), true);
        m_surface->drawContents(painter);
        painter.restore();
      }
    }
  } else {
    // The settled scene covers it now.
    dropBlurredScene(m_liveBlur);
  }
  if (settled) {
    painter.setOpacity(m_settleOpacity);
    painter.drawImage(current.canvasFrame, m_settledScene->image);
  }
  painter.restore();
}

void AnnotationCanvas::paintEvent(QPaintEvent *) {
  const AnnotationCanvasStage current = stage();
  syncSurface(current);
  m_cropOverlay->setImageFrame(current.screenshotGeometry.imageRect);
  QPainter painter(this);
  if (m_model.previewImage().isNull() || m_model.imageSize().isEmpty()) return;
  if (current.sceneBlurActive)
    paintSceneBlur(painter, current);
  else
    paintScene(painter, current, !m_surface->isVisible());
}

// MARK: pointer

void AnnotationCanvas::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  m_dragStart = event->position();
  dragTo(event->position());
}

void AnnotationCanvas::mouseMoveEvent(QMouseEvent *event) {
  if (m_dragStart && event->buttons().testFlag(Qt::LeftButton)) {
    dragTo(event->position());
    return;
  }
  hoverAt(event->position());
}

void AnnotationCanvas::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  finishDrag(event->position());
  m_dragStart.reset();
}

void AnnotationCanvas::leaveEvent(QEvent *event) {
  hoverAt(std::nullopt);
  QWidget::leaveEvent(event);
}

void AnnotationCanvas::dragTo(QPointF viewPoint) {
  if (!m_dragStart) return;
  const AnnotationCanvasStage current = stage();
  // With a camera a drag that starts off the canvas never begins.
  if (!m_hasActiveInteraction && current.cameraHasEffect && !current.canvasFrame.contains(*m_dragStart)) return;
  const QPointF start = current.unprojected(*m_dragStart);
  const QPointF point = current.unprojected(viewPoint);
  if (!m_hasActiveInteraction) {
    m_hasActiveInteraction = true;
    if (m_onEditorInteraction) m_onEditorInteraction();
    m_model.beginInteraction(start, current.imageFrame, current.boundaryFrame);
  }
  m_model.updateInteraction(point, current.imageFrame, current.boundaryFrame);
  m_lastDragPoint = point;
  updateCursor(point, current);
}

void AnnotationCanvas::finishDrag(QPointF viewPoint) {
  if (!m_hasActiveInteraction) return;
  const AnnotationCanvasStage current = stage();
  const QPointF point = current.unprojected(viewPoint);
  m_model.endInteraction(point, current.imageFrame, current.boundaryFrame);
  m_hasActiveInteraction = false;
  updateCursor(point, current);
}

void AnnotationCanvas::hoverAt(std::optional<QPointF> viewPoint) {
  const AnnotationCanvasStage current = stage();
  if (viewPoint && (!current.cameraHasEffect || current.canvasFrame.contains(*viewPoint))) {
    const QPointF point = current.unprojected(*viewPoint);
    m_hoveredLocation = point;
    updateCursor(point, current);
    return;
  }
  m_hoveredLocation.reset();
  setCanvasCursor(Cursor::arrow);
}

void AnnotationCanvas::updateCursor(QPointF point, const AnnotationCanvasStage &current) {
  Cursor cursor;
  if (m_model.isCropping() || !current.boundaryFrame.contains(point))
    cursor = Cursor::arrow;
  else if (m_hasActiveInteraction)
    cursor = movesShapes(m_model.engine().interaction()) ? Cursor::closedHand : Cursor::placement;
  else if (m_model.hoveredAnnotation(point, current.imageFrame, current.boundaryFrame))
    cursor = Cursor::openHand;
  else
    cursor = m_model.selectedTool() == Engine::AnnotationTool::select ? Cursor::arrow : Cursor::placement;
  setCanvasCursor(cursor);
}

void AnnotationCanvas::setCanvasCursor(Cursor cursor) {
  if (cursor == m_currentCursor) return;
  m_currentCursor = cursor;
  switch (cursor) {
  case Cursor::arrow: setCursor(Qt::ArrowCursor); break;
  case Cursor::placement: setCursor(annotationPlusCursor()); break;
  case Cursor::openHand: setCursor(Qt::OpenHandCursor); break;
  case Cursor::closedHand: setCursor(Qt::ClosedHandCursor); break;
  }
}

// MARK: zoom and pan

bool AnnotationCanvas::textHasFocus() const { return annotationTextHasFocus(); }

void AnnotationCanvas::wheelEvent(QWheelEvent *event) {
  if (textHasFocus()) return QWidget::wheelEvent(event);
  event->accept();
  if (m_model.canvasViewport().pinch) return;
  // Points of travel: a wheel notch (120) counts as 40 points.
  const QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 3 : QPointF(event->pixelDelta());
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    // Alt-wheel may arrive turned into a horizontal wheel: take whichever moved.
    const double amount = delta.y() != 0 ? delta.y() : delta.x();
    m_model.zoomBy(std::exp(amount * 0.0025), event->position());
    return;
  }
  AnnotationCanvasViewport viewport = m_model.canvasViewport();
  viewport.pan(QSizeF(delta.x(), delta.y()));
  m_model.setCanvasViewport(viewport);
}

bool AnnotationCanvas::event(QEvent *event) {
  if (event->type() == QEvent::NativeGesture) {
    auto *gesture = static_cast<QNativeGestureEvent *>(event);
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
      m_pinchFactor = 1;
      m_model.beginCanvasPinch(gesture->position(), stage().viewport);
      return true;
    case Qt::ZoomNativeGesture: {
      m_pinchFactor *= 1 + gesture->value();
      AnnotationCanvasViewport viewport = m_model.canvasViewport();
      viewport.magnify(m_pinchFactor);
      m_model.setCanvasViewport(viewport);
      return true;
    }
    case Qt::EndNativeGesture: m_model.endCanvasPinch(); return true;
    default: break;
    }
  }
  return QWidget::event(event);
}

// MARK: previews

AnnotationSceneSettleKey AnnotationCanvas::sceneSettleKey(const AnnotationCanvasStage &current) const {
  const Engine::AnnoEditor &engine = m_model.engine();
  AnnotationSceneSettleKey key;
  key.sourceID = m_model.previewImage().cacheKey();
  key.shapes = engine.document().shapes();
  key.bindings = engine.document().bindings();
  key.settings = m_model.backgroundSettings();
  key.contentPixelWidth = current.contentPixelWidth;
  key.isEligible = current.sceneBlurActive && !m_hasActiveInteraction && !movesShapes(engine.interaction()) &&
                   engine.selectedIds().isEmpty();
  return key;
}

void AnnotationCanvas::refreshPreviews() {
  if (!isVisible() || m_model.previewImage().isNull()) return;
  const AnnotationCanvasStage current = stage();
  const AnnotationProgressiveBlurPreviewKey blurKey{m_model.previewImage().cacheKey(),
                                                    m_model.backgroundSettings().progressiveBlur,
                                                    current.contentPixelWidth};
  if (blurKey != m_blurKey) {
    m_blurKey = blurKey;
    if (m_blurCancel) m_blurCancel->store(true);
    m_blurDebounce.stop();
    const auto &blur = blurKey.blur;
    if (!blurIsOn(blur) || blur.edgeMode == AnnotationProgressiveBlurEdgeMode::bleed) {
      m_blurredImage = {};
      m_blurredSourceID = 0;
    } else {
      m_blurDebounce.start();
    }
  }
  const AnnotationSceneSettleKey settleKey = sceneSettleKey(current);
  if (settleKey != m_settleKey) {
    m_settleKey = settleKey;
    m_settleWaitsForLiveBlur = false;
    if (m_settleCancel) m_settleCancel->store(true);
    m_settleDebounce.stop();
    if (!settleKey.isEligible) {
      if (m_settledScene) m_withdrawnSettledScene = m_settledScene->image;
      m_settledScene.reset();
    } else {
      m_settleDebounce.start();
    }
  }
}

void AnnotationCanvas::startBlurPreview() {
  if (!m_blurKey) return;
  const AnnotationProgressiveBlurPreviewKey key = *m_blurKey;
  auto cancelled = std::make_shared<std::atomic_bool>(false);
  m_blurCancel = cancelled;
  const QImage source = m_model.previewImage();
  FutureContinuation::whenReady(
      m_previewWorker.render(source, key.blur, key.contentPixelWidth, cancelled),
      this, [this, cancelled, sourceID = source.cacheKey()](const QImage &image) {
        if (cancelled->load()) return;
        m_blurredImage = image;
        m_blurredSourceID = image.isNull() ? 0 : sourceID;
        update();
      });
}

void AnnotationCanvas::startSceneSettle() {
  if (!m_settleKey || !m_settleKey->isEligible) return;
  const AnnotationSceneSettleKey key = *m_settleKey;
  // The live blur of this scene comes first: the settled scene then fades in
  // over it, where landing first it would replace the sharp scene at once,
  // and the two renders do not share the processors. Asked again meanwhile,
  // in case the live blur is dropped.
  if (m_liveBlur.making && m_liveBlur.making->second == key) {
    m_settleWaitsForLiveBlur = true;
    m_settleDebounce.start();
    return;
  }
  m_settleWaitsForLiveBlur = false;
  auto cancelled = std::make_shared<std::atomic_bool>(false);
  m_settleCancel = cancelled;
  FutureContinuation::whenReady(
      m_previewWorker.renderScene(m_model.previewImage(), key.shapes, key.bindings, key.settings, key.contentPixelWidth,
                                  QSizeF(m_model.imageSize()), cancelled),
      this, [this, cancelled, key](const QImage &image) {
        if (cancelled->load() || image.isNull()) return;
        m_settledScene = AnnotationSceneSettleResult{key, image};
        m_settleOpacity = 0;
        m_settleFade.stop();
        m_settleFade.start();
        update();
      });
}
