#pragma once

#include "capture/CaptureSource.h"
#include "platform/Result.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

// The history that keeps every capture, and the page address it notes
// beside a capture of a browser. GUI thread.
class CaptureHistory {
public:
  virtual ~CaptureHistory() = default;

  // Copies the file into the history; the stored file, or why it could not be stored.
  virtual Result<QUrl> importScreenshot(const QUrl &file, const std::optional<CaptureSource> &source,
                                        const std::optional<QString> &text) = 0;
  // Notes the page a stored capture shows.
  virtual void setPageURL(const QUrl &stored, const QString &pageURL) = 0;
  // Asks the browser the capture shows for its page; `done` runs once, in `context`'s thread, unless it is gone.
  virtual void pageURL(const std::optional<CaptureSource> &source, QObject *context,
                       std::function<void(const std::optional<QString> &)> done) = 0;
};
