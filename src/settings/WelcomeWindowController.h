#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class WelcomeView;
struct SettingsContext;

// The first-run welcome window. show() makes the window when there is none
// (starting at the stored step when resuming, else at the first) and brings
// it forward; a second call only brings it forward. Finishing it, Escape, the
// close button or Ctrl+W dismiss the welcome for good; the library opens
// afterwards when asked for at show() or chosen with "Open the library".
// Quitting the application with the window open keeps the step for the next
// launch. GUI thread only.
class WelcomeWindowController final : public QObject {
  Q_OBJECT
public:
  static void show(bool opensLibraryOnClose, bool resuming, SettingsContext &context);
  [[nodiscard]] static WelcomeWindowController *current();
  // The open welcome window, if any.
  [[nodiscard]] static QWidget *window();

  ~WelcomeWindowController() override;

  [[nodiscard]] QWidget *windowWidget() const { return m_window; }
  [[nodiscard]] WelcomeView *view() const { return m_view; }
  [[nodiscard]] bool opensLibraryOnClose() const { return m_opensLibraryOnClose; }
  [[nodiscard]] bool didEnterActivationPolicy() const { return m_didEnterActivationPolicy; }
  void showWindow();

private:
  WelcomeWindowController(bool opensLibraryOnClose, bool resuming, SettingsContext &context);
  // The flow ended ("Open the library" or Escape).
  void finish();
  // The user closed the window (its close button or Ctrl+W).
  void userClosed();
  void windowWillClose();

  class Window;

  SettingsContext &m_context;
  QPointer<QWidget> m_window;
  WelcomeView *m_view = nullptr;
  bool m_didEnterActivationPolicy = false;
  bool m_opensLibraryOnClose;
  bool m_dismissedByUser = false;
};
