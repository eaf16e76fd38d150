#include "AnnotationEditorModel.h"

#include "annotation/AnnotationActivePreset.h"
#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationKeyboard.h"
#include "annotation/AnnotationRendering.h"
#include "annotation/WallpaperCacheLeases.h"
#include "annotation/AnnotationDocument.h"
#include "annotation/AnnotationLog.h"
#include "annotation/AnnotationTemporaryFile.h"
#include "annotation/SmartRedactionRecognizer.h"
#include "capture/ScreenshotFileError.h"
#include "capture/ScreenshotHistoryStore.h"
#include "desktop/GlimmoraPreferences.h"
#include "platform/ScreenshotImageLoader.h"
#include "Engine/EngineImageOpsModule.h"
#include "platform/BackgroundPriority.h"
#include "platform/FutureContinuation.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

using Engine::AnnoShape;
using Engine::ArrowBinding;

namespace {

bool fileExists(const QUrl &url) { return QFileInfo(url.toLocalFile()).isFile(); }

AnnotationCommitResult commitFailure(AnnotationCommitError kind, const QString &message,
                                     const QString &cause = {}) {
  return Failure(kind, message, cause);
}

// The renderer's or the history's failure, its message and cause kept.
AnnotationCommitResult fileFailure(const Failure &error) {
  logLine(lcAnnotation, QStringLiteral("The edit was not saved: %1").arg(error.message));
  return commitFailure(AnnotationCommitError::fileError, error.message, error.cause);
}

}  // namespace

AnnotationEditorModel::AnnotationEditorModel(ScreenshotHistoryStore &history, UserDefaults &defaults,
                                             AnnotationActivePreset &presets, AnnotationRendering &rendering,
                                             SensitiveRegionFinder &sensitiveRegions,
                                             WallpaperCacheLeases &wallpaperCache, AnnotationKeyboard &keyboard,
                                             QThreadPool &pictures, PictureThreads pictureThreads, QObject *parent)
    : QObject(parent), m_history(history), m_defaults(defaults), m_presets(presets), m_rendering(rendering),
      m_wallpaperCache(wallpaperCache), m_keyboard(keyboard), m_pictures(pictures), m_pictureThreads(pictureThreads),
      m_smartRedaction(sensitiveRegions) {
  m_engine.onChange = [this] { notifyEngineChanged(); };
  m_published = derived();
  // The window's first shadows and blurs need the image operations' module.
  // Loaded (once per process) while the window is still being built, it is
  // ready by the first paint instead of loading on it.
  m_pictures.start([yields = picturesYield()] {
    if (yields) BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::shown);
    (void)Engine::engineImageOps();
  });
}

AnnotationEditorModel::~AnnotationEditorModel() { m_engine.onChange = nullptr; }

ScreenshotHistoryStore &AnnotationEditorModel::history() const { return m_history; }

QThreadPool &AnnotationEditorModel::pictures() const { return m_pictures; }

bool AnnotationEditorModel::picturesYield() const { return m_pictureThreads == PictureThreads::yieldToGui; }

Qt::KeyboardModifiers AnnotationEditorModel::keyboardModifiers() const { return m_keyboard.modifiers(); }

void AnnotationEditorModel::notifyEngineChanged() {
  ++m_revision;
  Q_EMIT changed(Property::revision);
  // The engine may have changed its tool on its own.
  publish();
}

AnnotationEditorModel::Derived AnnotationEditorModel::derived() const {
  const Engine::AnnoEditor::CurrentStyle &style = m_engine.current;
  Derived values;
  values.tool = m_engine.tool();
  values.swatch = style.swatch;
  values.strokeWidth = style.strokeWidth;
  values.dash = style.dash;
  values.redactionDensity = style.redactionDensity;
  values.text = shownTextStyle();
  values.isCropping = m_crop.isCropping();
  values.cropRect = m_crop.rect();
  values.cropAspect = m_crop.aspect();
  values.cropHistory = m_crop.historyRevision();
  values.isSmartRedacting = m_smartRedaction.isRunning();
  values.smartRedactionMessage = m_smartRedaction.message();
  return values;
}

void AnnotationEditorModel::publish() {
  const Derived now = derived();
  // Observers hear of values already published, also when they call back in.
  const Derived before = std::exchange(m_published, now);
  const auto announce = [this](bool differs, Property property) {
    if (differs) Q_EMIT changed(property);
  };
  announce(before.tool != now.tool, Property::selectedTool);
  announce(before.swatch != now.swatch, Property::selectedSwatch);
  announce(before.strokeWidth != now.strokeWidth, Property::strokeWidth);
  announce(before.dash != now.dash, Property::dashStyle);
  announce(before.redactionDensity != now.redactionDensity, Property::redactionDensity);
  announce(before.text.family != now.text.family, Property::textFontFamily);
  announce(before.text.fontSize != now.text.fontSize, Property::textFontSize);
  announce(before.text.isBold != now.text.isBold, Property::textIsBold);
  announce(before.text.isItalic != now.text.isItalic, Property::textIsItalic);
  announce(before.text.isUnderline != now.text.isUnderline, Property::textIsUnderline);
  announce(before.text.alignment != now.text.alignment, Property::textAlignment);
  announce(before.isCropping != now.isCropping, Property::isCropping);
  announce(before.cropRect != now.cropRect, Property::cropRect);
  announce(before.cropAspect != now.cropAspect, Property::cropAspect);
  announce(before.cropHistory != now.cropHistory, Property::cropHistory);
  announce(before.isSmartRedacting != now.isSmartRedacting, Property::isSmartRedacting);
  announce(before.smartRedactionMessage != now.smartRedactionMessage, Property::smartRedactionMessage);
}

void AnnotationEditorModel::setPreviewImage(const QImage &image) {
  // The same image object keeps quiet; pixels are not compared.
  if (image.cacheKey() == m_previewImage.cacheKey()) return;
  m_previewImage = image;
  Q_EMIT changed(Property::previewImage);
}

void AnnotationEditorModel::setSavedSnapshot(const std::optional<EditSnapshot> &snapshot) {
  assign(m_savedSnapshot, snapshot, Property::savedSnapshot);
}

// MARK: loading

void AnnotationEditorModel::load(const std::optional<QUrl> &url, const std::function<void()> &dismiss) {
  cancelSmartRedaction();
  if (!url) {
    publish();
    if (dismiss) dismiss();
    return;
  }
  // The new lease is taken before the old one ends, so that the cache never
  // empties between two captures.
  std::shared_ptr<void> previousLease = std::move(m_wallpaperCacheLease);
  m_wallpaperCacheLease = m_wallpaperCache.lease();
  previousLease.reset();

  m_crop.removeOwnedCropFiles();
  applyAnnotationPreset();
  resetZoom();
  setSourceURL(url);

  const bool hasSidecar = QFileInfo::exists(ScreenshotHistoryStore::sidecarURL(*url).toLocalFile());
  // A sidecar that cannot be used counts as none.
  const Result<AnnotationDocument> read = AnnotationDocument::readSidecar(*url);
  if (!read && hasSidecar)
    logLine(lcAnnotation,
            QStringLiteral("The sidecar of %1 was not used: %2").arg(url->fileName(), read.errorMessage()));
  const AnnotationDocument *document = read ? &read.value() : nullptr;
  const QUrl baseLocation = ScreenshotHistoryStore::baseImageURL(*url);

  QUrl image = *url;
  AnnotationBackgroundSettings background;
  std::optional<QUuid> appliedPreset;
  QList<AnnoShape> shapes;
  QList<ArrowBinding> bindings;
  m_captureIsFlattened = false;
  if (document && document->version >= 2 && fileExists(baseLocation)) {
    image = baseLocation;
    background = document->background.live();
    shapes = document->shapes;
    bindings = document->bindings;
  } else if (document && document->version >= 2) {
    // The base image is missing: the capture's pixels already show the
    // document's shapes and look. Drawing them over those pixels again would
    // show them twice, so nothing of it is editable.
    m_captureIsFlattened = true;
  } else if (document) {
    background = document->background.live();
  } else {
    // An unreadable sidecar counts as none; the capture still holds its edit.
    m_captureIsFlattened = hasSidecar;
    if (const auto preset = m_presets.activePreset()) {
      // Held to the ranges a style import accepts, as documents are: a damaged
      // saved style cannot ask for a giant canvas.
      background = preset->background.live();
      appliedPreset = preset->id;
    }
  }
  assign(m_backgroundSettings, background, Property::backgroundSettings);
  assign(m_appliedBackgroundPresetID, appliedPreset, Property::appliedBackgroundPresetID);

  setBaseImageURL(image);
  setImageSize(ScreenshotImageLoader::imageSize(image).value_or(QSize(0, 0)));
  // The pixels come from a worker: a large capture takes tens of milliseconds
  // to decode, and the window shows its loading state meanwhile.
  requestPreviewImage(image);
  m_engine.viewport = Engine::AnnoViewport{QRectF(), QSizeF(m_imageSize)};
  // The engine already has the starting tool: applying the tool style gave it.
  m_engine.replaceDocument(shapes, bindings);

  m_crop.leave();
  m_crop.clearHistory();

  setErrorMessage(std::nullopt);
  m_smartRedaction.setMessage(std::nullopt);
  if (m_imageSize.width() == 0 && m_imageSize.height() == 0) setErrorMessage(tr("Unable to load screenshot."));
  setSavedSnapshot(currentSnapshot());
  publish();
}

void AnnotationEditorModel::requestPreviewImage(const QUrl &url) {
  const quint64 generation = ++m_previewGeneration;
  setPreviewImage(QImage());
  m_isPreviewLoading = true;
  const bool lowResolution = GlimmoraPreferences::lowResolutionEditorPreview(defaults());
  const int longerSide = std::max(m_imageSize.width(), m_imageSize.height());
  assign(m_isPreviewDownscaled, lowResolution && longerSide > kPreviewImageMaxPixelSize, Property::isPreviewDownscaled);
  FutureContinuation::whenReady(QtConcurrent::run(&m_pictures, [url, lowResolution, yields = picturesYield()] {
                                  if (yields) BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::shown);
                                  return lowResolution ? ScreenshotImageLoader::downsampledImage(url, kPreviewImageMaxPixelSize)
                                                       : ScreenshotImageLoader::fullResolutionImage(url);
                                }),
                                this, [this, generation](const QImage &image) {
                                  if (generation != m_previewGeneration) return;
                                  m_isPreviewLoading = false;
                                  setPreviewImage(image);
                                  if (image.isNull()) setErrorMessage(tr("Unable to load screenshot."));
                                  publish();
                                });
}

QImage AnnotationEditorModel::makePreviewImage(const QUrl &url) {
  // Made here and now: a decode still running for an earlier image is dropped.
  ++m_previewGeneration;
  m_isPreviewLoading = false;
  if (GlimmoraPreferences::lowResolutionEditorPreview(defaults())) {
    const int longerSide = std::max(m_imageSize.width(), m_imageSize.height());
    assign(m_isPreviewDownscaled, longerSide > kPreviewImageMaxPixelSize, Property::isPreviewDownscaled);
    return ScreenshotImageLoader::downsampledImage(url, kPreviewImageMaxPixelSize);
  }
  assign(m_isPreviewDownscaled, false, Property::isPreviewDownscaled);
  return ScreenshotImageLoader::fullResolutionImage(url);
}

void AnnotationEditorModel::releaseEditorResources() {
  cancelSmartRedaction();
  ++m_previewGeneration;
  m_isPreviewLoading = false;
  m_wallpaperCacheLease.reset();
  setSavedSnapshot(std::nullopt);
  setSourceURL(std::nullopt);
  setBaseImageURL(std::nullopt);
  setPreviewImage(QImage());
  setImageSize(QSize(0, 0));
  assign(m_isPreviewDownscaled, false, Property::isPreviewDownscaled);
  m_crop.stop();
  m_crop.clearHistory();
  m_engine.replaceDocument({}, {});
  m_crop.removeOwnedCropFiles();
  m_captureIsFlattened = false;
  publish();
}

// MARK: committing

AnnotationEditorModel::EditSnapshot AnnotationEditorModel::currentSnapshot() const {
  return {m_baseImageURL, m_engine.document().shapes(), m_engine.document().bindings(),
          m_backgroundSettings};
}

bool AnnotationEditorModel::hasUnsavedChanges() const {
  if (!m_sourceURL || !m_savedSnapshot) return false;
  return currentSnapshot() != *m_savedSnapshot;
}

QFuture<AnnotationCommitResult> AnnotationEditorModel::commitEdits() {
  if (m_isCommitting)
    return QtFuture::makeReadyFuture(
        commitFailure(AnnotationCommitError::userCancelled, tr("The operation was cancelled.")));
  if (!m_sourceURL) return QtFuture::makeReadyFuture(AnnotationCommitResult(std::nullopt));
  setIsCommitting(true);

  const EditSnapshot snapshot = currentSnapshot();
  const QUrl baseURL = m_baseImageURL.value_or(*m_sourceURL);
  const AnnotationBackgroundSettings background = m_backgroundSettings;
  // A number that is not finite would reach the file as null: the edit is
  // refused here, before anything is rendered or written.
  const Result<QJsonObject> document = AnnotationDocument{AnnotationDocument::kCurrentVersion, QString(),
                                                          snapshot.shapes, snapshot.bindings, snapshot.background}
                                           .toJson();
  if (!document) {
    setIsCommitting(false);
    return QtFuture::makeReadyFuture(commitFailure(AnnotationCommitError::notFinite, document.errorMessage()));
  }

  const bool mustRender =
      !snapshot.shapes.isEmpty() || background.hasRenderableContent() || m_crop.hasAppliedCrop();
  const bool hasSidecar = QFileInfo::exists(ScreenshotHistoryStore::sidecarURL(*m_sourceURL).toLocalFile());
  if (!mustRender) {
    AnnotationCommitResult result(std::nullopt);
    if (hasSidecar) {
      result = takeAnnotationBack(snapshot);
    } else {
      setSavedSnapshot(snapshot);
    }
    setIsCommitting(false);
    return QtFuture::makeReadyFuture(result);
  }

  auto promise = std::make_shared<QPromise<AnnotationCommitResult>>();
  QFuture<AnnotationCommitResult> future = promise->future();
  promise->start();
  auto finish = [this, promise](const AnnotationCommitResult &result) {
    setIsCommitting(false);
    promise->addResult(result);
    promise->finish();
  };
  // A cancelled rendering becomes a failure first, so the handler always has a result.
  QFuture<Result<QUrl>> rendering =
      m_rendering.renderToTemporaryFile(baseURL, snapshot.shapes, snapshot.bindings, background).onCanceled([] {
        return Result<QUrl>(Failure(tr("The rendering was cancelled.")));
      });
  // Dropped with the model: the promise then ends cancelled.
  FutureContinuation::whenReady(
      rendering, this,
      [this, finish, snapshot, source = *m_sourceURL, flattened = m_captureIsFlattened, baseURL,
       json = document.value()](const Result<QUrl> &rendered) {
        finish(finishRenderedCommit(rendered, snapshot, source, flattened, baseURL, json));
      });
  return future;
}

AnnotationCommitResult AnnotationEditorModel::finishRenderedCommit(const Result<QUrl> &rendered,
                                                                   const EditSnapshot &snapshot, const QUrl &source,
                                                                   bool flattened, const QUrl &commitBaseURL,
                                                                   const QJsonObject &document) {
  if (!rendered) return fileFailure(rendered.error());
  QUrl base = commitBaseURL;
  std::optional<QString> temporaryBase;
  if (flattened && base == source && fileExists(ScreenshotHistoryStore::baseImageURL(source))) {
    // The earlier base image is not what this edit was drawn on: hand the
    // history the capture's present pixels, so that they become the base.
    const QString suffix = QFileInfo(source.toLocalFile()).suffix();
    const auto copied = AnnotationTemporaryFile::copy(source.toLocalFile(), QStringLiteral("Glimmora_Base_"), 8,
                                                      suffix.isEmpty() ? QStringLiteral("png") : suffix);
    if (!copied) {
      QFile::remove(rendered.value().toLocalFile());
      return commitFailure(AnnotationCommitError::fileError,
                           tr("Unable to keep the edited image as the base image."), copied.errorMessage());
    }
    temporaryBase = copied.value();
    base = QUrl::fromLocalFile(*temporaryBase);
  }
  const Result<QUrl> committed = history().commitAnnotations(source, base, rendered.value(), document);
  QFile::remove(rendered.value().toLocalFile());
  if (temporaryBase) QFile::remove(*temporaryBase);
  if (!committed) return fileFailure(committed.error());

  // The window may have opened another capture meanwhile; that one keeps its state.
  if (m_sourceURL != source) return std::optional<QUrl>(committed.value());
  const QUrl newBase = ScreenshotHistoryStore::baseImageURL(committed.value());
  setBaseImageURL(newBase);
  EditSnapshot saved = snapshot;
  saved.baseImageURL = newBase;
  setSavedSnapshot(saved);
  m_captureIsFlattened = false;
  return std::optional<QUrl>(committed.value());
}

AnnotationCommitResult AnnotationEditorModel::takeAnnotationBack(const EditSnapshot &snapshot) {
  const QUrl source = *m_sourceURL;
  const QUrl baseLocation = ScreenshotHistoryStore::baseImageURL(source);
  std::optional<QString> madeBase;
  if (m_captureIsFlattened && history().isInHistory(source)) {
    if (fileExists(baseLocation)) {
      // The sidecar could not be read; its base image is kept for it.
      setSavedSnapshot(snapshot);
      return std::optional<QUrl>();
    }
    // Without a base image the capture's own pixels are the unedited state:
    // the history puts that back, drops the sidecar and the edited mark.
    if (!QFile::copy(source.toLocalFile(), baseLocation.toLocalFile()))
      return commitFailure(AnnotationCommitError::fileError, tr("Unable to remove the annotations."));
    madeBase = baseLocation.toLocalFile();
  }
  const Result<QUrl> reverted = history().removeAnnotations(source);
  if (!reverted) {
    if (madeBase) QFile::remove(*madeBase);
    return fileFailure(reverted.error());
  }
  setBaseImageURL(reverted.value());
  EditSnapshot saved = snapshot;
  saved.baseImageURL = reverted.value();
  setSavedSnapshot(saved);
  m_captureIsFlattened = false;
  return std::optional<QUrl>(reverted.value());
}
