#pragma once

#include "annotation/AnnotationBackgroundSettings.h"
#include "capture/ScreenshotFileError.h"

#include <QFuture>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QUrl>

class QImage;
class QPainter;
class QThreadPool;
class UserDefaults;
namespace Engine {
struct AnnoShape;
struct ArrowBinding;
}  // namespace Engine

// Renders the final image of an annotated capture: the upright source pixels
// with the shapes drawn over them, composed onto the background look when the
// look has anything to draw.
namespace AnnotationRenderer {

enum class ImageType { png, jpeg, heic };

// The finished image at full resolution. The document is built here from
// copies, so this may run on any thread. Bound arrows are laid out with their
// bindings, as the canvas shows them. Fails with `corruptFile` when the source
// cannot be read, with the compositor's failure otherwise.
[[nodiscard]] Result<QImage> render(const QUrl &sourceURL, const QList<Engine::AnnoShape> &shapes,
                                    const QList<Engine::ArrowBinding> &bindings,
                                    const AnnotationBackgroundSettings &backgroundSettings = {});
// The same from decoded pixels.
[[nodiscard]] Result<QImage> renderImage(const QImage &source, const QList<Engine::AnnoShape> &shapes,
                                         const QList<Engine::ArrowBinding> &bindings,
                                         const AnnotationBackgroundSettings &backgroundSettings);

// Renders and writes `destination` through a temporary file beside it, so a
// failed render or write leaves an existing file as it was. JPEG and HEIC use
// the compression quality stored in `defaults`. `writeUnknown` when the file cannot be made.
[[nodiscard]] Result<void> renderToFile(const QUrl &sourceURL, const QList<Engine::AnnoShape> &shapes,
                                        const QList<Engine::ArrowBinding> &bindings,
                                        const AnnotationBackgroundSettings &backgroundSettings,
                                        const QUrl &destination, ImageType type, const UserDefaults &defaults);
// The same on `pool` ("Save a Copy As…"); the store outlives the work.
[[nodiscard]] QFuture<Result<void>> renderInBackground(QThreadPool &pool, const QUrl &sourceURL,
                                                       const QList<Engine::AnnoShape> &shapes,
                                                       const QList<Engine::ArrowBinding> &bindings,
                                                       const AnnotationBackgroundSettings &backgroundSettings,
                                                       const QUrl &destination, ImageType type,
                                                       const UserDefaults &defaults);

// Renders on `pool` into a new private temporary PNG named
// "Glimmora_Annotated_" and six characters; `corruptFile` when the source
// cannot be read, a file-system error when the PNG cannot be written.
[[nodiscard]] QFuture<Result<QUrl>> renderToTemporaryFileInBackground(
    QThreadPool &pool, const QUrl &sourceURL, const QList<Engine::AnnoShape> &shapes,
    const QList<Engine::ArrowBinding> &bindings, const AnnotationBackgroundSettings &backgroundSettings);

// Draws shapes given in page coordinates (pixels of a `pageSize` image) scaled
// into `imageRect` of the painter's coordinates. Redactions sample the pixels
// already on `surface` under them; highlights dim only inside `highlightClip`.
void drawAnnotations(const QList<Engine::AnnoShape> &shapes, const QList<Engine::ArrowBinding> &bindings,
                     const QRectF &imageRect, const QSizeF &pageSize, QPainter &painter, const QImage &surface,
                     const std::optional<QPainterPath> &highlightClip);

// The image type a file name asks for ("png", "jpg"/"jpeg", "heic"/"heif"), if any.
[[nodiscard]] std::optional<ImageType> imageType(const QString &fileName);

}  // namespace AnnotationRenderer
