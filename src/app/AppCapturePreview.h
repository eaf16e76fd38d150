#pragma once

#include "capture/CapturePreview.h"

class GlimmoraApp;

// The application's history and shelf, as a finished still capture is stored and shown.
class AppCapturePreview final : public CapturePreview {
public:
  // The history and the shelf are made after the coordinator that uses them: each call finds them through `app`.
  explicit AppCapturePreview(GlimmoraApp &app) : m_app(app) {}

  Result<QUrl> showPreview(const QUrl &file, std::optional<quint32> displayID,
                           const std::optional<CaptureSource> &source) override;

private:
  GlimmoraApp &m_app;
};
