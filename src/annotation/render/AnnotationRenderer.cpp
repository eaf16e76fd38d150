#include "AnnotationRenderer.h"

#include "desktop/GlimmoraPreferences.h"
#include "platform/ScreenshotImageLoader.h"
#include "Engine/AnnoDocument.h"
#include "Engine/AnnoShapeDrawing.h"
#include "annotation/AnnotationTemporaryFile.h"
#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "platform/HeifCodec.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace AnnotationRenderer {

namespace {

Result<QImage> loadSource(const QUrl &sourceURL) {
  const QImage source = ScreenshotImageLoader::fullResolutionImage(sourceURL);
  if (source.isNull()) return ScreenshotFileError::corruptFile(sourceURL.toLocalFile());
  return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Opaque captures are RGB32, whose bytes (alpha 0xff) already are those of
// premultiplied ARGB32: they are read in place, sparing a full-size copy.
QImage premultipliedView(const QImage &image) {
  if (image.format() != QImage::Format_RGB32)
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                QImage::Format_ARGB32_Premultiplied);
}

// `quality` is a percentage; PNG ignores it.
Result<void> encode(const QImage &image, ImageType type, int quality, QIODevice &device) {
  if (type == ImageType::heic) {
    const auto bytes = HeifCodec::encode(image, quality);
    if (!bytes || device.write(*bytes) != bytes->size())
      return ScreenshotFileError::writeUnknown(QStringLiteral("HEIC image"));
    return Result<void>::success();
  }
  QImageWriter writer(&device, type == ImageType::png ? "png" : "jpeg");
  if (type == ImageType::jpeg) writer.setQuality(quality);
  // JPEG has no transparency: what is transparent lands on black, as it does
  // when a transparent image is flattened elsewhere.
  const QImage written = type == ImageType::jpeg ? image.convertToFormat(QImage::Format_RGB32) : image;
  if (!writer.write(written)) return ScreenshotFileError::writeUnknown(writer.errorString());
  return Result<void>::success();
}

}  // namespace

std::optional<ImageType> imageType(const QString &fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("png")) return ImageType::png;
  if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return ImageType::jpeg;
  if (suffix == QLatin1String("heic") || suffix == QLatin1String("heif")) return ImageType::heic;
  return std::nullopt;
}

void drawAnnotations(const QList<Engine::AnnoShape> &shapes, const QList<Engine::ArrowBinding> &bindings,
                     const QRectF &imageRect, const QSizeF &pageSize, QPainter &painter, const QImage &surface,
                     const std::optional<QPainterPath> &highlightClip) {
  if (shapes.isEmpty() || !(pageSize.width() > 0) || !(pageSize.height() > 0)) return;
  Engine::AnnoDocument document;
  document.replaceContents(shapes, bindings);
  const double scale = imageRect.width() / pageSize.width();
  Engine::AnnoShapeDrawing::Target target;
  target.transform = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(imageRect.x(), imageRect.y());
  target.pageSize = pageSize;
  target.spotlightClip = highlightClip;
  // Redactions hide whatever is already drawn under them (background, card
  // and screenshot), read back from the surface through the painter's map.
  target.sample = [&painter, &surface](const QRect &rect) -> std::optional<QImage> {
    const QRect pixels = painter.transform().mapRect(QRectF(rect)).toAlignedRect().intersected(surface.rect());
    if (pixels.width() < 1 || pixels.height() < 1) return std::nullopt;
    return surface.copy(pixels);
  };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  Engine::AnnoShapeDrawing::draw(document, painter, target);
  painter.restore();
}

Result<QImage> renderImage(const QImage &sourceImage, const QList<Engine::AnnoShape> &shapes,
                           const QList<Engine::ArrowBinding> &bindings,
                           const AnnotationBackgroundSettings &backgroundSettings) {
  const QImage source = premultipliedView(sourceImage);
  const QSizeF pageSize = source.size();
  if (backgroundSettings.hasRenderableContent()) {
    return AnnotationBackgroundRenderer::compose(
        source, backgroundSettings,
        [&](const AnnotationBackgroundRenderer::ForegroundDrawing &drawing) {
          drawAnnotations(shapes, bindings, drawing.imageRect, pageSize, drawing.painter, drawing.surface,
                          drawing.imageOutline);
        },
        [&](QPainter &painter, const AnnotationBackgroundLayout &layout) {
          AnnotationBackgroundRenderer::drawWatermark(backgroundSettings.watermark,
                                                      QRectF(QPointF(0, 0), layout.canvasSize), painter);
        });
  }
  QImage canvas = source.copy();
  if (canvas.isNull()) return ScreenshotFileError::writeUnknown(QStringLiteral("annotated image"));
  QPainter painter(&canvas);
  drawAnnotations(shapes, bindings, QRectF(QPointF(0, 0), pageSize), pageSize, painter, source, std::nullopt);
  painter.end();
  return canvas;
}

Result<QImage> render(const QUrl &sourceURL, const QList<Engine::AnnoShape> &shapes,
                      const QList<Engine::ArrowBinding> &bindings,
                      const AnnotationBackgroundSettings &backgroundSettings) {
  const Result<QImage> source = loadSource(sourceURL);
  if (!source) return source.error();
  return renderImage(source.value(), shapes, bindings, backgroundSettings);
}

Result<void> renderToFile(const QUrl &sourceURL, const QList<Engine::AnnoShape> &shapes,
                          const QList<Engine::ArrowBinding> &bindings,
                          const AnnotationBackgroundSettings &backgroundSettings, const QUrl &destination,
                          ImageType type, const UserDefaults &defaults) {
  const Result<QImage> image = render(sourceURL, shapes, bindings, backgroundSettings);
  if (!image) return image.error();
  const QString path = destination.toLocalFile();
  if (path.isEmpty() || !QFileInfo(QFileInfo(path).absolutePath()).isDir())
    return ScreenshotFileError::writeUnknown(path);
  const int quality = int(std::lround(GlimmoraPreferences::compressionQuality(defaults) * 100));
  const Result<void> written =
      AtomicFile::writeWith(path, [&](QIODevice &device) { return encode(image.value(), type, quality, device); });
  if (!written) {
    Failure failure = ScreenshotFileError::writeUnknown(path);
    failure.cause = written.errorMessage();
    return failure;
  }
  return Result<void>::success();
}

QFuture<Result<void>> renderInBackground(QThreadPool &pool, const QUrl &sourceURL,
                                         const QList<Engine::AnnoShape> &shapes,
                                         const QList<Engine::ArrowBinding> &bindings,
                                         const AnnotationBackgroundSettings &backgroundSettings,
                                         const QUrl &destination, ImageType type, const UserDefaults &defaults) {
  return QtConcurrent::run(&pool, [=, &defaults]() {
    return renderToFile(sourceURL, shapes, bindings, backgroundSettings, destination, type, defaults);
  });
}

QFuture<Result<QUrl>> renderToTemporaryFileInBackground(QThreadPool &pool, const QUrl &sourceURL,
                                                        const QList<Engine::AnnoShape> &shapes,
                                                        const QList<Engine::ArrowBinding> &bindings,
                                                        const AnnotationBackgroundSettings &backgroundSettings) {
  return QtConcurrent::run(
      &pool, [sourceURL, shapes, bindings, backgroundSettings]() -> Result<QUrl> {
        const Result<QImage> image = render(sourceURL, shapes, bindings, backgroundSettings);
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
        const Result<void> encoded = encode(image.value(), ImageType::png, 100, file);
        if (!encoded || !file.flush()) {
          const QString error = encoded ? file.errorString() : encoded.errorMessage();
          file.close();
          QFile::remove(path.value());
          return ScreenshotFileError::fileSystem(error);
        }
        return QUrl::fromLocalFile(path.value());
      });
}

}  // namespace AnnotationRenderer
