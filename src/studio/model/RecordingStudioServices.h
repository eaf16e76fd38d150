#pragma once

#include "media/EditedMoviePlayer.h"

class AnnotationColorPanelBridge;
class AnnotationWallpaperPreviewCache;
class AnnotationWallpaperStore;
class DockExportProgressCoordinator;
class EditDocumentNormalizer;
class QThreadPool;
class RecordingAudioExporter;
class RecordingExportNotifier;
class RecordingMediaInspector;
class RecordingProjectStore;
class RecordingReplacementAudioLoader;
class RecordingStudioExporter;
class RecordingStudioStylePresetStore;
class RecordingTranscriber;
class StudioCameraMatteCache;
class StudioFailureAlerts;
class StudioProjectHousekeeping;
class StudioProjectRegistry;
class StudioScheduler;
class UnsplashBrowser;
class UserDefaults;
class VideoFileActions;

// Everything a Studio model works with that outlives it, built once by the
// application's composition root (and by tests, with fakes where they must).
struct RecordingStudioServices {
  StudioProjectRegistry &registry;
  RecordingProjectStore &projectStore;
  // How edit documents compare when the final video's freshness is judged.
  const EditDocumentNormalizer &editDocuments;
  RecordingStudioStylePresetStore &presetStore;
  UserDefaults &defaults;
  RecordingMediaInspector &media;
  RecordingTranscriber &transcriber;
  RecordingStudioExporter &exporter;
  RecordingAudioExporter &audioExporter;
  RecordingReplacementAudioLoader &replacementAudio;
  DockExportProgressCoordinator &dockProgress;
  RecordingExportNotifier &notifier;
  VideoFileActions &videoFiles;
  StudioProjectHousekeeping &housekeeping;
  StudioFailureAlerts &alerts;
  StudioCameraMatteCache &cameraMatte;
  StudioScheduler &scheduler;
  // Where the opening's file reading and timeline building run, off the GUI thread.
  QThreadPool &loading;
  // The wallpapers and the photo search the look page's background picker offers.
  AnnotationWallpaperStore &wallpaperStore;
  UnsplashBrowser &unsplash;
  AnnotationWallpaperPreviewCache &wallpaperPreviews;
  // The colour chooser of the background picker and the text colours.
  AnnotationColorPanelBridge &colorPanel;
  // How the model's player keeps time and whether it plays sound.
  EditedMoviePlayer::Options playback;
};
