#pragma once

#include "annotation/SensitiveRegionFinder.h"

class QThreadPool;

// The text recogniser and the sensitive-text rules, run on the pool the
// editors decode their captures on.
class PooledSensitiveRegionFinder final : public SensitiveRegionFinder {
public:
  explicit PooledSensitiveRegionFinder(QThreadPool &pool) : m_pool(pool) {}

  [[nodiscard]] QFuture<QList<SmartRedactionRegion>> sensitiveRegions(
      const QUrl &image, std::shared_ptr<SmartRedactionRecognizer::RecognitionCancellation> cancellation) override;

private:
  QThreadPool &m_pool;
};
