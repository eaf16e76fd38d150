#pragma once

#include "studio/export/StudioExportController.h"

class RecordingExportNotifier;
class RecordingStudioModel;

// The export footer's view of a Studio window's model: the model runs the
// export, this only reads its state and passes the footer's requests on.
class StudioModelExport final : public StudioExportController {
  Q_OBJECT
public:
  StudioModelExport(RecordingStudioModel &model, RecordingExportNotifier &notifier, QObject *parent = nullptr);

  [[nodiscard]] bool isLoaded() const override;
  [[nodiscard]] VideoCompressionSettings exportSettings() const override;
  [[nodiscard]] State exportState() const override;
  void exportWith(const VideoCompressionSettings &settings) override;
  void cancelExport() override;
  void reveal(const QUrl &file) override;

private:
  RecordingStudioModel &m_model;
  RecordingExportNotifier &m_notifier;
};
