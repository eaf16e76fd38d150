#pragma once

#include "platform/Result.h"

#include <QFuture>
#include <QList>
#include <QUrl>

namespace Engine {
struct AnnoShape;
struct ArrowBinding;
}  // namespace Engine
struct AnnotationBackgroundSettings;

// Flattens an edit into a picture file for the capture history. GUI thread;
// the work runs off it.
class AnnotationRendering {
public:
  virtual ~AnnotationRendering() = default;

  // Draws `shapes` and `bindings` over the image at `source` inside
  // `background` into a new temporary file; the future gives that file or why
  // it failed, and may be cancelled.
  [[nodiscard]] virtual QFuture<Result<QUrl>> renderToTemporaryFile(const QUrl &source,
                                                                    const QList<Engine::AnnoShape> &shapes,
                                                                    const QList<Engine::ArrowBinding> &bindings,
                                                                    const AnnotationBackgroundSettings &background) = 0;
};
