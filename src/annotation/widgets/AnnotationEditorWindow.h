#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

class AnnotationCanvas;
class AnnotationEditorModel;
class AnnotationKeyCommandHandler;

// The content of one annotation window, on one image file: the editor model
// of the capture and the canvas it is drawn on, with the window's keys.
class AnnotationEditorWindow final : public QWidget {
  Q_OBJECT
public:
  explicit AnnotationEditorWindow(const QUrl &url, QWidget *parent = nullptr);
  ~AnnotationEditorWindow() override;

  [[nodiscard]] QUrl url() const { return m_url; }
  [[nodiscard]] AnnotationEditorModel &model() { return *m_model; }
  [[nodiscard]] AnnotationCanvas *canvas() const { return m_canvas; }

private:
  void runCommand(int command);
  void save();

  QUrl m_url;
  std::unique_ptr<AnnotationEditorModel> m_model;
  AnnotationCanvas *m_canvas = nullptr;
  AnnotationKeyCommandHandler *m_keys = nullptr;
};
