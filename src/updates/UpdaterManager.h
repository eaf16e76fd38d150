#pragma once

#include "updates/UpdateUserDriver.h"
#include "updates/UpdaterConfiguration.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class PackageInstaller;
class SoftwareUpdater;
class UpdateApplication;
class UpdateClock;
class UserDefaults;

// The single owner of software updating: it makes the updater with the
// application's own user driver and an availability observer, starts it once
// at launch, and publishes whether a check can start now and the version of a
// newer update when one is known. It probes quietly for a newer version at
// most once an hour, and shows the installed window once at the first launch
// after an update. Built once by the composition root. GUI thread only.
class UpdaterManager final : public QObject {
  Q_OBJECT
public:
  UpdaterManager(UpdaterConfiguration configuration, UpdateUserDriver::WindowFactory makeWindow,
                 UpdateApplication &application, UserDefaults &defaults, UpdateClock &clock,
                 PackageInstaller &installer, QObject *parent = nullptr);
  ~UpdaterManager() override;

  // Once, when launch finishes.
  void start();
  // The background probe, at most once an hour and only with automatic checks on.
  void checkForUpdateInformation();
  // A check with the update window.
  void runUserCheck();

  [[nodiscard]] bool canCheckForUpdates() const { return m_canCheckForUpdates; }
  [[nodiscard]] const std::optional<QString> &availableUpdateVersion() const { return m_availableUpdateVersion; }
  // The user's choice for automatic checks; off until the user switched them on.
  [[nodiscard]] bool automaticallyChecksForUpdates() const;
  [[nodiscard]] bool automaticChecksDecided() const;
  void setAutomaticallyChecksForUpdates(bool enabled);
  // Whether the updater started (a feed it accepts).
  [[nodiscard]] bool isStarted() const;

  [[nodiscard]] UpdateUserDriver &driver() { return *m_driver; }
  [[nodiscard]] SoftwareUpdater &updater() { return *m_updater; }

  // Stored while the package manager installs a version; read at the next start.
  static inline const QString kInstalledVersionKey = QStringLiteral("updateInstalledVersion");
  static constexpr double kProbeInterval = 3600;

Q_SIGNALS:
  // canCheckForUpdates, availableUpdateVersion or the automatic-check setting changed.
  void changed();

private:
  class AvailabilityDelegate;

  void setAvailableUpdateVersion(const std::optional<QString> &version);

  UserDefaults &m_defaults;
  UpdateClock &m_clock;
  std::unique_ptr<UpdateUserDriver> m_driver;
  std::unique_ptr<AvailabilityDelegate> m_availability;
  std::unique_ptr<SoftwareUpdater> m_updater;
  std::optional<double> m_lastInformationCheck;
  bool m_canCheckForUpdates = false;
  std::optional<QString> m_availableUpdateVersion;
};
