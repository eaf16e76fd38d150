#include "PooledAnnotationRendering.h"

#include "annotation/render/AnnotationRenderer.h"

QFuture<Result<QUrl>> PooledAnnotationRendering::renderToTemporaryFile(const QUrl &source,
                                                                       const QList<Engine::AnnoShape> &shapes,
                                                                       const QList<Engine::ArrowBinding> &bindings,
                                                                       const AnnotationBackgroundSettings &background) {
  return AnnotationRenderer::renderToTemporaryFileInBackground(m_pool, source, shapes, bindings, background);
}
