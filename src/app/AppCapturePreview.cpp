#include "AppCapturePreview.h"

#include "app/GlimmoraApp.h"

Result<QUrl> AppCapturePreview::showPreview(const QUrl &file, std::optional<quint32> displayID,
                                            const std::optional<CaptureSource> &source) {
  return m_app.showPreview(file, displayID, source);
}
