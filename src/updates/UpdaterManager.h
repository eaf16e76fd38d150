#pragma once

#include <QObject>

// The software updater's owner. Until updates land it has no feed to check.
class UpdaterManager final : public QObject {
  Q_OBJECT
public:
  static UpdaterManager &shared();

  void start();
  [[nodiscard]] bool canCheckForUpdates() const { return false; }
  [[nodiscard]] bool started() const { return m_started; }

private:
  bool m_started = false;
};
