#pragma once

#include "Engine/AnnoEditor.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/AnnotationCanvasViewport.h"
#include "annotation/CropRectEditor.h"
#include "annotation/StoredBackground.h"
#include "capture/ScreenshotFileError.h"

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

class ScreenshotHistoryStore;
class UserDefaults;
struct AnnotationBackgroundPreset;
struct SmartRedactionRegion;
namespace SmartRedactionRecognizer {
class RecognitionCancellation;
}

// Why a commit did not go through.
struct AnnotationCommitError {
  enum class Kind {
    userCancelled,  // a commit was already running
    notFinite,      // a number of the edit is not finite; nothing was rendered or written
    fileError,      // rendering or the history's file transaction failed
  };
  Kind kind = Kind::fileError;
  QString description;
  std::optional<Failure> fileError;
};

// The outcome of a commit: the capture the history now lists for this edit
// (none when nothing was written), or the error.
struct AnnotationCommitResult {
  std::optional<QUrl> url;
  std::optional<AnnotationCommitError> error;
  [[nodiscard]] bool ok() const { return !error.has_value(); }
};

// The model of one annotation window: the capture being edited and the image
// its shapes are drawn over, the preview, the engine with the shapes, the tool
// and text style, the background look, crop with its own undo, zoom, smart
// redaction and committing to the capture history. Views observe `changed`,
// which is emitted only when a property's value really changes (the engine's
// `revision` on every engine change).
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

  static constexpr double kMinimumCropPixels = 24;
  static constexpr double kPreviewImageMaxPixelSize = 2880;

  // What the model uses of the rest of the application. Members left empty
  // take the shared instances: the capture history, the standard settings,
  // the saved styles, the renderer, the recogniser, the wallpaper cache and
  // the keyboard.
  struct Services {
    ScreenshotHistoryStore *history = nullptr;
    UserDefaults *defaults = nullptr;
    std::function<std::optional<AnnotationBackgroundPreset>()> activePreset;
    std::function<QFuture<Result<QUrl>>(const QUrl &, const QList<Engine::AnnoShape> &,
                                                      const QList<Engine::ArrowBinding> &,
                                                      const AnnotationBackgroundSettings &)>
        render;
    std::function<QFuture<QList<SmartRedactionRegion>>(
        const QUrl &, std::shared_ptr<SmartRedactionRecognizer::RecognitionCancellation>)>
        findSensitiveRegions;
    // A lease on the decoded-wallpaper cache; the lease ends when the last copy goes.
    std::function<std::shared_ptr<void>()> leaseWallpaperCache;
    // The keys held now; Alt stands for option, Ctrl for command.
    std::function<Qt::KeyboardModifiers()> keyboardModifiers;
  };

  explicit AnnotationEditorModel(QObject *parent = nullptr);
  explicit AnnotationEditorModel(Services services, QObject *parent = nullptr);
  ~AnnotationEditorModel() override;

  [[nodiscard]] Engine::AnnoEditor &engine() { return m_engine; }
  [[nodiscard]] const Engine::AnnoEditor &engine() const { return m_engine; }

  [[nodiscard]] qint64 revision() const { return m_revision; }
  [[nodiscard]] const std::optional<QUrl> &sourceURL() const { return m_sourceURL; }
  [[nodiscard]] const std::optional<QUrl> &baseImageURL() const { return m_baseImageURL; }
  // What the canvas shows, possibly smaller than the image; null without one.
  [[nodiscard]] const QImage &previewImage() const { return m_previewImage; }
  [[nodiscard]] bool isPreviewDownscaled() const { return m_isPreviewDownscaled; }
  // The upright pixel size of the image at baseImageURL: what every geometry uses.
  [[nodiscard]] QSize imageSize() const { return m_imageSize; }
  [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }
  [[nodiscard]] bool isCommitting() const { return m_isCommitting; }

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

  [[nodiscard]] Engine::AnnotationTool selectedTool() const { return m_selectedTool; }
  [[nodiscard]] const Engine::AnnotationSwatch &selectedSwatch() const { return m_selectedSwatch; }
  // Reference units: the width on an image whose longer side is 900 pixels.
  [[nodiscard]] double strokeWidth() const { return m_strokeWidth; }
  [[nodiscard]] Engine::DashStyle dashStyle() const { return m_dashStyle; }
  [[nodiscard]] double redactionDensity() const { return m_redactionDensity; }

  void selectTool(Engine::AnnotationTool tool);
  void setSwatch(const Engine::AnnotationSwatch &swatch);
  // Width and density setters refuse a value that is not finite (false) and change nothing then.
  bool setStrokeWidth(double width);
  void setDashStyle(Engine::DashStyle style);
  bool setRedactionDensity(double density);
  void saveAnnotationPreset();
  void deleteSelectedAnnotation();
  void selectAllAnnotations();

  // MARK: text style

  [[nodiscard]] Engine::AnnoFontFamily textFontFamily() const { return m_textFontFamily; }
  [[nodiscard]] double textFontSize() const { return m_textFontSize; }
  [[nodiscard]] bool textIsBold() const { return m_textIsBold; }
  [[nodiscard]] bool textIsItalic() const { return m_textIsItalic; }
  [[nodiscard]] bool textIsUnderline() const { return m_textIsUnderline; }
  [[nodiscard]] int textAlignment() const { return m_textAlignment; }

  [[nodiscard]] bool isTextStyleAvailable() const;
  [[nodiscard]] double selectedTextFontSize() const;
  [[nodiscard]] Engine::AnnoFontFamily selectedTextFontFamily() const;
  [[nodiscard]] bool selectedTextIsBold() const;
  [[nodiscard]] bool selectedTextIsItalic() const;
  [[nodiscard]] bool selectedTextIsUnderline() const;

  // Sizes below 4 become 4; a size that is not finite is refused (false).
  bool setTextFontSize(double size);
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
  // Refuses (false) a look holding a number that is not finite.
  bool setBackgroundSettings(const AnnotationBackgroundSettings &settings);
  void setAppliedBackgroundPresetID(const std::optional<QUuid> &id);
  void setPreviewBackground(const std::optional<AnnotationBackgroundStyle> &style);
  // A fill tile reports the pointer entering (true) or leaving (false).
  void previewBackground(const AnnotationBackgroundStyle &style, bool isHovering);
  // The fill the canvas shows: the hovered one in place of the real one,
  // except over no fill or when hovering the "none" tile.
  [[nodiscard]] AnnotationBackgroundStyle displayedBackgroundStyle() const;

  // MARK: crop

  [[nodiscard]] bool isCropping() const { return m_isCropping; }
  // Unit coordinates of the upright image.
  [[nodiscard]] const QRectF &cropRect() const { return m_cropRect; }
  [[nodiscard]] CropAspectRatio cropAspect() const { return m_cropAspect; }
  [[nodiscard]] QSize cropPixelSize() const;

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

  [[nodiscard]] bool isSmartRedacting() const { return m_isSmartRedacting; }
  [[nodiscard]] const std::optional<QString> &smartRedactionMessage() const { return m_smartRedactionMessage; }
  // Covers every sensitive stretch of text with pixelate or blur redactions in one undo step.
  void smartRedact(Engine::AnnotationTool tool);
  // The window clears the notice.
  void clearSmartRedactionMessage();

Q_SIGNALS:
  void changed(AnnotationEditorModel::Property property);

private:
  struct EditSnapshot {
    std::optional<QUrl> baseImageURL;
    QList<Engine::AnnoShape> shapes;
    QList<Engine::ArrowBinding> bindings;
    StoredBackground background;
    bool operator==(const EditSnapshot &) const = default;
  };
  struct CropSnapshot {
    std::optional<QUrl> baseImageURL;
    QSize imageSize;
    QList<Engine::AnnoShape> shapes;
    QList<Engine::ArrowBinding> bindings;
  };

  template <typename T>
  void assign(T &field, const T &value, Property property) {
    if (field == value) return;
    field = value;
    Q_EMIT changed(property);
  }

  [[nodiscard]] ScreenshotHistoryStore &history() const;
  [[nodiscard]] UserDefaults &defaults() const;
  [[nodiscard]] Qt::KeyboardModifiers keyboardModifiers() const;

  void setSourceURL(const std::optional<QUrl> &url) { assign(m_sourceURL, url, Property::sourceURL); }
  void setBaseImageURL(const std::optional<QUrl> &url) { assign(m_baseImageURL, url, Property::baseImageURL); }
  void setPreviewImage(const QImage &image);
  void setImageSize(QSize size) { assign(m_imageSize, size, Property::imageSize); }
  void setErrorMessage(const std::optional<QString> &message) {
    assign(m_errorMessage, message, Property::errorMessage);
  }
  void setIsCommitting(bool committing) { assign(m_isCommitting, committing, Property::isCommitting); }
  void setSavedSnapshot(const std::optional<EditSnapshot> &snapshot);
  void setSelectedTool(Engine::AnnotationTool tool) { assign(m_selectedTool, tool, Property::selectedTool); }

  [[nodiscard]] QImage makePreviewImage(const QUrl &url);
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
  void syncToolFromEngine();
  [[nodiscard]] static QPointF clampedIntoBoundary(QPointF point, const QRectF &boundaryFrame);

  // Tool style.
  void applyAnnotationPreset();
  [[nodiscard]] Engine::AnnotationTool startingTool(Engine::AnnotationTool lastUsed) const;
  void syncStyleFromSelection();
  [[nodiscard]] double pixelsFromReference(double width) const;
  [[nodiscard]] double referenceFromPixels(double width) const;
  [[nodiscard]] std::optional<Engine::AnnoShape> selectedTextShape() const;
  void updateSelectedText(const std::function<void(Engine::TextProps &)> &change);

  // Crop.
  void leaveCropMode();
  [[nodiscard]] std::optional<CropSnapshot> currentCropSnapshot();
  [[nodiscard]] std::optional<QUrl> stableCropSnapshotURL(const QUrl &url);
  void restore(const CropSnapshot &snapshot);
  void undoCrop();
  void redoCrop();
  void removeOwnedCropFiles();

  // Smart redaction.
  void cancelSmartRedaction();
  void applySmartRedactionRegions(const QList<SmartRedactionRegion> &regions, Engine::AnnotationTool tool);
  void setIsSmartRedacting(bool running) { assign(m_isSmartRedacting, running, Property::isSmartRedacting); }
  void setSmartRedactionMessage(const std::optional<QString> &message) {
    assign(m_smartRedactionMessage, message, Property::smartRedactionMessage);
  }

  Services m_services;
  Engine::AnnoEditor m_engine;
  qint64 m_revision = 0;
  std::optional<QUrl> m_sourceURL;
  std::optional<QUrl> m_baseImageURL;
  QImage m_previewImage;
  bool m_isPreviewDownscaled = false;
  QSize m_imageSize{0, 0};
  // The capture's pixels already hold an earlier edit that could not be
  // opened for editing (its sidecar names no usable base image, or cannot be
  // read): those pixels are the image being edited, and the next commit
  // makes them the base image.
  bool m_captureIsFlattened = false;

  Engine::AnnotationTool m_selectedTool = Engine::AnnotationTool::rectangle;
  Engine::AnnotationSwatch m_selectedSwatch = Engine::Swatches::red();
  double m_strokeWidth = 4;
  Engine::DashStyle m_dashStyle = Engine::DashStyle::solid;
  double m_redactionDensity = 0.55;
  Engine::AnnoFontFamily m_textFontFamily = Engine::AnnoFontFamily::pro;
  double m_textFontSize = 48;
  bool m_textIsBold = true;
  bool m_textIsItalic = false;
  bool m_textIsUnderline = false;
  int m_textAlignment = kAlignLeft;

  AnnotationBackgroundSettings m_backgroundSettings;
  std::optional<QUuid> m_appliedBackgroundPresetID;
  std::optional<AnnotationBackgroundStyle> m_previewBackground;
  std::optional<QString> m_errorMessage;

  bool m_isSmartRedacting = false;
  std::optional<QString> m_smartRedactionMessage;
  QUuid m_smartRedactionGeneration = QUuid::createUuid();
  std::shared_ptr<SmartRedactionRecognizer::RecognitionCancellation> m_smartRedactionCancellation;

  bool m_isCropping = false;
  QRectF m_cropRect{0, 0, 1, 1};
  CropAspectRatio m_cropAspect = CropAspectRatio::freeform;
  QList<CropSnapshot> m_cropUndoStack;
  QList<CropSnapshot> m_cropRedoStack;
  QList<QUrl> m_ownedCropURLs;

  AnnotationCanvasViewport m_canvasViewport;
  std::shared_ptr<void> m_wallpaperCacheLease;
  bool m_isCommitting = false;
  std::optional<EditSnapshot> m_savedSnapshot;
};
