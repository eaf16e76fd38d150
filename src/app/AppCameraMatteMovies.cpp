#include "AppCameraMatteMovies.h"

#include "platform/BackgroundPriority.h"
#include "studio/render/StudioCameraMatteMovie.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

bool AppCameraMatteMovies::isComplete(const QUrl &cameraURL) const {
  return cameraURL.isLocalFile() && render::StudioCameraMatteMovie::isComplete(cameraURL.toLocalFile());
}

QFuture<void> AppCameraMatteMovies::generate(const QUrl &cameraURL) {
  if (!cameraURL.isLocalFile()) return QtFuture::makeReadyFuture();
  const QString path = cameraURL.toLocalFile();
  return QtConcurrent::run(&m_pool, [path](QPromise<void> &promise) {
    BackgroundPriority::lowerCurrentThread();
    const render::StudioRenderOps *ops = render::studioRenderOps();
    auto generator = render::StudioCameraMatteGenerator::create(
        ops, render::makeStudioFaceDetector(ops, render::StudioFaceModelLoading::now));
    if (!generator) return;
    render::StudioCameraMatteMovie::generate(path, *generator, [&promise] { return promise.isCanceled(); });
  });
}

void AppCameraMatteMovies::prewarm() { render::StudioCameraMatteGenerator::prewarm(m_warming); }
