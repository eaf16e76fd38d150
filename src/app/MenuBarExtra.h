#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;

// The tray icon and its menu. The menu here holds the library, settings and quit
// commands; the capture commands join it with the hot keys.
class MenuBarExtra final : public QObject {
  Q_OBJECT
public:
  explicit MenuBarExtra(QObject *parent = nullptr);
  ~MenuBarExtra() override;

  void setInserted(bool inserted);
  [[nodiscard]] bool isInserted() const;
  [[nodiscard]] QMenu *menu() const { return m_menu; }

Q_SIGNALS:
  void quitRequested();

private:
  QMenu *m_menu = nullptr;
  QSystemTrayIcon *m_tray = nullptr;
};
