#pragma once

#include <QUrl>
#include <QWidget>

// The content of one Studio window, on one recording project.
class RecordingStudioWindow final : public QWidget {
  Q_OBJECT
public:
  explicit RecordingStudioWindow(const QUrl &url, QWidget *parent = nullptr);
  [[nodiscard]] QUrl url() const { return m_url; }

private:
  QUrl m_url;
};
