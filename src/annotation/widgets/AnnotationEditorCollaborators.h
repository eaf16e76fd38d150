#pragma once

class AnnotationBackgroundPresetStore;
class AnnotationColorPanelBridge;
class AnnotationProgressiveBlurPreviewWorker;
class AnnotationWallpaperPreviewCache;
class AnnotationWallpaperStore;
class UnsplashBrowser;
class UserDefaults;

// What a background picker offers and opens: the wallpapers, the photo search,
// the wallpapers' previews and the colour chooser.
struct AnnotationBackgroundPickerCollaborators {
  AnnotationWallpaperStore &wallpapers;
  UnsplashBrowser &unsplash;
  AnnotationWallpaperPreviewCache &wallpaperPreviews;
  AnnotationColorPanelBridge &colorPanel;
};

// The long-lived objects every annotation window works with, made once by the
// application and outliving its windows.
struct AnnotationEditorCollaborators {
  // Rescanned each time a window appears.
  AnnotationWallpaperStore &wallpapers;
  AnnotationBackgroundPresetStore &presets;
  UnsplashBrowser &unsplash;
  AnnotationWallpaperPreviewCache &wallpaperPreviews;
  AnnotationProgressiveBlurPreviewWorker &previewWorker;
  AnnotationColorPanelBridge &colorPanel;
  UserDefaults &defaults;

  [[nodiscard]] AnnotationBackgroundPickerCollaborators picker() const {
    return {wallpapers, unsplash, wallpaperPreviews, colorPanel};
  }
};
