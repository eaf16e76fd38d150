#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The software updater's owner. Until updates land it has no feed to check,
// so a check can never start; the automatic-check setting is kept already.
class UpdaterManager final : public QObject {
  Q_OBJECT
public:
  static UpdaterManager &shared();

  void start();
  [[nodiscard]] bool canCheckForUpdates() const { return false; }
  [[nodiscard]] bool started() const { return m_started; }
  // The display version of a newer update the updater found last.
  [[nodiscard]] std::optional<QString> availableUpdateVersion() const { return std::nullopt; }
  // Whether the updater checks by itself on its schedule; on unless switched off.
  [[nodiscard]] bool automaticallyChecksForUpdates() const;
  void setAutomaticallyChecksForUpdates(bool enabled);
  // A user-initiated check; unreachable while canCheckForUpdates() is false.
  void runUserCheck() {}

Q_SIGNALS:
  // canCheckForUpdates, availableUpdateVersion or the automatic-check setting changed.
  void changed();

private:
  bool m_started = false;
};
