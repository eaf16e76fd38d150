#pragma once

#include "app/MenuBarStatusLabel.h"
#include "app/MenuBarView.h"

#include <QObject>
#include <QTimer>

#include <functional>

class RecordingProjectStore;
class ScreenRecordingManager;
class QMenu;
class QSystemTrayIcon;
class ScreenshotHistoryStore;

// The tray icon with its menu. The icon shows the resting artwork, or the
// recording symbol while a recording runs or is paused (the clock is in the
// tooltip and the menu's top line); the menu follows the history and the
// recording projects (their submenus only) and the recording state.
class MenuBarExtra final : public QObject {
  Q_OBJECT
public:
  // The icon follows `recorder`; the menu follows `history` and `projects` and
  // reads and acts through `menu`, a click on the icon stopping a recording through its captures.
  MenuBarExtra(ScreenshotHistoryStore &history, RecordingProjectStore &projects, ScreenRecordingManager &recorder,
               const MenuBarView::Collaborators &menu, QObject *parent = nullptr);
  ~MenuBarExtra() override;

  void setInserted(bool inserted);
  [[nodiscard]] bool isInserted() const;
  [[nodiscard]] QMenu *menu() const;
  [[nodiscard]] MenuBarView &view() const { return *m_view; }
  [[nodiscard]] const MenuBarStatusLabel &statusLabel() const { return m_status; }

  // Whether the status image is drawn in dark colours; the palette decides
  // unless replaced.
  std::function<bool()> isDarkAppearance;

  // Reads the recording state and elapsed time again and updates icon,
  // tooltip and the menu's top line.
  void refreshStatus();

Q_SIGNALS:
  void quitRequested();

private:
  void applyStatus();

  ScreenRecordingManager &m_recorder;
  MenuBarView *m_view;
  QSystemTrayIcon *m_tray = nullptr;
  // Follows the recording manager's elapsed time while a recording runs.
  QTimer m_clock;
  MenuBarStatusLabel m_status;
  // The picture the tray shows now (0: none yet).
  int m_trayArtwork = 0;
};
