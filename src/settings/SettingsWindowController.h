#pragma once

#include "settings/model/SettingsTab.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;
class SettingsView;
struct SettingsContext;

// The one settings window. show() selects the tab (none keeps the current
// one), makes the window when there is none and brings it forward, fading a
// window that was not visible in over 0.16 s unless motion is reduced. While
// open the window holds one count of the application's regular presence and
// stays out of captures unless "includeAppWindowsInCaptures" is on. Its frame
// is kept under "SettingsWindow.v2"; a first window is 900 × 720, centred on
// the pointer's screen; either fits its screen's free area.
// GUI thread only.
class SettingsWindowController final : public QObject {
  Q_OBJECT
public:
  static constexpr int kFadeInMs = 160;
  static inline const QString kFrameKey = QStringLiteral("SettingsWindow.v2");

  static void show(std::optional<SettingsTab> tab, SettingsContext &context);
  // The live controller, if a window is open.
  [[nodiscard]] static SettingsWindowController *current();
  // The open settings window, if any.
  [[nodiscard]] static QWidget *window();

  ~SettingsWindowController() override;

  [[nodiscard]] QWidget *windowWidget() const { return m_window; }
  [[nodiscard]] SettingsView *view() const { return m_view; }
  [[nodiscard]] bool didEnterActivationPolicy() const { return m_didEnterActivationPolicy; }
  // Orders the window front; takes the presence count once.
  void showWindow();

private:
  explicit SettingsWindowController(SettingsContext &context);
  void configureWindow();
  void windowWillClose();
  void saveFrame();

  class Window;

  SettingsContext &m_context;
  QPointer<QWidget> m_window;
  SettingsView *m_view = nullptr;
  bool m_didEnterActivationPolicy = false;
};
