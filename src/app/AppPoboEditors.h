#pragma once

#include "mascot/PoboEditors.h"

class GlimmoraApp;

// The annotation editor, the Studio and the application's file opener, as
// the mascot and its quick panel hand captures to them.
class AppPoboEditors final : public PoboEditors {
public:
  // The windows are registered after the mascot is made: each call finds them through `app`.
  explicit AppPoboEditors(GlimmoraApp &app) : m_app(app) {}

  void annotate(const QUrl &image) override;
  void editVideo(const QUrl &projectOrMovie) override;
  void openImages(const QList<QUrl> &images) override;

private:
  GlimmoraApp &m_app;
};
