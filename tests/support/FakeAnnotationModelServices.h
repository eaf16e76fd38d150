#pragma once

// What an annotation editor model reaches beside it, as fakes a test sets and
// reads, and the real renderer, recogniser, wallpaper leases and keyboard on
// Qt's global pool and the standard settings, as a window test's model uses them.
#include "annotation/AnnotationActivePreset.h"
#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationEditorModel.h"
#include "annotation/AnnotationKeyboard.h"
#include "annotation/AnnotationRendering.h"
#include "annotation/InputEventKeyboard.h"
#include "annotation/PooledSensitiveRegionFinder.h"
#include "annotation/SensitiveRegionFinder.h"
#include "annotation/SmartRedactionRecognizer.h"
#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "annotation/render/BoundedWallpaperCacheLeases.h"
#include "annotation/render/PooledAnnotationRendering.h"
#include "platform/UserDefaults.h"

#include <QPromise>
#include <QThreadPool>
#include <QFuture>

#include <memory>
#include <optional>

namespace testsupport {

// The saved style a test marks active; none at first.
class FakeActivePreset final : public AnnotationActivePreset {
public:
  [[nodiscard]] std::optional<AnnotationBackgroundPreset> activePreset() const override { return active; }

  std::optional<AnnotationBackgroundPreset> active;
};

// The keys a test holds down; none at first.
class FakeAnnotationKeyboard final : public AnnotationKeyboard {
public:
  [[nodiscard]] Qt::KeyboardModifiers modifiers() const override { return held; }

  Qt::KeyboardModifiers held = Qt::NoModifier;
};

// Renderings that finish when the test finishes the promise: every request
// gets the same one.
class HeldAnnotationRendering final : public AnnotationRendering {
public:
  [[nodiscard]] QFuture<Result<QUrl>> renderToTemporaryFile(const QUrl &, const QList<Engine::AnnoShape> &,
                                                            const QList<Engine::ArrowBinding> &,
                                                            const AnnotationBackgroundSettings &) override {
    pending->start();
    return pending->future();
  }

  std::shared_ptr<QPromise<Result<QUrl>>> pending = std::make_shared<QPromise<Result<QUrl>>>();
};

// Renderings that fail at once with `error`, counted.
class FailingAnnotationRendering final : public AnnotationRendering {
public:
  explicit FailingAnnotationRendering(Failure error) : error(std::move(error)) {}

  [[nodiscard]] QFuture<Result<QUrl>> renderToTemporaryFile(const QUrl &, const QList<Engine::AnnoShape> &,
                                                            const QList<Engine::ArrowBinding> &,
                                                            const AnnotationBackgroundSettings &) override {
    ++renders;
    return QtFuture::makeReadyFuture(Result<QUrl>(error));
  }

  Failure error;
  int renders = 0;
};

// Renderings that come back cancelled, as a pool shutting down leaves them.
class CancelledAnnotationRendering final : public AnnotationRendering {
public:
  [[nodiscard]] QFuture<Result<QUrl>> renderToTemporaryFile(const QUrl &, const QList<Engine::AnnoShape> &,
                                                            const QList<Engine::ArrowBinding> &,
                                                            const AnnotationBackgroundSettings &) override {
    QPromise<Result<QUrl>> promise;
    promise.start();
    promise.future().cancel();
    promise.finish();
    return promise.future();
  }
};

// A recogniser that notes each image it is asked about and answers when the
// test finishes the latest request's promise.
class HeldSensitiveRegions final : public SensitiveRegionFinder {
public:
  [[nodiscard]] QFuture<QList<SmartRedactionRegion>> sensitiveRegions(
      const QUrl &image, std::shared_ptr<SmartRedactionRecognizer::RecognitionCancellation> cancellation) override {
    analysed.append(image);
    lastCancellation = std::move(cancellation);
    pending = std::make_shared<QPromise<QList<SmartRedactionRegion>>>();
    pending->start();
    return pending->future();
  }

  QList<QUrl> analysed;
  std::shared_ptr<SmartRedactionRecognizer::RecognitionCancellation> lastCancellation;
  std::shared_ptr<QPromise<QList<SmartRedactionRegion>>> pending;
};

// The real renderer, recogniser, wallpaper leases and keyboard of a model
// that decodes on Qt's global pool and reads the standard settings, with no
// saved style active. They outlive the models they make.
struct StandardAnnotationModelParts {
  [[nodiscard]] std::unique_ptr<AnnotationEditorModel> model(ScreenshotHistoryStore &history) {
    return std::make_unique<AnnotationEditorModel>(history, UserDefaults::standard(), noSavedStyle, rendering,
                                                   sensitiveRegions, wallpaperLeases, keyboard,
                                                   *QThreadPool::globalInstance(),
                                                   AnnotationEditorModel::PictureThreads::asTheyAre);
  }

  FakeActivePreset noSavedStyle;
  PooledAnnotationRendering rendering{*QThreadPool::globalInstance()};
  PooledSensitiveRegionFinder sensitiveRegions{*QThreadPool::globalInstance()};
  BoundedWallpaperCacheLeases wallpaperLeases{AnnotationBackgroundRenderer::wallpaperCache()};
  InputEventKeyboard keyboard;
};

}  // namespace testsupport
