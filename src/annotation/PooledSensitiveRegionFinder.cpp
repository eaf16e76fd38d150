#include "PooledSensitiveRegionFinder.h"

#include "annotation/SmartRedactionRecognizer.h"

QFuture<QList<SmartRedactionRegion>> PooledSensitiveRegionFinder::sensitiveRegions(
    const QUrl &image, std::shared_ptr<SmartRedactionRecognizer::RecognitionCancellation> cancellation) {
  return SmartRedactionRecognizer::sensitiveRegions(m_pool, image, std::move(cancellation));
}
