#pragma once

#include <QObject>

// Registers every top-level window of the application with the capture
// exclusion as it first shows, so that none is forgotten: library, editors,
// panels, overlays. Dialogs are left alone (hiding a dialog that runs its own
// event loop would close it), and so are pop-up menus and tool tips, which hold
// the keyboard or vanish before any capture can start.
class OwnWindowRegistrar final : public QObject {
  Q_OBJECT
public:
  explicit OwnWindowRegistrar(QObject *parent = nullptr);

  // Watches the whole application; GUI thread only.
  void install();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
