#pragma once

class DockExportProgressCoordinator;
class RecordingExportNotifier;
class RecordingStudioExporter;
class UserDefaults;
class VideoFileActions;

// The services around a Studio export, built once by the application.
struct StudioExportServices {
  RecordingStudioExporter &exporter;
  VideoFileActions &videoFiles;
  RecordingExportNotifier &notifier;
  DockExportProgressCoordinator &dockProgress;
  UserDefaults &defaults;
};
