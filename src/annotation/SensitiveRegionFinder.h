#pragma once

#include <QFuture>
#include <QList>
#include <QUrl>

#include <memory>

struct SmartRedactionRegion;
namespace SmartRedactionRecognizer {
class RecognitionCancellation;
}

// Finds the stretches of text in a picture that smart redaction covers. GUI
// thread; the work runs off it.
class SensitiveRegionFinder {
public:
  virtual ~SensitiveRegionFinder() = default;

  // The sensitive regions of the image file at `image`, in its pixels; the
  // work polls `cancellation` and may end early, as a cancelled future.
  [[nodiscard]] virtual QFuture<QList<SmartRedactionRegion>> sensitiveRegions(
      const QUrl &image, std::shared_ptr<SmartRedactionRecognizer::RecognitionCancellation> cancellation) = 0;
};
