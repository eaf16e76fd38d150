#pragma once

#include "updates/SoftwareUpdaterDriver.h"
#include "updates/UpdateClock.h"
#include "updates/UpdateModel.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <list>
#include <memory>

class UpdateApplication;
class UpdateWindow;

// The application's own interface for the software updater: it turns every
// report into a stage of the update window's model, wires the window's
// buttons to the updater's replies, and decides when the window shows, with
// or without activating the application, and when it closes by itself. While
// an update is ready it watches what holds a relaunch (a recording, unsaved
// edits, an export) and reopens only when nothing does, and only by itself
// when the user asked for the update. GUI thread only.
class UpdateUserDriver final : public QObject, public SoftwareUpdaterDriver {
  Q_OBJECT
public:
  using WindowFactory = std::function<std::unique_ptr<UpdateWindow>(UpdateModel &model)>;

  UpdateUserDriver(WindowFactory makeWindow, UpdateApplication &application, UpdateClock &clock,
                   QObject *parent = nullptr);
  ~UpdateUserDriver() override;

  [[nodiscard]] UpdateModel &model() { return m_model; }
  // The automatic downloads as the updater has them: whether they may be
  // switched on, and whether they are. The found stage shows them; off both
  // until told.
  void offerAutomaticDownloads(bool allowed, bool on);
  // The window, once it was needed.
  [[nodiscard]] UpdateWindow *window() const { return m_window.get(); }

  // The done stage at the first launch after an update; closes after 8 seconds.
  void showInstalled(const QString &version);
  // Answers a pending request for automatic checks with the user's choice;
  // false when none was pending.
  bool answerPermission(bool automaticChecks);
  [[nodiscard]] bool hasPendingPermission() const { return bool(m_pendingPermission); }

  void permissionRequested(std::function<void(UpdatePermission)> reply) override;
  void userCheckBegan(std::function<void()> cancel) override;
  void updateFound(const UpdateOffer &offer, UpdateOfferState state, std::function<void(UpdateReply)> reply) override;
  void releaseNotesArrived(const ReleaseNotesData &notes) override;
  void releaseNotesFailed(const Failure &error) override;
  void noUpdateFound(const Failure &error, std::function<void()> acknowledge) override;
  void updaterFailed(const Failure &error, std::function<void()> acknowledge) override;
  void downloadBegan(std::function<void()> cancel) override;
  void downloadExpectedLength(quint64 bytes) override;
  void downloadReceived(quint64 bytes) override;
  void extractionBegan() override;
  void extractionProgressed(double fraction) override;
  void readyToRelaunch(InstallConsent consent, std::function<void(UpdateReply)> reply) override;
  void installBegan(bool applicationTerminated, std::function<void()> retryTermination) override;
  void installedAndRelaunched(bool relaunched, std::function<void()> acknowledge) override;
  void bringToFront() override;
  void dismissInstallation() override;

  // The running application's version; empty when none is set.
  [[nodiscard]] static QString hostVersion();
  [[nodiscard]] static UpdateModel::Message unsupportedMessage(const QString &version);
  [[nodiscard]] static UpdateModel::Message upToDateMessage(const QString &version);
  // The texts of a failure; `wasDownloading` picks the download wording of a network failure.
  [[nodiscard]] static UpdateModel::Message message(const Failure &error, bool wasDownloading);
  // A byte count as the window shows it ("12.3 MB").
  [[nodiscard]] static QString byteCountText(qint64 bytes);

  // Seconds of the timers, for the record.
  static constexpr double kReadyTick = 1.0;
  static constexpr int kReadyCountdown = 3;
  static constexpr double kConfirmationSeconds = 3.0;
  static constexpr double kInstalledSeconds = 8.0;
  static constexpr double kRetrySeconds = 2.0;

Q_SIGNALS:
  // "Show again" of a skip or later confirmation: the user wants a new check.
  void checkRequested();
  // The user switched the automatic downloads on or off in the found stage.
  void automaticDownloadsChosen(bool on);

private:
  void begin(UpdateModel::Stage stage);
  void close();
  void present(bool activate);
  void acknowledge(std::function<void()> ack);
  void confirm(UpdateModel::Stage stage, const QString &version);
  void userClose();
  void refreshHold();
  // Runs `action` after `seconds`; kept until it ran, whatever stage follows.
  void later(double seconds, std::function<void()> action);

  UpdateModel m_model;
  WindowFactory m_makeWindow;
  UpdateApplication &m_application;
  UpdateClock &m_clock;
  bool m_automaticDownloadsAllowed = false;
  bool m_automaticDownloads = false;
  std::unique_ptr<UpdateWindow> m_window;
  std::function<void()> m_closeAction;
  std::function<void(UpdatePermission)> m_pendingPermission;
  quint64 m_expectedLength = 0;
  quint64 m_receivedLength = 0;
  std::unique_ptr<UpdateClock::Timer> m_readyTimer;
  std::unique_ptr<UpdateClock::Timer> m_confirmationTimer;
  std::list<std::unique_ptr<UpdateClock::Timer>> m_delays;
};
