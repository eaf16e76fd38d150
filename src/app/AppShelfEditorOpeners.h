#pragma once

#include "shelf/widgets/ShelfEditorOpeners.h"

class GlimmoraApp;

// The annotation and Studio windows of the application.
class AppShelfEditorOpeners final : public ShelfEditorOpeners {
public:
  // The windows are made after the shelf's presenter: each call finds them through `app`.
  explicit AppShelfEditorOpeners(GlimmoraApp &app) : m_app(app) {}

  void annotate(const QUrl &file) override;
  void editVideo(const QUrl &movie) override;

private:
  GlimmoraApp &m_app;
};
