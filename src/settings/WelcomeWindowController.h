#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class WelcomeView;
struct SettingsContext;

// Presents the first-run welcome window; the application makes one and hands
// it to the launch and to the About pane. show() makes the window when there
// is none (starting at the stored step when resuming, else at the first) and
// brings it forward; a second call only brings it forward. Finishing it,
// Escape, the close button or Ctrl+W dismiss the welcome for good; the
// library opens afterwards when asked for at show() or chosen with "Open the
// library". Quitting the application with the window open keeps the step for
// the next launch. A window still open when its controller goes is deleted
// with it. GUI thread only.
class WelcomeWindowController final : public QObject {
  Q_OBJECT
public:
  explicit WelcomeWindowController(SettingsContext &context, QObject *parent = nullptr);
  ~WelcomeWindowController() override;

  void show(bool opensLibraryOnClose, bool resuming);
  // The open welcome window and its view, if any.
  [[nodiscard]] QWidget *window() const { return m_window; }
  [[nodiscard]] WelcomeView *view() const { return m_window ? m_view : nullptr; }
  // Whether the open window opens the library once dismissed.
  [[nodiscard]] bool opensLibraryOnClose() const { return m_opensLibraryOnClose; }
  [[nodiscard]] bool didEnterActivationPolicy() const { return m_didEnterActivationPolicy; }

private:
  void makeWindow(bool resuming);
  void showWindow();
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
  bool m_opensLibraryOnClose = false;
  bool m_dismissedByUser = false;
};
