#pragma once

#include "mascot/PoboEditors.h"
#include "shelf/widgets/ShelfEditorOpeners.h"

class GlimmoraApp;

// The annotation editor, the Studio and the application's file opener, as
// the shelf, the mascot and its quick panel hand captures to them.
class AppEditorOpeners final : public ShelfEditorOpeners, public PoboEditors {
public:
  // The windows are registered after the shelf and the mascot are made: each call finds them through `app`.
  explicit AppEditorOpeners(GlimmoraApp &app) : m_app(app) {}

  void annotate(const QUrl &image) override;
  void editVideo(const QUrl &projectOrMovie) override;
  void openImages(const QList<QUrl> &images) override;

private:
  GlimmoraApp &m_app;
};
