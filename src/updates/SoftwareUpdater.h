#pragma once

#include "platform/Result.h"
#include "updates/UpdateClock.h"
#include "updates/UpdateOffer.h"
#include "updates/UpdaterConfiguration.h"

#include <QObject>

#include <memory>

class PackageInstaller;
class QThreadPool;
class SoftwareUpdaterDriver;
class SoftwareUpdaterObserver;
class UpdateApplication;
class UpdateClock;
class UpdateTransfer;
class UserDefaults;

// The application's software updater. It reads a signed feed over https,
// offers the newest release above the running version, downloads its package
// to a private temporary file (never more than announced), checks the
// package's Ed25519 signature and control fields through a descriptor it
// keeps open, hands that descriptor to the privileged installer (which
// checks its own copy again, since the user's folder is no shelter from the
// user's other processes) once the user agreed, and has the application quit
// and start again. A copy that cannot install (built from source, no key) is
// offered the release's page only. Nothing older than the running version,
// nothing unsigned and nothing from another host is ever installed.
//
// Three kinds of check: a user check with every step shown through the
// driver; a scheduled check (daily, only once the user switched automatic
// checks on) that shows an offer quietly; and the probe, which only tells the
// observer. One at a time. GUI thread only.
class SoftwareUpdater final : public QObject {
  Q_OBJECT
public:
  SoftwareUpdater(UpdaterConfiguration configuration, SoftwareUpdaterDriver &driver, SoftwareUpdaterObserver &observer,
                  UserDefaults &defaults, UpdateClock &clock, UpdateApplication &application,
                  PackageInstaller &installer, QObject *parent = nullptr);
  ~SoftwareUpdater() override;

  // Fails when the feed address is not one the updater accepts; then no
  // check ever runs. Asks the driver for permission while the user has not
  // decided about automatic checks.
  Result<void> start();
  [[nodiscard]] bool isStarted() const { return m_started; }

  // Asks the feed for a newer version with no interface; only the observer hears.
  void probe();
  // A check with every step shown; brings the window forward while one runs.
  void userCheck();

  // Scheduled checks and probes run only after the user switched them on.
  [[nodiscard]] bool automaticChecks() const;
  [[nodiscard]] bool automaticChecksDecided() const;
  void setAutomaticChecks(bool enabled);
  // A check, download or installation is under way.
  [[nodiscard]] bool isBusy() const;
  // A user check can start now.
  [[nodiscard]] bool canCheck() const { return m_canCheck; }
  // Whether updates found by scheduled checks may download by themselves.
  [[nodiscard]] bool automaticDownloadsAllowed() const;
  [[nodiscard]] bool automaticDownloads() const;
  void setAutomaticDownloads(bool enabled);

  [[nodiscard]] const UpdaterConfiguration &configuration() const { return m_configuration; }

  // Stored settings, by key.
  static inline const QString kAutomaticChecksKey = QStringLiteral("updateAutomaticChecks");
  static inline const QString kAutomaticDownloadsKey = QStringLiteral("updateAutomaticDownloads");
  static inline const QString kSkippedVersionKey = QStringLiteral("updateSkippedVersion");
  static inline const QString kLastCheckKey = QStringLiteral("updateLastCheckTime");
  // Seconds between scheduled checks.
  static constexpr double kCheckInterval = 24 * 3600;

Q_SIGNALS:
  void canCheckChanged(bool canCheck);
  // automaticChecks() or automaticDownloads() changed.
  void settingsChanged();

private:
  struct Session;
  enum class Kind { probe, scheduled, user };

  void begin(Kind kind);
  void end();
  void refreshCanCheck();
  void schedule(double delaySeconds);
  void scheduledCheck();
  void feedArrived(const Result<QByteArray> &document);
  void offer();
  void answerOffer(UpdateReply reply);
  void fetchNotes();
  void startDownload();
  void downloaded(const Result<void> &result);
  void verified(const std::optional<Failure> &failure);
  void ready();
  void answerReady(UpdateReply reply);
  void installed(const Result<void> &result);
  void attemptTermination();
  // Ends the session with `error` (an UpdateFailureKind): told to the driver
  // when the session shows its steps, logged otherwise.
  void fail(const Failure &error);
  void removePackage();
  // A callback of an earlier session or of a finished step does nothing.
  [[nodiscard]] bool current(quint64 generation) const;

  UpdaterConfiguration m_configuration;
  SoftwareUpdaterDriver &m_driver;
  SoftwareUpdaterObserver &m_observer;
  UserDefaults &m_defaults;
  UpdateClock &m_clock;
  UpdateApplication &m_application;
  PackageInstaller &m_installer;
  std::unique_ptr<UpdateTransfer> m_transfer;
  std::unique_ptr<Session> m_session;
  std::unique_ptr<UpdateClock::Timer> m_scheduleTimer;
  quint64 m_generation = 0;
  bool m_started = false;
  bool m_canCheck = false;
  // Checks a downloaded package, apart from Qt's global pool, which painting
  // waits on. Last: it waits for the check first.
  std::unique_ptr<QThreadPool> m_checking;
};
