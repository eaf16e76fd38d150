#pragma once

#include <QObject>

// The global capture shortcuts. Registration comes with the hot-key work; for
// now the manager only records that start-up asked for it.
class HotkeyManager final : public QObject {
  Q_OBJECT
public:
  static HotkeyManager &shared();

  void installEventHandlerIfNeeded() { m_handlerInstalled = true; }
  void reloadHotkeys() { ++m_reloadCount; }

  [[nodiscard]] bool handlerInstalled() const { return m_handlerInstalled; }
  [[nodiscard]] int reloadCount() const { return m_reloadCount; }

private:
  bool m_handlerInstalled = false;
  int m_reloadCount = 0;
};
