#include "AnnotationServices.h"

#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationEditorModel.h"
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
#include "annotation/widgets/AnnotationSwatchStrip.h"

#include <QThreadPool>

// Declared in the order they are built: what uses another comes after it.
struct AnnotationServices::Parts {
  Parts(UserDefaults &defaults, Keychain &keychain, const QString &supportDirectory)
      : userDefaults(defaults), unsplashClient(network, keychain, defaults),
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
  AnnotationNetwork network;
  UnsplashClient unsplashClient;
  UnsplashBrowser unsplash;
  AnnotationWallpaperStore wallpapers;
  AnnotationBackgroundPresetStore presets;
  AnnotationWallpaperPreviewCache wallpaperPreviews;
  AnnotationProgressiveBlurPreviewWorker previewWorker;
  AnnotationColorPanelBridge colorPanel;
};

AnnotationServices::AnnotationServices(UserDefaults &defaults, Keychain &keychain, const QString &supportDirectory)
    : m_parts(std::make_unique<Parts>(defaults, keychain, supportDirectory)) {}

AnnotationServices::~AnnotationServices() = default;

AnnotationEditorCollaborators AnnotationServices::editor() const {
  Parts &p = *m_parts;
  return {p.wallpapers, p.presets, p.unsplash, p.wallpaperPreviews, p.previewWorker, p.colorPanel};
}

AnnotationBackgroundPresetStore &AnnotationServices::presets() const { return m_parts->presets; }

QThreadPool &AnnotationServices::pictures() const { return m_parts->pictures; }

std::unique_ptr<AnnotationEditorModel> AnnotationServices::makeModel(ScreenshotHistoryStore &history) const {
  Parts &p = *m_parts;
  return std::make_unique<AnnotationEditorModel>(history, p.userDefaults, p.presets, p.rendering, p.sensitiveRegions,
                                                 p.wallpaperLeases, p.keyboard, p.pictures,
                                                 AnnotationEditorModel::PictureThreads::yieldToGui);
}
