#include "UpdaterManager.h"

#include "platform/UserDefaults.h"
#include "updates/SoftwareUpdater.h"
#include "updates/SoftwareUpdaterObserver.h"
#include "updates/UpdateClock.h"
#include "updates/UpdatesLog.h"

// Answers the updater's reports on what it found.
class UpdaterManager::AvailabilityDelegate final : public SoftwareUpdaterObserver {
public:
  explicit AvailabilityDelegate(UserDefaults &defaults) : m_defaults(defaults) {}

  std::function<void(std::optional<QString>)> onChange;

  void availableVersionFound(const UpdateOffer &offer) override {
    if (onChange) onChange(offer.displayVersion);
  }
  void noVersionFound() override {
    if (onChange) onChange(std::nullopt);
  }
  void updateDownloaded(const UpdateOffer &) override {
    if (onChange) onChange(std::nullopt);
  }
  void installStarting(const UpdateOffer &offer) override {
    m_defaults.setString(UpdaterManager::kInstalledVersionKey, offer.displayVersion);
  }

private:
  UserDefaults &m_defaults;
};

UpdaterManager::UpdaterManager(UpdaterConfiguration configuration, UpdateUserDriver::WindowFactory makeWindow,
                               UpdateApplication &application, UserDefaults &defaults, UpdateClock &clock,
                               PackageInstaller &installer, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock),
      m_driver(std::make_unique<UpdateUserDriver>(std::move(makeWindow), application, clock)),
      m_availability(std::make_unique<AvailabilityDelegate>(defaults)) {
  m_updater = std::make_unique<SoftwareUpdater>(std::move(configuration), *m_driver, *m_availability, defaults, clock,
                                                application, installer);
  // The driver asks for checks and settings through its signals, and is told
  // the settings it shows whenever they change.
  connect(m_driver.get(), &UpdateUserDriver::checkRequested, m_updater.get(), &SoftwareUpdater::userCheck);
  connect(m_driver.get(), &UpdateUserDriver::automaticDownloadsChosen, m_updater.get(),
          &SoftwareUpdater::setAutomaticDownloads);
  const auto offerAutomaticDownloads = [this] {
    m_driver->offerAutomaticDownloads(m_updater->automaticDownloadsAllowed(), m_updater->automaticDownloads());
  };
  offerAutomaticDownloads();
  m_availability->onChange = [this](const std::optional<QString> &version) { setAvailableUpdateVersion(version); };
  m_canCheckForUpdates = m_updater->canCheck();
  connect(m_updater.get(), &SoftwareUpdater::canCheckChanged, this, [this](bool canCheck) {
    if (canCheck == m_canCheckForUpdates) return;
    m_canCheckForUpdates = canCheck;
    Q_EMIT changed();
  });
  connect(m_updater.get(), &SoftwareUpdater::settingsChanged, this, offerAutomaticDownloads);
  connect(m_updater.get(), &SoftwareUpdater::settingsChanged, this, &UpdaterManager::changed);
}

UpdaterManager::~UpdaterManager() {
  // The updater reports to the driver and the delegate: it goes first.
  m_updater.reset();
}

void UpdaterManager::start() {
  const Result<void> started = m_updater->start();
  if (!started) {
    logPlain(lcUpdates, QStringLiteral("Glimmora: the updater did not start: ") + started.errorMessage());
    return;
  }
  checkForUpdateInformation();
  const auto installed = m_defaults.string(kInstalledVersionKey);
  if (!installed) return;
  m_defaults.remove(kInstalledVersionKey);
  const QString running = UpdateUserDriver::hostVersion();
  if (!running.isEmpty() && running == *installed) m_driver->showInstalled(*installed);
}

void UpdaterManager::checkForUpdateInformation() {
  if (!m_updater->automaticChecks()) return;
  const double now = m_clock.now();
  if (m_lastInformationCheck && now - *m_lastInformationCheck < kProbeInterval) return;
  if (m_updater->isBusy()) return;
  m_lastInformationCheck = now;
  m_updater->probe();
}

void UpdaterManager::runUserCheck() { m_updater->userCheck(); }

bool UpdaterManager::automaticallyChecksForUpdates() const { return m_updater->automaticChecks(); }

bool UpdaterManager::automaticChecksDecided() const { return m_updater->automaticChecksDecided(); }

void UpdaterManager::setAutomaticallyChecksForUpdates(bool enabled) {
  // The pending request of the updater takes the user's answer; without one the setting is written directly.
  if (!m_driver->answerPermission(enabled)) m_updater->setAutomaticChecks(enabled);
}

bool UpdaterManager::isStarted() const { return m_updater->isStarted(); }

void UpdaterManager::setAvailableUpdateVersion(const std::optional<QString> &version) {
  if (version == m_availableUpdateVersion) return;
  m_availableUpdateVersion = version;
  Q_EMIT changed();
}
