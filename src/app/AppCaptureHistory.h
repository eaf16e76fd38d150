#pragma once

#include "capture/CaptureHistory.h"

class ScreenshotHistoryStore;

// The capture history store, and the browser probe that tells a captured page's address.
class AppCaptureHistory final : public CaptureHistory {
public:
  // The store outlives this.
  explicit AppCaptureHistory(ScreenshotHistoryStore &history) : m_history(history) {}

  Result<QUrl> importScreenshot(const QUrl &file, const std::optional<CaptureSource> &source,
                                const std::optional<QString> &text) override;
  void setPageURL(const QUrl &stored, const QString &pageURL) override;
  void pageURL(const std::optional<CaptureSource> &source, QObject *context,
               std::function<void(const std::optional<QString> &)> done) override;

private:
  ScreenshotHistoryStore &m_history;
};
