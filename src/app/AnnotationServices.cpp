#include "AnnotationServices.h"

#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationNetwork.h"
#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/UnsplashBrowser.h"
#include "annotation/UnsplashClient.h"
#include "annotation/render/AnnotationProgressiveBlurPreviewWorker.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "annotation/widgets/AnnotationSwatchStrip.h"

#include <QThreadPool>

// Declared in the order they are built: what uses another comes after it.
struct AnnotationServices::Parts {
  Parts(UserDefaults &defaults, Keychain &keychain, const QString &supportDirectory)
      : unsplashClient(network, keychain, defaults),
        unsplash(unsplashClient, supportDirectory + QStringLiteral("/Wallpapers/Unsplash")),
        wallpapers(defaults, supportDirectory + QStringLiteral("/Wallpapers"), AnnotationWallpaperPack::builtIn(),
                   &network),
        presets(defaults) {}

  QThreadPool pictures;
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
