#pragma once

#include "settings/model/SettingsTab.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;
class SettingsView;
struct SettingsContext;

// Presents the one settings window; the application makes one and hands it to
// what opens the settings. show() selects the tab (none keeps the current
// one), makes the window when there is none and brings it forward, fading a
// window that was not visible in over 0.16 s unless motion is reduced. While
// open the window holds one count of the application's regular presence and
// stays out of captures unless "includeAppWindowsInCaptures" is on. Its frame
// is kept under "SettingsWindow.v2"; a first window is 900 × 720, centred on
// the pointer's screen; either fits its screen's free area. A window still
// open when its controller goes is deleted with it: only a close keeps the
// frame and gives the count back.
// GUI thread only.
class SettingsWindowController final : public QObject {
  Q_OBJECT
public:
  static constexpr int kFadeInMs = 160;
  static inline const QString kFrameKey = QStringLiteral("SettingsWindow.v2");

  explicit SettingsWindowController(SettingsContext &context, QObject *parent = nullptr);
  ~SettingsWindowController() override;

  void show(std::optional<SettingsTab> tab);
  // The open settings window and its view, if any.
  [[nodiscard]] QWidget *window() const { return m_window; }
  [[nodiscard]] SettingsView *view() const { return m_window ? m_view : nullptr; }
  [[nodiscard]] bool didEnterActivationPolicy() const { return m_didEnterActivationPolicy; }

private:
  void makeWindow();
  // Orders the window front; takes the presence count once per window.
  void showWindow();
  void windowWillClose();
  void saveFrame();

  class Window;

  SettingsContext &m_context;
  QPointer<QWidget> m_window;
  SettingsView *m_view = nullptr;
  bool m_didEnterActivationPolicy = false;
};
