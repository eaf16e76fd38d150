#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QStackedLayout;
class RecordingStudioLookInspector;
class RecordingStudioLookModel;
class StudioActionFooter;
class StudioExportController;
class RecordingStudioModel;
class StudioPlayerView;
struct RecordingStudioServices;

// The content of one Studio window, on one recording project: it makes the
// editor model for the project, opens it, and shows the picture with the
// look column beside it, or why the project could not be opened. Closing
// the window tears the model down.
class RecordingStudioWindow final : public QWidget {
  Q_OBJECT
public:
  RecordingStudioWindow(const QUrl &url, const RecordingStudioServices &services, QWidget *parent = nullptr);
  ~RecordingStudioWindow() override;

  [[nodiscard]] QUrl url() const { return m_url; }
  [[nodiscard]] RecordingStudioModel &model() const { return *m_model; }
  [[nodiscard]] RecordingStudioLookModel &lookModel() const;
  [[nodiscard]] RecordingStudioLookInspector *lookInspector() const { return m_lookInspector; }
  [[nodiscard]] StudioExportController &exportController() const { return *m_export; }
  [[nodiscard]] StudioActionFooter *actionFooter() const { return m_footer; }

private:
  void showState();

  QUrl m_url;
  RecordingStudioModel *m_model;
  RecordingStudioLookInspector *m_lookInspector;
  StudioPlayerView *m_playerView;
  QLabel *m_message;
  QStackedLayout *m_stage;
  StudioExportController *m_export;
  StudioActionFooter *m_footer;
};
