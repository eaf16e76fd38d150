#pragma once

#include <QObject>
#include <QUrl>

class QWidget;

// Registers what an editor window shows with the library's open-editor
// registry while the window is on screen: the annotation editor its image,
// the Studio its project folder. Owned by the window.
class CaptureLibraryEditorRegistration final : public QObject {
  Q_OBJECT
public:
  CaptureLibraryEditorRegistration(QWidget *window, const QUrl &url);
  ~CaptureLibraryEditorRegistration() override;

  // The window switched files: the registration moves with it.
  void setURL(const QUrl &url);
  [[nodiscard]] QUrl registeredURL() const { return m_registered; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void update(const QUrl &url);

  QWidget *m_window;
  QUrl m_url;
  QUrl m_registered;
};
