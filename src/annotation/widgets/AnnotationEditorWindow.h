#pragma once

#include <QUrl>
#include <QWidget>

// The content of one annotation window, on one image file.
class AnnotationEditorWindow final : public QWidget {
  Q_OBJECT
public:
  explicit AnnotationEditorWindow(const QUrl &url, QWidget *parent = nullptr);
  [[nodiscard]] QUrl url() const { return m_url; }

private:
  QUrl m_url;
};
