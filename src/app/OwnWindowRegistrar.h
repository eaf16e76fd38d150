#pragma once

#include <QObject>

class PreviewWindowCaptureExclusion;

// Registers the application's own top-level windows with the capture
// exclusion as they show, so that none is forgotten: every window of the
// application's own classes (library, editors, panels, overlays) and every
// window marked as its own (AppWindowSharing::markOwnWindow: dialogs, pop-up
// menus, pop-ups, windows of Qt's classes). Unmarked dialogs are left alone (a
// capture never hides one), and so are unmarked pop-up menus and tool tips,
// which hold the keyboard or vanish before any capture can start, and every
// window Qt makes for itself (the tray icon's above all).
class OwnWindowRegistrar final : public QObject {
  Q_OBJECT
public:
  explicit OwnWindowRegistrar(PreviewWindowCaptureExclusion &exclusion, QObject *parent = nullptr);

  // Watches the whole application and registers the windows already shown;
  // tells the exclusion how a widget leaves the screen and comes back. GUI thread only.
  void install();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  PreviewWindowCaptureExclusion &m_exclusion;
};
