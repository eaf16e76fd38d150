#pragma once

#include <QUrl>
#include <QWidget>

class RecordingStudioLookInspector;
class RecordingStudioLookModel;

// The content of one Studio window, on one recording project.
class RecordingStudioWindow final : public QWidget {
  Q_OBJECT
public:
  explicit RecordingStudioWindow(const QUrl &url, QWidget *parent = nullptr);
  [[nodiscard]] QUrl url() const { return m_url; }
  [[nodiscard]] RecordingStudioLookModel &lookModel() const { return *m_lookModel; }
  [[nodiscard]] RecordingStudioLookInspector *lookInspector() const { return m_lookInspector; }

private:
  QUrl m_url;
  RecordingStudioLookModel *m_lookModel;
  RecordingStudioLookInspector *m_lookInspector;
};
