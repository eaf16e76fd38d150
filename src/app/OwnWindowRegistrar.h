#pragma once

#include <QObject>

// Registers every top-level window of the application's own classes with the
// capture exclusion as it first shows, so that none is forgotten: library,
// editors, panels, overlays. Dialogs are left alone (a capture never hides
// one), and so are pop-up menus and tool tips, which hold the keyboard or
// vanish before any capture can start, and every window Qt makes for itself
// (the tray icon's above all).
class OwnWindowRegistrar final : public QObject {
  Q_OBJECT
public:
  explicit OwnWindowRegistrar(QObject *parent = nullptr);

  // Watches the whole application; GUI thread only.
  void install();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
