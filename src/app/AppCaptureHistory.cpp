#include "AppCaptureHistory.h"

#include "capture/BrowserPageProbe.h"
#include "capture/ScreenshotHistoryStore.h"

Result<QUrl> AppCaptureHistory::importScreenshot(const QUrl &file, const std::optional<CaptureSource> &source,
                                                 const std::optional<QString> &text) {
  return m_history.tryImportScreenshot(file, source, text);
}

void AppCaptureHistory::setPageURL(const QUrl &stored, const QString &pageURL) {
  m_history.setPageURL(stored, pageURL);
}

void AppCaptureHistory::pageURL(const std::optional<CaptureSource> &source, QObject *context,
                                std::function<void(const std::optional<QString> &)> done) {
  BrowserPageProbe::pageURL(source, context, std::move(done));
}
