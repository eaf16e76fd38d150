#pragma once

#include "capture/CaptureSource.h"
#include "platform/Result.h"

#include <QUrl>

#include <optional>

// What becomes of a finished still capture above the capture layer: it is
// stored and shown. GUI thread.
class CapturePreview {
public:
  virtual ~CapturePreview() = default;

  // Stores the capture taken on `displayID` from `source` and shows it; the
  // stored file, or why it could not be stored.
  virtual Result<QUrl> showPreview(const QUrl &file, std::optional<quint32> displayID,
                                   const std::optional<CaptureSource> &source) = 0;
};
