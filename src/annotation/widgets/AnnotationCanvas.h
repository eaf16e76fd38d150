#pragma once

#include "annotation/canvas/AnnotationCanvasStage.h"
#include "annotation/render/AnnotationProgressiveBlurPreviewWorker.h"
#include "platform/BoundedImageCache.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AnnotationEditorModel;
class AnnotationCropOverlay;
class AnnotationWallpaperPreviewCache;
class SpringAnimator;
struct SpringAnimation;
namespace Engine {
class AnnoCanvasView;
class AnnoEditor;
}

// The canvas column of the annotation window: the capture composed as it
// will be saved (fill, card, shadow, border, camera, blur, watermark) with the
// engine's drawing surface and, while cropping, the crop overlay. Pointer
// positions are mapped back through the camera before they reach the model;
// wheel, Ctrl/Alt-wheel and pinch gestures drive the model's viewport.
// GUI thread only.
class AnnotationCanvas final : public QWidget {
  Q_OBJECT
public:
  enum class Cursor { arrow, placement, openHand, closedHand };

  // Wallpaper fills are decoded by `wallpaperPreviews`, blur and scene previews
  // rendered by `previewWorker`.
  AnnotationCanvas(AnnotationEditorModel &model, AnnotationWallpaperPreviewCache &wallpaperPreviews,
                   AnnotationProgressiveBlurPreviewWorker &previewWorker, std::function<void()> onEditorInteraction = {},
                   QWidget *parent = nullptr);
  ~AnnotationCanvas() override;

  // The stage of the current size and model state.
  [[nodiscard]] AnnotationCanvasStage stage() const;
  [[nodiscard]] Cursor currentCursor() const { return m_currentCursor; }
  [[nodiscard]] bool hasActiveInteraction() const { return m_hasActiveInteraction; }
  [[nodiscard]] const std::optional<AnnotationSceneSettleResult> &settledScene() const { return m_settledScene; }
  [[nodiscard]] const QImage &progressivelyBlurredImage() const { return m_blurredImage; }
  // The blurred scene kept while shapes are selected or move; null otherwise
  // and until the first is made.
  [[nodiscard]] QImage keptSceneBlur() const { return m_sceneBlur.key ? m_sceneBlur.image : QImage(); }
  // The blurred scene with its shapes, kept while nothing is selected; null
  // otherwise and until the first is made.
  [[nodiscard]] QImage keptLiveBlur() const { return m_liveBlur.key ? m_liveBlur.image : QImage(); }
  // Whether a blur of the scene the canvas last painted is still being made.
  [[nodiscard]] bool isBlurringScene() const { return m_sceneBlur.making || m_liveBlur.making; }
  // How far the settled scene has faded in over the live blur (0 … 1).
  [[nodiscard]] double settledSceneOpacity() const { return m_settleOpacity; }

  // Makes `change`, a change of the background look, and fades the look shown
  // before it into the new one along `spring`, its screenshot moving onto the
  // place the new look gives it. Under reduced motion, or while the canvas is
  // not on screen, the new look shows at once.
  void transitionLook(const std::function<void()> &change, const SpringAnimation &spring);
  [[nodiscard]] bool isTransitioningLook() const { return !m_lookBefore.isNull(); }
  // How far the new look has come in (0 … 1); 1 when no transition runs.
  [[nodiscard]] double lookTransitionProgress() const { return m_lookProgress; }

  // The plus-shaped cursor of drawing tools (a black plus outlined in white).
  [[nodiscard]] static QCursor annotationPlusCursor();

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void changeEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  bool event(QEvent *event) override;

private:
  void modelChanged(int property);
  void syncViewport();
  void syncSurface(const AnnotationCanvasStage &stage);
  void paintScene(QPainter &painter, const AnnotationCanvasStage &stage, bool drawShapes);
  void paintSceneBlur(QPainter &painter, const AnnotationCanvasStage &stage);
  void dragTo(QPointF viewPoint);
  void finishDrag(QPointF viewPoint);
  void hoverAt(std::optional<QPointF> viewPoint);
  void updateCursor(QPointF canvasPoint, const AnnotationCanvasStage &stage);
  void setCanvasCursor(Cursor cursor);
  void refreshPreviews();
  void startBlurPreview();
  void startSceneSettle();
  [[nodiscard]] QImage displayedImage(const AnnotationCanvasStage &stage) const;
  // `image` already reduced to `pixels`, made once per image and size.
  [[nodiscard]] const QImage &reducedImage(const QImage &image, QSize pixels);
  [[nodiscard]] AnnotationSceneSettleKey sceneSettleKey(const AnnotationCanvasStage &stage) const;
  [[nodiscard]] bool textHasFocus() const;
  void lookTransitionMoved(double value);
  void endLookTransition();

  AnnotationEditorModel &m_model;
  AnnotationWallpaperPreviewCache &m_wallpaperPreviews;
  AnnotationProgressiveBlurPreviewWorker &m_previewWorker;
  std::function<void()> m_onEditorInteraction;
  std::shared_ptr<Engine::AnnoEditor> m_engine;
  Engine::AnnoCanvasView *m_surface = nullptr;
  AnnotationCropOverlay *m_cropOverlay = nullptr;
  QWidget *m_watermark = nullptr;

  bool m_hasActiveInteraction = false;
  std::optional<QPointF> m_dragStart;
  QPointF m_lastDragPoint;  // mapped into the unprojected canvas
  std::optional<QPointF> m_hoveredLocation;
  Cursor m_currentCursor = Cursor::arrow;
  double m_pinchFactor = 1;

  // The stage's wallpaper, decoded in the background at 2048 pixels.
  void paintStageFill(QPainter &painter, const QRectF &rect);
  QString m_wallpaperIdentity;
  QImage m_wallpaperImage;
  bool m_wallpaperFailed = false;
  std::optional<BoundedImageCache::Lease> m_wallpaperLease;

  QImage m_blurredImage;
  QImage m_reducedImage;
  qint64 m_reducedSourceID = 0;
  qint64 m_blurredSourceID = 0;
  std::optional<AnnotationSceneSettleResult> m_settledScene;
  // The settled scene a selection withdrew, drawn until a blur is made.
  QImage m_withdrawnSettledScene;
  std::optional<AnnotationProgressiveBlurPreviewKey> m_blurKey;
  std::optional<AnnotationSceneSettleKey> m_settleKey;
  AnnotationPreviewCancellation m_blurCancel;
  AnnotationPreviewCancellation m_settleCancel;
  QTimer m_blurDebounce;
  QTimer m_settleDebounce;
  QVariantAnimation m_settleFade;

  // What a blurred scene was painted from.
  struct SceneBlurKey {
    qint64 source = 0;
    AnnotationBackgroundSettings settings;
    AnnotationBackgroundStyle displayedStyle;
    QRect area;
    qreal ratio = 1;
    QRectF canvasFrame;
    QRectF imageRect;
    QTransform projection;
    QString wallpaperIdentity;
    qint64 wallpaperImage = 0;
    bool wallpaperFailed = false;
    qint64 palette = 0;
    bool operator==(const SceneBlurKey &) const = default;
  };
  [[nodiscard]] SceneBlurKey sceneBlurKey(const AnnotationCanvasStage &stage, const QRect &area) const;
  // The shapes' part is empty for a scene painted without them.
  using BlurredSceneKey = std::pair<SceneBlurKey, AnnotationSceneSettleKey>;
  // A scene painted here and blurred on the preview worker, once per change:
  // repaints reuse it, and after a change it is drawn until the next is made.
  struct BlurredScene {
    std::optional<BlurredSceneKey> key;  // what `image` shows; none before the first is made
    QImage image;
    std::optional<BlurredSceneKey> making;
    AnnotationPreviewCancellation cancelled;
  };
  // The sharp scene in device pixels of `area`.
  [[nodiscard]] QImage paintedScene(const AnnotationCanvasStage &stage, const QRect &area, bool drawShapes);
  void blurScene(BlurredScene &blurred, const BlurredSceneKey &key, const QImage &scene);
  static void dropBlurredScene(BlurredScene &blurred);
  // While shapes are selected or move, the scene without them, which they
  // draw over; otherwise the scene with them.
  BlurredScene m_sceneBlur;
  BlurredScene m_liveBlur;

  // The look before a change, drawn over the canvas while it fades out.
  QWidget *m_lookFade = nullptr;
  SpringAnimator *m_lookSpring = nullptr;
  QPixmap m_lookBefore;
  QRectF m_lookFrom;  // where the old look had the screenshot
  double m_lookProgress = 1;

  // What the surface was last configured with.
  struct SurfaceKey {
    qint64 image = 0;
    QRectF imageRect;
    QSizeF imageSize;
    bool operator==(const SurfaceKey &) const = default;
  };
  SurfaceKey m_surfaceKey;
  bool m_surfaceNeedsSync = true;
  // The part of the surface that the saved picture holds; shapes past it are cut.
  QRect m_surfaceMask;
  double m_settleOpacity = 0;
  bool m_settleWaitsForLiveBlur = false;  // the settled scene starts when the live blur is in
};
