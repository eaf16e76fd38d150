#pragma once

#include "capture/ScreenshotFileError.h"

#include <QFuture>
#include <QList>
#include <QUrl>

class QImage;
struct AnnotationBackgroundSettings;
namespace Engine {
struct AnnoShape;
struct ArrowBinding;
}  // namespace Engine

// Renders the final image of an annotated capture: the upright source pixels
// with the shapes drawn over them.
//
// Composing the background look around the capture belongs to the scene
// renderer, which is not part of this build yet: the look is accepted and
// carried, and the image is rendered without it.
namespace AnnotationRenderer {

// The source with the shapes drawn over it, at the source's pixel size. The
// document is built here from copies, so this may run on any thread. Bound
// arrows are laid out with their bindings, as the canvas shows them. Fails
// with `corruptFile` when the source cannot be read.
[[nodiscard]] Result<QImage> render(const QUrl &sourceURL, const QList<Engine::AnnoShape> &shapes,
                                    const QList<Engine::ArrowBinding> &bindings);

// Renders on the global thread pool into a new private temporary PNG named
// "Glimmora_Annotated_" and six characters; `corruptFile` when the source
// cannot be read, a file-system error when the PNG cannot be written.
[[nodiscard]] QFuture<Result<QUrl>> renderToTemporaryFileInBackground(
    const QUrl &sourceURL, const QList<Engine::AnnoShape> &shapes, const QList<Engine::ArrowBinding> &bindings,
    const AnnotationBackgroundSettings &backgroundSettings);

}  // namespace AnnotationRenderer
