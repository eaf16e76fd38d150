#pragma once

#include "annotation/widgets/AnnotationEditorCollaborators.h"

#include <QString>

#include <memory>

class AnnotationEditorModel;
class AnnotationEditorWindow;
class AppActivationPolicy;
class GlimmoraApp;
class Keychain;
class QUrl;
class QThreadPool;
class ScreenshotHistoryStore;
class UserDefaults;

// The long-lived objects of the annotation windows, built once by the
// application: the recent and downloaded wallpapers, the saved screenshot
// styles, the photo search, the wallpaper previews, the canvas's preview
// renders, the colour chooser and the pool the editors decode and render
// their captures on, with the renderer, the recogniser, the wallpaper leases
// and the keyboard every editor model works with, and the shelf, the open
// editors' list and the file dialogs every window works with. The Studio's
// look page shares the wallpapers, the photo search, the previews and the
// colour chooser. They are made at their first use: a launch that opens no
// editor reads no wallpaper and starts none of their threads.
class AnnotationServices final {
public:
  // Wallpapers live below `supportDirectory`. The shelf is made after these
  // services: each window's call finds it through `app`.
  AnnotationServices(UserDefaults &defaults, Keychain &keychain, const QString &supportDirectory,
                     const GlimmoraApp &app);
  ~AnnotationServices();
  AnnotationServices(const AnnotationServices &) = delete;
  AnnotationServices &operator=(const AnnotationServices &) = delete;

  [[nodiscard]] AnnotationEditorCollaborators editor() const;
  [[nodiscard]] AnnotationBackgroundPresetStore &presets() const;
  [[nodiscard]] QThreadPool &pictures() const;
  // The editor model of one annotation window, committing to `history`.
  [[nodiscard]] std::unique_ptr<AnnotationEditorModel> makeModel(ScreenshotHistoryStore &history) const;
  // The annotation window of the capture at `url`, with its model over `history`.
  [[nodiscard]] AnnotationEditorWindow *makeWindow(const QUrl &url, ScreenshotHistoryStore &history,
                                                   AppActivationPolicy &policy) const;

private:
  struct Parts;
  Parts &parts() const;

  UserDefaults &m_defaults;
  Keychain &m_keychain;
  QString m_supportDirectory;
  const GlimmoraApp &m_app;
  mutable std::unique_ptr<Parts> m_parts;
};
