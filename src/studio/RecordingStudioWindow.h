#pragma once

#include <QUrl>
#include <QWidget>

class RecordingStudioLookInspector;
class RecordingStudioLookModel;
class StudioActionFooter;
class StudioExportController;
struct StudioExportServices;

// The content of one Studio window, on one recording project.
class RecordingStudioWindow final : public QWidget {
  Q_OBJECT
public:
  RecordingStudioWindow(const QUrl &url, const StudioExportServices &exportServices, QWidget *parent = nullptr);
  [[nodiscard]] QUrl url() const { return m_url; }
  [[nodiscard]] RecordingStudioLookModel &lookModel() const { return *m_lookModel; }
  [[nodiscard]] RecordingStudioLookInspector *lookInspector() const { return m_lookInspector; }
  [[nodiscard]] StudioExportController &exportController() const { return *m_export; }
  [[nodiscard]] StudioActionFooter *actionFooter() const { return m_footer; }

private:
  QUrl m_url;
  RecordingStudioLookModel *m_lookModel;
  RecordingStudioLookInspector *m_lookInspector;
  StudioExportController *m_export;
  StudioActionFooter *m_footer;
};
