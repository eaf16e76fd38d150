#include "AnnotationServices.h"

#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationEditorModel.h"
#include "annotation/AnnotationOpenEditors.h"
#include "annotation/AnnotationShelf.h"
#include "annotation/AnnotationNetwork.h"
#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/UnsplashBrowser.h"
#include "annotation/InputEventKeyboard.h"
#include "annotation/PooledSensitiveRegionFinder.h"
#include "annotation/UnsplashClient.h"
#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "annotation/render/BoundedWallpaperCacheLeases.h"
#include "annotation/render/PooledAnnotationRendering.h"
#include "annotation/render/AnnotationProgressiveBlurPreviewWorker.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "annotation/widgets/AnnotationEditorWindow.h"
#include "annotation/widgets/AnnotationSwatchStrip.h"
#include "annotation/widgets/WidgetAnnotationFileDialogs.h"
#include "app/GlimmoraApp.h"
#include "library/CaptureLibraryFiles.h"
#include "shelf/CaptureShelf.h"
#include "shelf/widgets/CaptureShelfPresenter.h"

#include <QThreadPool>

namespace {

// The application's shelf and its panel.
class ApplicationShelf final : public AnnotationShelf {
public:
  explicit ApplicationShelf(const GlimmoraApp &app) : m_app(app) {}

  bool applyAnnotation(const QUrl &original, const QUrl &history, bool addsIfMissing) override {
    return m_app.shelf().applyAnnotation(original, history, addsIfMissing);
  }
  void showShelf() override { m_app.shelfPresenter().show(std::nullopt); }

private:
  const GlimmoraApp &m_app;
};

// The library's list of files open in an editor.
class LibraryOpenEditors final : public AnnotationOpenEditors {
public:
  void addOpenEditor(const QUrl &file) override { CaptureLibraryOpenEditors::add(file); }
  void removeOpenEditor(const QUrl &file) override { CaptureLibraryOpenEditors::remove(file); }
};

}  // namespace

// Declared in the order they are built: what uses another comes after it.
struct AnnotationServices::Parts {
  Parts(UserDefaults &defaults, Keychain &keychain, const QString &supportDirectory, const GlimmoraApp &app)
      : userDefaults(defaults), shelf(app), unsplashClient(network, keychain, defaults),
        unsplash(unsplashClient, supportDirectory + QStringLiteral("/Wallpapers/Unsplash")),
        wallpapers(defaults, supportDirectory + QStringLiteral("/Wallpapers"), AnnotationWallpaperPack::builtIn(),
                   &network),
        presets(defaults) {}

  UserDefaults &userDefaults;
  QThreadPool pictures;
  PooledAnnotationRendering rendering{pictures};
  PooledSensitiveRegionFinder sensitiveRegions{pictures};
  BoundedWallpaperCacheLeases wallpaperLeases{AnnotationBackgroundRenderer::wallpaperCache()};
  InputEventKeyboard keyboard;
  ApplicationShelf shelf;
  LibraryOpenEditors openEditors;
  WidgetAnnotationFileDialogs dialogs;
  AnnotationNetwork network;
  UnsplashClient unsplashClient;
  UnsplashBrowser unsplash;
  AnnotationWallpaperStore wallpapers;
  AnnotationBackgroundPresetStore presets;
  AnnotationWallpaperPreviewCache wallpaperPreviews;
  AnnotationProgressiveBlurPreviewWorker previewWorker;
  AnnotationColorPanelBridge colorPanel;
};

AnnotationServices::AnnotationServices(UserDefaults &defaults, Keychain &keychain, const QString &supportDirectory,
                                       const GlimmoraApp &app)
    : m_defaults(defaults), m_keychain(keychain), m_supportDirectory(supportDirectory), m_app(app) {}

AnnotationServices::~AnnotationServices() = default;

AnnotationServices::Parts &AnnotationServices::parts() const {
  if (!m_parts) m_parts = std::make_unique<Parts>(m_defaults, m_keychain, m_supportDirectory, m_app);
  return *m_parts;
}

AnnotationEditorCollaborators AnnotationServices::editor() const {
  Parts &p = parts();
  return {p.wallpapers, p.presets, p.unsplash, p.wallpaperPreviews, p.previewWorker, p.colorPanel, p.userDefaults};
}

AnnotationBackgroundPresetStore &AnnotationServices::presets() const { return parts().presets; }

QThreadPool &AnnotationServices::pictures() const { return parts().pictures; }

std::unique_ptr<AnnotationEditorModel> AnnotationServices::makeModel(ScreenshotHistoryStore &history) const {
  Parts &p = parts();
  return std::make_unique<AnnotationEditorModel>(history, p.userDefaults, p.presets, p.rendering, p.sensitiveRegions,
                                                 p.wallpaperLeases, p.keyboard, p.pictures,
                                                 AnnotationEditorModel::PictureThreads::yieldToGui);
}

AnnotationEditorWindow *AnnotationServices::makeWindow(const QUrl &url, ScreenshotHistoryStore &history,
                                                       AppActivationPolicy &policy) const {
  Parts &p = parts();
  return new AnnotationEditorWindow(url, editor(), p.shelf, p.openEditors, p.dialogs, policy, makeModel(history));
}
