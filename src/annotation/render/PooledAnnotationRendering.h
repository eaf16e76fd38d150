#pragma once

#include "annotation/AnnotationRendering.h"

class QThreadPool;

// The annotation renderer, run on the pool the editors decode their captures on.
class PooledAnnotationRendering final : public AnnotationRendering {
public:
  explicit PooledAnnotationRendering(QThreadPool &pool) : m_pool(pool) {}

  [[nodiscard]] QFuture<Result<QUrl>> renderToTemporaryFile(const QUrl &source, const QList<Engine::AnnoShape> &shapes,
                                                            const QList<Engine::ArrowBinding> &bindings,
                                                            const AnnotationBackgroundSettings &background) override;

private:
  QThreadPool &m_pool;
};
