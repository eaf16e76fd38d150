#pragma once

#include "Engine/AnnoEditor.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/AnnotationCanvasViewport.h"
#include "annotation/AnnotationCrop.h"
#include "annotation/AnnotationSmartRedaction.h"
#include "annotation/CropRectEditor.h"
#include "platform/Result.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AnnotationActivePreset;
class AnnotationKeyboard;
class AnnotationRendering;
class QThreadPool;
class ScreenshotHistoryStore;
class SensitiveRegionFinder;
class UserDefaults;
class WallpaperCacheLeases;
struct AnnotationBackgroundPreset;
struct SmartRedactionRegion;

// Why a commit did not go through: the kind of its Failure. A file error
// keeps the message and the cause of the renderer's or the history's failure.
enum class AnnotationCommitError {
  userCancelled,  // a commit was already running
  notFinite,      // a number of the edit is not finite; nothing was rendered or written
  fileError,      // rendering or the history's file transaction failed
};

// The outcome of a commit: the capture the history now lists for this edit
// (none when nothing was written), or why it failed.
using AnnotationCommitResult = Result<std::optional<QUrl>>;

// The model of one annotation window: the capture being edited and the image
// its shapes are drawn over, the preview, the engine with the shapes, the tool
// and text style, the background look, crop with its own undo, zoom, smart
// redaction and committing to the capture history. Views observe `changed`,
// which is emitted only when a property's value really changes (the engine's
// `revision` on every engine change). The tool style lives in the engine, crop
// and smart redaction in member objects; their change signals are derived by
// comparing with what observers last heard.
// Thread-safety: GUI thread only; background work reports back to it.
class AnnotationEditorModel final : public QObject {
  Q_OBJECT
public:
  enum class Property {
    revision,
    sourceURL,
    baseImageURL,
    previewImage,
    isPreviewDownscaled,
    imageSize,
    selectedTool,
    selectedSwatch,
    strokeWidth,
    dashStyle,
    redactionDensity,
    backgroundSettings,
    appliedBackgroundPresetID,
    previewBackground,
    errorMessage,
    isSmartRedacting,
    smartRedactionMessage,
    isCropping,
    cropRect,
    cropAspect,
    canvasViewport,
    textFontFamily,
    textFontSize,
    textIsBold,
    textIsItalic,
    textIsUnderline,
    textAlignment,
    cropHistory,
    isCommitting,
    savedSnapshot,
  };
  Q_ENUM(Property)

  // Text alignment codes of the platform's text system.
  static constexpr int kAlignLeft = 0;
  static constexpr int kAlignRight = 1;
  static constexpr int kAlignCenter = 2;
  static constexpr int kAlignJustified = 3;

  static constexpr double kMinimumCropPixels = AnnotationCrop::kMinimumCropPixels;
  static constexpr double kPreviewImageMaxPixelSize = 2880;

  // How the threads of the pictures pool run.
  enum class PictureThreads {
    // The editors' own pool, which does only what a window waits to show:
    // its threads yield to the GUI thread.
    yieldToGui,
    // A shared pool, whose threads are left as they are.
    asTheyAre,
  };

  // `history` is what commits go to and `defaults` the settings the tool
  // style and the preview size are read from. `pictures` is where the capture
  // is decoded and rendered: Qt's painting splits large fills over its global
  // pool and waits for them on the GUI thread, so the application keeps long
  // decodes out of that pool.
  AnnotationEditorModel(ScreenshotHistoryStore &history, UserDefaults &defaults, AnnotationActivePreset &presets,
                        AnnotationRendering &rendering, SensitiveRegionFinder &sensitiveRegions,
                        WallpaperCacheLeases &wallpaperCache, AnnotationKeyboard &keyboard, QThreadPool &pictures,
                        PictureThreads pictureThreads, QObject *parent = nullptr);
  ~AnnotationEditorModel() override;

  [[nodiscard]] Engine::AnnoEditor &engine() { return m_engine; }
  [[nodiscard]] const Engine::AnnoEditor &engine() const { return m_engine; }

  [[nodiscard]] qint64 revision() const { return m_revision; }
  [[nodiscard]] const std::optional<QUrl> &sourceURL() const { return m_sourceURL; }
  [[nodiscard]] const std::optional<QUrl> &baseImageURL() const { return m_baseImageURL; }
  // What the canvas shows, possibly smaller than the image; null without one,
  // and while a loaded image is still being decoded on a worker.
  [[nodiscard]] const QImage &previewImage() const { return m_previewImage; }
  [[nodiscard]] bool isPreviewLoading() const { return m_isPreviewLoading; }
  [[nodiscard]] bool isPreviewDownscaled() const { return m_isPreviewDownscaled; }
  // The upright pixel size of the image at baseImageURL: what every geometry uses.
  [[nodiscard]] QSize imageSize() const { return m_imageSize; }
  [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }
  [[nodiscard]] bool isCommitting() const { return m_isCommitting; }
  // The window reports its own failures here and clears them with its toast.
  void setErrorMessage(const std::optional<QString> &message) {
    assign(m_errorMessage, message, Property::errorMessage);
  }

  // MARK: loading (the window calls these)

  // Opens a capture with its sidecar; without a URL the window is dismissed.
  void load(const std::optional<QUrl> &url, const std::function<void()> &dismiss);
  // Frees what an open capture holds (lease, preview, shapes, crop files).
  void releaseEditorResources();

  // MARK: committing

  // Whether the base image, the shapes, the bindings or the stored look
  // differ from the last load or commit.
  [[nodiscard]] bool hasUnsavedChanges() const;
  // Renders off the GUI thread and hands the rendering, the base image and
  // the sidecar to the capture history; with nothing left to draw it takes an
  // earlier annotation back. The future finishes on the GUI thread's time.
  QFuture<AnnotationCommitResult> commitEdits();

  // MARK: pointer bridge (the canvas calls these; frames in view points)

  void beginInteraction(QPointF point, const QRectF &imageFrame, const QRectF &boundaryFrame);
  void updateInteraction(QPointF point, const QRectF &imageFrame, const QRectF &boundaryFrame);
  void endInteraction(QPointF point, const QRectF &imageFrame, const QRectF &boundaryFrame);
  [[nodiscard]] std::optional<Engine::AnnoShape> hoveredAnnotation(QPointF point, const QRectF &imageFrame,
                                                                   const QRectF &boundaryFrame);
  // The boundary frame in units of the image frame; (0, 0, 1, 1) for an empty image frame.
  [[nodiscard]] static QRectF annotationBounds(const QRectF &imageFrame, const QRectF &boundaryFrame);

  // MARK: tool style

  // The engine's tool and current style: what new shapes get.
  [[nodiscard]] Engine::AnnotationTool selectedTool() const { return m_engine.tool(); }
  [[nodiscard]] const Engine::AnnotationSwatch &selectedSwatch() const { return m_engine.current.swatch; }
  // Reference units: the width on an image whose longer side is 900 pixels.
  [[nodiscard]] double strokeWidth() const { return m_engine.current.strokeWidth; }
  [[nodiscard]] Engine::DashStyle dashStyle() const { return m_engine.current.dash; }
  [[nodiscard]] double redactionDensity() const { return m_engine.current.redactionDensity; }

  void selectTool(Engine::AnnotationTool tool);
  void setSwatch(const Engine::AnnotationSwatch &swatch);
  // Width and density setters refuse a value that is not finite and change nothing then.
  Result<void> setStrokeWidth(double width);
  void setDashStyle(Engine::DashStyle style);
  Result<void> setRedactionDensity(double density);
  void saveAnnotationPreset();
  void deleteSelectedAnnotation();
  void selectAllAnnotations();

  // MARK: text style

  // What the text controls show: the engine's text style, unless a selected
  // text's style was copied into them (the next text still takes the
  // engine's), or the alignment is a code the shapes have no case for.
  [[nodiscard]] Engine::AnnoFontFamily textFontFamily() const { return shownTextStyle().family; }
  [[nodiscard]] double textFontSize() const { return shownTextStyle().fontSize; }
  [[nodiscard]] bool textIsBold() const { return shownTextStyle().isBold; }
  [[nodiscard]] bool textIsItalic() const { return shownTextStyle().isItalic; }
  [[nodiscard]] bool textIsUnderline() const { return shownTextStyle().isUnderline; }
  [[nodiscard]] int textAlignment() const { return shownTextStyle().alignment; }

  [[nodiscard]] bool isTextStyleAvailable() const;
  // The one selected shape when it is a text.
  [[nodiscard]] std::optional<Engine::AnnoShape> selectedTextShape() const;
  [[nodiscard]] double selectedTextFontSize() const;
  [[nodiscard]] Engine::AnnoFontFamily selectedTextFontFamily() const;
  [[nodiscard]] bool selectedTextIsBold() const;
  [[nodiscard]] bool selectedTextIsItalic() const;
  [[nodiscard]] bool selectedTextIsUnderline() const;

  // Sizes below 4 become 4; a size that is not finite is refused.
  Result<void> setTextFontSize(double size);
  void setTextFontFamily(Engine::AnnoFontFamily family);
  void setTextBold(bool bold);
  void setTextItalic(bool italic);
  void setTextUnderline(bool underline);
  void setTextAlignment(int code);

  // MARK: inspector

  [[nodiscard]] std::optional<Engine::AnnotationTool> inspectedTool() const;
  [[nodiscard]] bool isColorStyleAvailable() const;
  [[nodiscard]] bool isStrokeStyleAvailable() const;
  [[nodiscard]] bool isDashStyleAvailable() const;
  [[nodiscard]] bool isRedactionStyleAvailable() const;

  // MARK: background

  [[nodiscard]] const AnnotationBackgroundSettings &backgroundSettings() const { return m_backgroundSettings; }
  [[nodiscard]] const std::optional<QUuid> &appliedBackgroundPresetID() const { return m_appliedBackgroundPresetID; }
  [[nodiscard]] const std::optional<AnnotationBackgroundStyle> &previewBackground() const {
    return m_previewBackground;
  }
  // Refuses a look holding a number that is not finite.
  Result<void> setBackgroundSettings(const AnnotationBackgroundSettings &settings);
  void setAppliedBackgroundPresetID(const std::optional<QUuid> &id);
  void setPreviewBackground(const std::optional<AnnotationBackgroundStyle> &style);
  // A fill tile reports the pointer entering (true) or leaving (false).
  void previewBackground(const AnnotationBackgroundStyle &style, bool isHovering);
  // The fill the canvas shows: the hovered one in place of the real one,
  // except over no fill or when hovering the "none" tile.
  [[nodiscard]] AnnotationBackgroundStyle displayedBackgroundStyle() const;

  // MARK: crop

  [[nodiscard]] bool isCropping() const { return m_crop.isCropping(); }
  // Unit coordinates of the upright image.
  [[nodiscard]] const QRectF &cropRect() const { return m_crop.rect(); }
  [[nodiscard]] CropAspectRatio cropAspect() const { return m_crop.aspect(); }
  [[nodiscard]] QSize cropPixelSize() const { return m_crop.pixelSize(m_imageSize); }

  void beginCropping();
  void cancelCrop();
  void resetCrop();
  void setCropAspect(CropAspectRatio aspect);
  // The overlay's move of the whole rectangle.
  void setCropRect(const QRectF &rect);
  void updateCrop(CropHandle handle, QPointF normalizedPoint);
  void applyCrop();
  // Undo and redo of the window: the engine's history first, then the crops.
  void undo();
  void redo();

  // MARK: zoom

  [[nodiscard]] const AnnotationCanvasViewport &canvasViewport() const { return m_canvasViewport; }
  // Every assignment notifies.
  void setCanvasViewport(const AnnotationCanvasViewport &viewport);
  void zoomBy(double factor, QPointF anchor);
  void beginCanvasPinch(QPointF point, const AnnotationCanvasViewport &visibleViewport);
  void endCanvasPinch();
  void zoomIn();
  void zoomOut();
  void fitCanvas();
  void setZoomPercent(int percent);
  void resetZoom();

  // MARK: smart redaction

  [[nodiscard]] bool isSmartRedacting() const { return m_smartRedaction.isRunning(); }
  [[nodiscard]] const std::optional<QString> &smartRedactionMessage() const { return m_smartRedaction.message(); }
  // Covers every sensitive stretch of text with pixelate or blur redactions in one undo step.
  void smartRedact(Engine::AnnotationTool tool);
  // The window clears the notice.
  void clearSmartRedactionMessage();

  // The capture history the model commits to.
  [[nodiscard]] ScreenshotHistoryStore &history() const;
  // Where the capture and its pictures are decoded.
  [[nodiscard]] QThreadPool &pictures() const;
  // Whether a job on `pictures()` lowers its thread first (see PictureThreads).
  [[nodiscard]] bool picturesYield() const;

Q_SIGNALS:
  void changed(AnnotationEditorModel::Property property);

private:
  struct EditSnapshot {
    std::optional<QUrl> baseImageURL;
    QList<Engine::AnnoShape> shapes;
    QList<Engine::ArrowBinding> bindings;
    AnnotationBackgroundSettings background;
    bool operator==(const EditSnapshot &) const = default;
  };
  // The text style the controls show; the alignment is a text-system code.
  struct TextStyle {
    Engine::AnnoFontFamily family = Engine::AnnoFontFamily::pro;
    double fontSize = 48;
    bool isBold = true;
    bool isItalic = false;
    bool isUnderline = false;
    int alignment = kAlignLeft;
    bool operator==(const TextStyle &) const = default;
  };
  // The observed values kept by the engine and the member objects, as one value.
  struct Derived {
    Engine::AnnotationTool tool = Engine::AnnotationTool::rectangle;
    Engine::AnnotationSwatch swatch;
    double strokeWidth = 0;
    Engine::DashStyle dash = Engine::DashStyle::solid;
    double redactionDensity = 0;
    TextStyle text;
    bool isCropping = false;
    QRectF cropRect;
    CropAspectRatio cropAspect = CropAspectRatio::freeform;
    quint64 cropHistory = 0;
    bool isSmartRedacting = false;
    std::optional<QString> smartRedactionMessage;
  };

  template <typename T>
  void assign(T &field, const T &value, Property property) {
    if (field == value) return;
    field = value;
    Q_EMIT changed(property);
  }

  [[nodiscard]] UserDefaults &defaults() const { return m_defaults; }
  [[nodiscard]] Qt::KeyboardModifiers keyboardModifiers() const;

  // Emits `changed` for each derived value that differs from what observers
  // last heard. Every operation that may change one ends with it.
  void publish();
  [[nodiscard]] Derived derived() const;

  void setSourceURL(const std::optional<QUrl> &url) { assign(m_sourceURL, url, Property::sourceURL); }
  void setBaseImageURL(const std::optional<QUrl> &url) { assign(m_baseImageURL, url, Property::baseImageURL); }
  void setPreviewImage(const QImage &image);
  void setImageSize(QSize size) { assign(m_imageSize, size, Property::imageSize); }
  void setIsCommitting(bool committing) { assign(m_isCommitting, committing, Property::isCommitting); }
  void setSavedSnapshot(const std::optional<EditSnapshot> &snapshot);

  [[nodiscard]] QImage makePreviewImage(const QUrl &url);
  // Decodes the preview on a worker; the latest request wins, and one made
  // on the GUI thread meanwhile (a crop) drops it.
  void requestPreviewImage(const QUrl &url);
  [[nodiscard]] EditSnapshot currentSnapshot() const;
  void notifyEngineChanged();

  // Committing.
  [[nodiscard]] AnnotationCommitResult takeAnnotationBack(const EditSnapshot &snapshot);
  // `source` and `flattened` as they were when the commit began.
  [[nodiscard]] AnnotationCommitResult finishRenderedCommit(const Result<QUrl> &rendered,
                                                            const EditSnapshot &snapshot, const QUrl &source,
                                                            bool flattened, const QUrl &commitBaseURL,
                                                            const QJsonObject &document);

  // Pointer bridge.
  [[nodiscard]] Engine::PointerInfo pointer(QPointF point) const;
  void setEngineViewport(const QRectF &imageFrame);
  void updatePageLimits(const QRectF &boundaryFrame);
  [[nodiscard]] static QPointF clampedIntoBoundary(QPointF point, const QRectF &boundaryFrame);

  // Tool style.
  void applyAnnotationPreset();
  [[nodiscard]] Engine::AnnotationTool startingTool(Engine::AnnotationTool lastUsed) const;
  void syncStyleFromSelection();
  [[nodiscard]] double pixelsFromReference(double width) const;
  [[nodiscard]] double referenceFromPixels(double width) const;
  void updateSelectedText(const std::function<void(Engine::TextProps &)> &change);
  [[nodiscard]] TextStyle engineTextStyle() const;
  [[nodiscard]] TextStyle shownTextStyle() const { return m_shownTextStyle.value_or(engineTextStyle()); }
  // Shows `style` in the text controls; kept apart only while it differs from the engine's.
  void showTextStyle(const TextStyle &style);
  void changeTextStyle(const std::function<void(Engine::AnnoEditor::CurrentStyle &, TextStyle &)> &change);

  // Crop.
  [[nodiscard]] AnnotationCrop::CropSnapshot currentCropSnapshot() const;
  // Shows the image state a crop operation gives; a failure goes to errorMessage.
  void showCropStep(const AnnotationCrop::Step &step);
  void restore(const AnnotationCrop::CropSnapshot &snapshot);

  // Smart redaction.
  void cancelSmartRedaction() { m_smartRedaction.cancel(); }
  void applySmartRedactionRegions(const QList<SmartRedactionRegion> &regions, Engine::AnnotationTool tool);

  ScreenshotHistoryStore &m_history;
  UserDefaults &m_defaults;
  AnnotationActivePreset &m_presets;
  AnnotationRendering &m_rendering;
  WallpaperCacheLeases &m_wallpaperCache;
  AnnotationKeyboard &m_keyboard;
  QThreadPool &m_pictures;
  PictureThreads m_pictureThreads;
  Engine::AnnoEditor m_engine;
  qint64 m_revision = 0;
  std::optional<QUrl> m_sourceURL;
  std::optional<QUrl> m_baseImageURL;
  QImage m_previewImage;
  bool m_isPreviewDownscaled = false;
  bool m_isPreviewLoading = false;
  quint64 m_previewGeneration = 0;
  QSize m_imageSize{0, 0};
  // The capture's pixels already hold an earlier edit that could not be
  // opened for editing (its sidecar names no usable base image, or cannot be
  // read): those pixels are the image being edited, and the next commit
  // makes them the base image.
  bool m_captureIsFlattened = false;

  // The text controls' style while it differs from the engine's text style.
  std::optional<TextStyle> m_shownTextStyle;

  AnnotationBackgroundSettings m_backgroundSettings;
  std::optional<QUuid> m_appliedBackgroundPresetID;
  std::optional<AnnotationBackgroundStyle> m_previewBackground;
  std::optional<QString> m_errorMessage;

  AnnotationSmartRedaction m_smartRedaction;
  AnnotationCrop m_crop;

  AnnotationCanvasViewport m_canvasViewport;
  std::shared_ptr<void> m_wallpaperCacheLease;
  bool m_isCommitting = false;
  std::optional<EditSnapshot> m_savedSnapshot;
  Derived m_published;
};
