#pragma once

#include "studio/export/RecordingStudioExporter.h"
#include "studio/export/StudioExportController.h"

#include <QThreadPool>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

class DockExportProgressCoordinator;
class RecordingExportNotifier;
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

// The video export of one recording project, as a Studio window runs it
// from the project's stored edit (the draft when there is one): the movie is
// rendered, saved into the export folder under the project's name, the
// launcher shows the progress and a notification tells of the saved file.
// GUI thread; the render runs on a thread of its own, which the destructor
// cancels and waits for.
class StudioProjectExport final : public StudioExportController {
  Q_OBJECT
public:
  StudioProjectExport(const QUrl &projectURL, const StudioExportServices &services, QObject *parent = nullptr);
  ~StudioProjectExport() override;

  [[nodiscard]] bool isLoaded() const override { return m_loaded; }
  [[nodiscard]] VideoCompressionSettings exportSettings() const override { return m_settings; }
  [[nodiscard]] State exportState() const override { return m_state; }
  void exportWith(const VideoCompressionSettings &settings) override;
  void cancelExport() override;
  void reveal(const QUrl &file) override;

  // "<project name>.mov" or ".mp4" by the settings' container.
  [[nodiscard]] QString suggestedFileName() const;

private:
  void setState(const State &state);
  void finishRender(const Result<QUrl> &rendered, quint64 run);

  QUrl m_projectURL;
  StudioExportServices m_services;
  bool m_loaded = false;
  VideoCompressionSettings m_settings;
  State m_state;
  QString m_displayName;
  // The run in progress: its number, its cancel flag and its launcher entry.
  quint64 m_run = 0;
  std::shared_ptr<RecordingStudioExporter::CancelFlag> m_cancel;
  std::optional<QUuid> m_dockJob;
  QThreadPool m_pool;
};
