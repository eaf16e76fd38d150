#include "AnnotationRenderer.h"

#include "Engine/AnnoDocument.h"
#include "Engine/AnnoShapeDrawing.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/AnnotationTemporaryFile.h"
#include "capture/ScreenshotImageLoader.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace AnnotationRenderer {

Result<QImage> render(const QUrl &sourceURL, const QList<Engine::AnnoShape> &shapes,
                      const QList<Engine::ArrowBinding> &bindings) {
  const QImage source = ScreenshotImageLoader::fullResolutionImage(sourceURL);
  if (source.isNull()) return ScreenshotFileError::corruptFile(sourceURL.toLocalFile());
  QImage canvas = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  Engine::AnnoDocument document;
  document.replaceContents(shapes, bindings);
  Engine::AnnoShapeDrawing::Target target;
  target.pageSize = source.size();
  // Redactions hide the capture's own pixels, never shapes drawn over them.
  target.sample = [source](const QRect &rect) -> std::optional<QImage> {
    const QRect clipped = rect.intersected(source.rect());
    if (clipped.width() < 1 || clipped.height() < 1) return std::nullopt;
    return source.copy(clipped);
  };
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  Engine::AnnoShapeDrawing::draw(document, painter, target);
  painter.end();
  return canvas;
}

QFuture<Result<QUrl>> renderToTemporaryFileInBackground(const QUrl &sourceURL, const QList<Engine::AnnoShape> &shapes,
                                                        const QList<Engine::ArrowBinding> &bindings,
                                                        const AnnotationBackgroundSettings &) {
  return QtConcurrent::run(
      QThreadPool::globalInstance(), [sourceURL, shapes, bindings]() -> Result<QUrl> {
        const Result<QImage> image = render(sourceURL, shapes, bindings);
        if (!image) return image.error();
        const auto path =
            AnnotationTemporaryFile::create(QStringLiteral("Glimmora_Annotated_"), 6, QStringLiteral("png"));
        if (!path) {
          Failure failure =
              ScreenshotFileError::fileSystem(QStringLiteral("No private temporary file for the rendering"));
          failure.cause = path.errorMessage();
          return failure;
        }
        QFile file(path.value());
        if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate)) {
          QFile::remove(path.value());
          return ScreenshotFileError::fileSystem(file.errorString());
        }
        QImageWriter writer(&file, "png");
        if (!writer.write(image.value()) || !file.flush()) {
          const QString error =
              writer.error() != QImageWriter::UnknownError ? writer.errorString() : file.errorString();
          file.close();
          QFile::remove(path.value());
          return ScreenshotFileError::fileSystem(error);
        }
        return QUrl::fromLocalFile(path.value());
      });
}

}  // namespace AnnotationRenderer
