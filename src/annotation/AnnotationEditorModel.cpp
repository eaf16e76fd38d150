#include "AnnotationEditorModel.h"

#include "platform/BoundedCGImageCache.h"
#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationBackgroundRenderer.h"
#include "annotation/AnnotationDocument.h"
#include "annotation/AnnotationRenderer.h"
#include "annotation/AnnotationTemporaryFile.h"
#include "annotation/SmartRedactionRecognizer.h"
#include "capture/GlimmoraPreferences.h"
#include "capture/ScreenshotHistoryStore.h"
#include "capture/ScreenshotImageLoader.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPromise>

using Engine::AnnoShape;
using Engine::ArrowBinding;

namespace {

bool fileExists(const QUrl &url) { return QFileInfo(url.toLocalFile()).isFile(); }

AnnotationCommitResult failure(AnnotationCommitError::Kind kind, const QString &description,
                               std::optional<Failure> fileError = std::nullopt) {
  return {std::nullopt, AnnotationCommitError{kind, description, std::move(fileError)}};
}

AnnotationCommitResult fileFailure(const Failure &error) {
  return failure(AnnotationCommitError::Kind::fileError, error.message, error);
}

}  // namespace

AnnotationEditorModel::AnnotationEditorModel(QObject *parent) : AnnotationEditorModel(Services{}, parent) {}

AnnotationEditorModel::AnnotationEditorModel(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
  if (!m_services.activePreset)
    m_services.activePreset = [] { return AnnotationBackgroundPresetStore::shared().activePreset(); };
  if (!m_services.render) m_services.render = &AnnotationRenderer::renderToTemporaryFileInBackground;
  if (!m_services.findSensitiveRegions) m_services.findSensitiveRegions = &SmartRedactionRecognizer::sensitiveRegions;
  if (!m_services.leaseWallpaperCache)
    m_services.leaseWallpaperCache = [] {
      return std::shared_ptr<void>(
          std::make_shared<BoundedCGImageCache::Lease>(AnnotationBackgroundRenderer::wallpaperCache().makeLease()));
    };
  if (!m_services.keyboardModifiers)
    m_services.keyboardModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
  m_engine.onChange = [this] { notifyEngineChanged(); };
}

AnnotationEditorModel::~AnnotationEditorModel() { m_engine.onChange = nullptr; }

ScreenshotHistoryStore &AnnotationEditorModel::history() const {
  return m_services.history ? *m_services.history : ScreenshotHistoryStore::shared();
}

UserDefaults &AnnotationEditorModel::defaults() const {
  return m_services.defaults ? *m_services.defaults : UserDefaults::standard();
}

Qt::KeyboardModifiers AnnotationEditorModel::keyboardModifiers() const { return m_services.keyboardModifiers(); }

void AnnotationEditorModel::notifyEngineChanged() {
  ++m_revision;
  Q_EMIT changed(Property::revision);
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
    if (dismiss) dismiss();
    return;
  }
  // The new lease is taken before the old one ends, so that the cache never
  // empties between two captures.
  std::shared_ptr<void> previousLease = std::move(m_wallpaperCacheLease);
  m_wallpaperCacheLease = m_services.leaseWallpaperCache();
  previousLease.reset();

  removeOwnedCropFiles();
  applyAnnotationPreset();
  resetZoom();
  setSourceURL(url);

  const auto document = AnnotationDocument::readSidecar(*url);
  const bool hasSidecar = QFileInfo::exists(ScreenshotHistoryStore::sidecarURL(*url).toLocalFile());
  const QUrl baseLocation = ScreenshotHistoryStore::baseImageURL(*url);

  QUrl image = *url;
  AnnotationBackgroundSettings background;
  std::optional<QUuid> appliedPreset;
  QList<AnnoShape> shapes;
  QList<ArrowBinding> bindings;
  m_captureIsFlattened = false;
  if (document && document->version >= 2 && fileExists(baseLocation)) {
    image = baseLocation;
    background = document->background.settings();
    shapes = document->shapes;
    bindings = document->bindings;
  } else if (document && document->version >= 2) {
    // The base image is missing: the capture's pixels already show the
    // document's shapes and look. Drawing them over those pixels again would
    // show them twice, so nothing of it is editable.
    m_captureIsFlattened = true;
  } else if (document) {
    background = document->background.settings();
  } else {
    // An unreadable sidecar counts as none; the capture still holds its edit.
    m_captureIsFlattened = hasSidecar;
    if (const auto preset = m_services.activePreset()) {
      background = preset->background.settings();
      appliedPreset = preset->id;
    }
  }
  assign(m_backgroundSettings, background, Property::backgroundSettings);
  assign(m_appliedBackgroundPresetID, appliedPreset, Property::appliedBackgroundPresetID);

  setBaseImageURL(image);
  setImageSize(ScreenshotImageLoader::imageSize(image).value_or(QSize(0, 0)));
  setPreviewImage(makePreviewImage(image));
  m_engine.viewport = Engine::AnnoViewport{QRectF(), QSizeF(m_imageSize)};
  m_engine.replaceDocument(shapes, bindings);
  m_engine.setTool(m_selectedTool);

  assign(m_isCropping, false, Property::isCropping);
  assign(m_cropRect, QRectF(0, 0, 1, 1), Property::cropRect);
  assign(m_cropAspect, CropAspectRatio::freeform, Property::cropAspect);
  if (!m_cropUndoStack.isEmpty() || !m_cropRedoStack.isEmpty()) {
    m_cropUndoStack.clear();
    m_cropRedoStack.clear();
    Q_EMIT changed(Property::cropHistory);
  }

  setErrorMessage(std::nullopt);
  setSmartRedactionMessage(std::nullopt);
  if (m_previewImage.isNull() || (m_imageSize.width() == 0 && m_imageSize.height() == 0))
    setErrorMessage(tr("Unable to load screenshot."));
  setSavedSnapshot(currentSnapshot());
}

QImage AnnotationEditorModel::makePreviewImage(const QUrl &url) {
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
  m_wallpaperCacheLease.reset();
  setSavedSnapshot(std::nullopt);
  setSourceURL(std::nullopt);
  setBaseImageURL(std::nullopt);
  setPreviewImage(QImage());
  setImageSize(QSize(0, 0));
  assign(m_isPreviewDownscaled, false, Property::isPreviewDownscaled);
  assign(m_isCropping, false, Property::isCropping);
  if (!m_cropUndoStack.isEmpty() || !m_cropRedoStack.isEmpty()) {
    m_cropUndoStack.clear();
    m_cropRedoStack.clear();
    Q_EMIT changed(Property::cropHistory);
  }
  m_engine.replaceDocument({}, {});
  removeOwnedCropFiles();
  m_captureIsFlattened = false;
}

// MARK: committing

AnnotationEditorModel::EditSnapshot AnnotationEditorModel::currentSnapshot() const {
  return {m_baseImageURL, m_engine.document().shapes(), m_engine.document().bindings(),
          StoredBackground::from(m_backgroundSettings)};
}

bool AnnotationEditorModel::hasUnsavedChanges() const {
  if (!m_sourceURL || !m_savedSnapshot) return false;
  return currentSnapshot() != *m_savedSnapshot;
}

QFuture<AnnotationCommitResult> AnnotationEditorModel::commitEdits() {
  if (m_isCommitting)
    return QtFuture::makeReadyFuture(
        failure(AnnotationCommitError::Kind::userCancelled, tr("The operation was cancelled.")));
  if (!m_sourceURL) return QtFuture::makeReadyFuture(AnnotationCommitResult{});
  setIsCommitting(true);

  const EditSnapshot snapshot = currentSnapshot();
  const QUrl baseURL = m_baseImageURL.value_or(*m_sourceURL);
  const AnnotationBackgroundSettings background = m_backgroundSettings;
  // A number that is not finite would reach the file as null: the edit is
  // refused here, before anything is rendered or written.
  QString invalid;
  const auto document = AnnotationDocument{AnnotationDocument::kCurrentVersion, QString(), snapshot.shapes,
                                           snapshot.bindings, snapshot.background}
                            .toJson(&invalid);
  if (!document) {
    setIsCommitting(false);
    return QtFuture::makeReadyFuture(failure(AnnotationCommitError::Kind::notFinite, invalid));
  }

  const bool mustRender = !snapshot.shapes.isEmpty() || background.hasRenderableContent() || !m_cropUndoStack.isEmpty();
  const bool hasSidecar = QFileInfo::exists(ScreenshotHistoryStore::sidecarURL(*m_sourceURL).toLocalFile());
  if (!mustRender) {
    AnnotationCommitResult result;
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
  m_services.render(baseURL, snapshot.shapes, snapshot.bindings, background)
      .then(this,
            [this, finish, snapshot, source = *m_sourceURL, flattened = m_captureIsFlattened, baseURL,
             document = *document](const Result<QUrl> &rendered) {
              finish(finishRenderedCommit(rendered, snapshot, source, flattened, baseURL, document));
            })
      .onCanceled(this, [this, finish] {
        finish(failure(AnnotationCommitError::Kind::fileError, tr("The rendering was cancelled.")));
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
    temporaryBase = AnnotationTemporaryFile::copy(source.toLocalFile(), QStringLiteral("Glimmora_Base_"), 8,
                                                  QFileInfo(source.toLocalFile()).suffix().isEmpty()
                                                      ? QStringLiteral("png")
                                                      : QFileInfo(source.toLocalFile()).suffix());
    if (!temporaryBase) {
      QFile::remove(rendered.value().toLocalFile());
      return failure(AnnotationCommitError::Kind::fileError, tr("Unable to keep the edited image as the base image."));
    }
    base = QUrl::fromLocalFile(*temporaryBase);
  }
  const Result<QUrl> committed = history().commitAnnotations(source, base, rendered.value(), document);
  QFile::remove(rendered.value().toLocalFile());
  if (temporaryBase) QFile::remove(*temporaryBase);
  if (!committed) return fileFailure(committed.error());

  // The window may have opened another capture meanwhile; that one keeps its state.
  if (m_sourceURL != source) return {committed.value(), std::nullopt};
  const QUrl newBase = ScreenshotHistoryStore::baseImageURL(committed.value());
  setBaseImageURL(newBase);
  EditSnapshot saved = snapshot;
  saved.baseImageURL = newBase;
  setSavedSnapshot(saved);
  m_captureIsFlattened = false;
  return {committed.value(), std::nullopt};
}

AnnotationCommitResult AnnotationEditorModel::takeAnnotationBack(const EditSnapshot &snapshot) {
  const QUrl source = *m_sourceURL;
  const QUrl baseLocation = ScreenshotHistoryStore::baseImageURL(source);
  std::optional<QString> madeBase;
  if (m_captureIsFlattened && history().isInHistory(source)) {
    if (fileExists(baseLocation)) {
      // The sidecar could not be read; its base image is kept for it.
      setSavedSnapshot(snapshot);
      return {};
    }
    // Without a base image the capture's own pixels are the unedited state:
    // the history puts that back, drops the sidecar and the edited mark.
    if (!QFile::copy(source.toLocalFile(), baseLocation.toLocalFile()))
      return failure(AnnotationCommitError::Kind::fileError, tr("Unable to remove the annotations."));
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
  return {reverted.value(), std::nullopt};
}
