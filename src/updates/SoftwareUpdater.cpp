#include "SoftwareUpdater.h"

#include "platform/AppPaths.h"
#include "platform/DebianPackages.h"
#include "platform/Ed25519.h"
#include "platform/FutureContinuation.h"
#include "platform/PackageInstaller.h"
#include "platform/UserDefaults.h"
#include "updates/NoUpdateReason.h"
#include "updates/SoftwareUpdaterDriver.h"
#include "updates/SoftwareUpdaterObserver.h"
#include "updates/UpdateApplication.h"
#include "updates/UpdateFailureKind.h"
#include "updates/UpdateFeed.h"
#include "updates/UpdateRefusal.h"
#include "updates/UpdateTransfer.h"
#include "updates/UpdateVersion.h"
#include "updates/UpdatesLog.h"

#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

// A refused update: `kind` an UpdateFailureKind, with why beneath it.
Failure refused(UpdateFailureKind kind, const QString &message, UpdateRefusal refusal, const QString &detail = {}) {
  return Failure(kind, message, Failure(refusal, detail));
}

// The checks a downloaded package must pass before it is offered for
// installing: the maker's signature over the whole file as the descriptor
// reads it, then its control fields (this program's package, this machine,
// exactly the announced version, which is newer than the running one). The
// privileged helper checks its own copy again: another process of the user
// may change this one at any time. Blocking; runs on a pool thread.
// Nothing when the package passes; a pool's result needs a default value,
// which Result<void> does not have.
std::optional<Failure> verifyPackage(const UpdaterConfiguration &configuration, const UpdateFeedEntry &entry,
                                     const PackageInstaller::OpenPackage &package, const QString &path) {
  if (const Result<void> signature = Ed25519::verifyDescriptor(configuration.publicKey, entry.signature, package->get(),
                                                               configuration.maximumPackageBytes);
      !signature)
    return refused(UpdateFailureKind::signatureFailed, signature.errorMessage(), UpdateRefusal::signatureMismatch);
  const Result<DebianPackages::Fields> fields = DebianPackages::readFields(path);
  if (!fields)
    return refused(UpdateFailureKind::validationFailed, fields.errorMessage(), UpdateRefusal::notAPackage, fields.error().cause);
  if (fields->package != configuration.packageName)
    return refused(UpdateFailureKind::validationFailed, QStringLiteral("The package is %1").arg(fields->package),
                   UpdateRefusal::otherProgram);
  if (fields->architecture != configuration.architecture && fields->architecture != QLatin1String("all"))
    return refused(UpdateFailureKind::validationFailed, QStringLiteral("The package is built for %1").arg(fields->architecture),
                   UpdateRefusal::otherArchitecture);
  const QString versionProblem = QStringLiteral("The package holds version %1, not %2").arg(fields->version, entry.version);
  if (fields->version.contains(QLatin1Char(':')))
    return refused(UpdateFailureKind::validationFailed, versionProblem, UpdateRefusal::epoch);
  if (UpdateVersion::upstreamOf(fields->version) != entry.version)
    return refused(UpdateFailureKind::validationFailed, versionProblem, UpdateRefusal::otherVersion);
  if (!UpdateVersion::isNewer(entry.version, configuration.runningVersion))
    return refused(UpdateFailureKind::invalidUpdate, QStringLiteral("The package is not newer than this version"),
                   UpdateRefusal::notNewer);
  return std::nullopt;
}

// The helper's refusals are refusals of the update, told as the user's own
// check tells them; whatever else fails is a failed installation.
struct InstallRefusal {
  PackageInstaller::Refusal refusal;
  UpdateFailureKind kind;
  UpdateRefusal cause;
};

constexpr InstallRefusal kInstallRefusals[] = {
    {PackageInstaller::Refusal::signatureMismatch, UpdateFailureKind::signatureFailed, UpdateRefusal::signatureMismatch},
    {PackageInstaller::Refusal::notAPackage, UpdateFailureKind::validationFailed, UpdateRefusal::notAPackage},
    {PackageInstaller::Refusal::otherProgram, UpdateFailureKind::validationFailed, UpdateRefusal::otherProgram},
    {PackageInstaller::Refusal::otherArchitecture, UpdateFailureKind::validationFailed, UpdateRefusal::otherArchitecture},
    {PackageInstaller::Refusal::otherVersion, UpdateFailureKind::validationFailed, UpdateRefusal::otherVersion},
    {PackageInstaller::Refusal::epoch, UpdateFailureKind::validationFailed, UpdateRefusal::epoch},
    {PackageInstaller::Refusal::notNewer, UpdateFailureKind::invalidUpdate, UpdateRefusal::notNewer},
};

Failure installFailure(const Failure &failure) {
  const std::optional<PackageInstaller::Refusal> refusal = failure.kind<PackageInstaller::Refusal>();
  for (const InstallRefusal &row : kInstallRefusals)
    if (refusal == row.refusal) return refused(row.kind, failure.message, row.cause, failure.cause);
  return Failure(UpdateFailureKind::installFailed, QStringLiteral("The package manager did not install it"), failure);
}

// What the log says of a failure: its message, what lies beneath it and the
// cause the failure beneath gave.
QString logText(const Failure &failure) {
  QString text = failure.message;
  if (!failure.cause.isEmpty()) text += QStringLiteral(": ") + failure.cause;
  if (failure.underlying && !failure.underlying->cause.isEmpty())
    text += QStringLiteral(" (") + failure.underlying->cause + QLatin1Char(')');
  return text;
}

QString originPage(const QUrl &feed) {
  QUrl origin;
  origin.setScheme(feed.scheme());
  origin.setHost(feed.host());
  origin.setPort(feed.port());
  origin.setPath(QStringLiteral("/"));
  return origin.toString();
}

}  // namespace

struct SoftwareUpdater::Session {
  Kind kind;
  quint64 generation;
  // Every step reaches the driver: user checks, and offers the user took up.
  bool shown = false;
  quint64 job = 0;  // the transfer running for this session
  UpdateFeedEntry entry;
  UpdateOffer offer;
  bool offering = false;  // the driver has the offer and no reply yet
  QString packagePath;
  // The downloaded package, held open from its check to its installation.
  PackageInstaller::OpenPackage package;
  InstallConsent consent = InstallConsent::pending;
  bool installed = false;  // the package manager installed it; the quit is left
};

SoftwareUpdater::SoftwareUpdater(UpdaterConfiguration configuration, SoftwareUpdaterDriver &driver,
                                 SoftwareUpdaterObserver &observer, UserDefaults &defaults, UpdateClock &clock,
                                 UpdateApplication &application, PackageInstaller &installer, QObject *parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_driver(driver), m_observer(observer),
      m_defaults(defaults), m_clock(clock), m_application(application), m_installer(installer),
      m_checking(std::make_unique<QThreadPool>()) {}

SoftwareUpdater::~SoftwareUpdater() {
  removePackage();
  m_transfer.reset();
}

Result<void> SoftwareUpdater::start() {
  if (m_started) return Result<void>::success();
  if (!m_configuration.accepts(m_configuration.feedUrl))
    return Result<void>::failure(
        QStringLiteral("the update feed %1 is not an https address").arg(m_configuration.feedUrl.toString()));
  m_started = true;
  refreshCanCheck();
  if (!automaticChecksDecided()) {
    QPointer<SoftwareUpdater> self(this);
    m_driver.permissionRequested([self](UpdatePermission permission) {
      if (self) self->setAutomaticChecks(permission.automaticChecks);
    });
  } else if (automaticChecks()) {
    schedule(m_configuration.firstCheckDelaySeconds);
  }
  return Result<void>::success();
}

bool SoftwareUpdater::automaticChecks() const { return m_defaults.storedBool(kAutomaticChecksKey).value_or(false); }

bool SoftwareUpdater::automaticChecksDecided() const { return m_defaults.storedBool(kAutomaticChecksKey).has_value(); }

void SoftwareUpdater::setAutomaticChecks(bool enabled) {
  const bool changed = m_defaults.storedBool(kAutomaticChecksKey) != enabled;
  m_defaults.setBool(kAutomaticChecksKey, enabled);
  if (!enabled)
    m_scheduleTimer.reset();
  else if (m_started && !m_scheduleTimer)
    schedule(m_configuration.firstCheckDelaySeconds);
  if (changed) Q_EMIT settingsChanged();
}

bool SoftwareUpdater::isBusy() const { return m_session != nullptr; }

bool SoftwareUpdater::automaticDownloadsAllowed() const { return m_configuration.canInstall() && automaticChecks(); }

bool SoftwareUpdater::automaticDownloads() const { return m_defaults.storedBool(kAutomaticDownloadsKey).value_or(false); }

void SoftwareUpdater::setAutomaticDownloads(bool enabled) {
  if (automaticDownloads() == enabled) return;
  m_defaults.setBool(kAutomaticDownloadsKey, enabled);
  Q_EMIT settingsChanged();
}

void SoftwareUpdater::probe() {
  if (!m_started || m_session) return;
  begin(Kind::probe);
}

void SoftwareUpdater::userCheck() {
  if (!m_started) return;
  if (m_session && m_session->kind != Kind::probe) {
    m_driver.bringToFront();
    return;
  }
  // A probe gives way to the user's check, which tells the observer as well.
  if (m_session) end();
  begin(Kind::user);
}

void SoftwareUpdater::schedule(double delaySeconds) {
  const double last = m_defaults.doubleValue(kLastCheckKey);
  const double due = last > 0 ? last + kCheckInterval - m_clock.now() : 0;
  QPointer<SoftwareUpdater> self(this);
  m_scheduleTimer = m_clock.start(std::max(delaySeconds, due), false, [self] {
    if (self) self->scheduledCheck();
  });
}

void SoftwareUpdater::scheduledCheck() {
  m_scheduleTimer.reset();
  if (!automaticChecks()) return;
  if (m_session && m_session->kind != Kind::probe) {
    schedule(3600);
    return;
  }
  // A probe gives way: the scheduled check tells the observer as well.
  if (m_session) end();
  begin(Kind::scheduled);
}

bool SoftwareUpdater::current(quint64 generation) const { return m_session && m_session->generation == generation; }

void SoftwareUpdater::refreshCanCheck() {
  const bool can = m_started && (!m_session || m_session->kind == Kind::probe);
  if (can == m_canCheck) return;
  m_canCheck = can;
  Q_EMIT canCheckChanged(can);
}

void SoftwareUpdater::begin(Kind kind) {
  m_session = std::make_unique<Session>();
  m_session->kind = kind;
  m_session->generation = ++m_generation;
  m_session->shown = kind == Kind::user;
  if (kind != Kind::probe) m_defaults.setDouble(kLastCheckKey, m_clock.now());
  refreshCanCheck();
  if (!m_transfer) m_transfer = std::make_unique<UpdateTransfer>(m_configuration);
  const quint64 generation = m_session->generation;
  QPointer<SoftwareUpdater> self(this);
  if (kind == Kind::user) {
    m_driver.userCheckBegan([self, generation] {
      if (!self || !self->current(generation)) return;
      self->end();
      self->m_driver.dismissInstallation();
    });
  }
  if (!current(generation)) return;
  m_session->job = m_transfer->fetch(m_configuration.feedUrl, m_configuration.maximumFeedBytes,
                                     [self, generation](const Result<UpdateTransfer::Document> &document) {
                                       if (!self || !self->current(generation)) return;
                                       if (document)
                                         self->feedArrived(document->bytes);
                                       else
                                         self->feedArrived(document.error());
                                     });
}

void SoftwareUpdater::end() {
  if (!m_session) return;
  removePackage();
  if (m_session->job && m_transfer) m_transfer->cancel(m_session->job);
  m_session.reset();
  refreshCanCheck();
  if (m_started && automaticChecks() && !m_scheduleTimer) schedule(m_configuration.firstCheckDelaySeconds);
}

void SoftwareUpdater::feedArrived(const Result<QByteArray> &document) {
  m_session->job = 0;
  if (!document) {
    const Failure &failure = document.error();
    switch (failure.kind<UpdateTransfer::FailureKind>().value_or(UpdateTransfer::FailureKind{})) {
    case UpdateTransfer::FailureKind::cancelled: end(); return;
    case UpdateTransfer::FailureKind::refused:
      fail(refused(UpdateFailureKind::invalidUpdate, QStringLiteral("The feed failed a check"), UpdateRefusal::offSiteRedirect,
                   failure.message));
      return;
    case UpdateTransfer::FailureKind::tooLarge:
      fail(refused(UpdateFailureKind::invalidUpdate, QStringLiteral("The feed failed a check"), UpdateRefusal::unreadableFeed,
                   failure.message));
      return;
    default: fail(Failure(UpdateFailureKind::feedFailed, QStringLiteral("The feed did not load"), failure)); return;
    }
  }
  const Result<UpdateFeed> feed = UpdateFeed::fromJson(document.value());
  if (!feed) {
    fail(refused(UpdateFailureKind::invalidUpdate, QStringLiteral("The feed failed a check"), UpdateRefusal::unreadableFeed,
                 feed.errorMessage()));
    return;
  }
  const UpdateFeed::Choice choice = feed->choose(m_configuration);
  switch (choice.kind) {
  case UpdateFeed::Choice::Kind::none:
  case UpdateFeed::Choice::Kind::unsupported: {
    m_observer.noVersionFound();
    if (m_session->kind != Kind::user) {
      end();
      return;
    }
    const Failure reason = choice.kind == UpdateFeed::Choice::Kind::none
                               ? Failure(NoUpdateReason::onLatestVersion, QStringLiteral("This is the newest version"))
                               : Failure(NoUpdateReason::machineUnsupported, QStringLiteral("No version for this machine"));
    const Failure error(UpdateFailureKind::noUpdate, QStringLiteral("No newer version"), reason);
    const quint64 generation = m_session->generation;
    QPointer<SoftwareUpdater> self(this);
    m_driver.noUpdateFound(error, [self, generation] {
      if (self && self->current(generation)) self->end();
    });
    return;
  }
  case UpdateFeed::Choice::Kind::invalid:
    fail(refused(UpdateFailureKind::invalidUpdate, QStringLiteral("The offered version %1 failed a check").arg(choice.entry->version),
                 choice.refusal, choice.problem));
    return;
  case UpdateFeed::Choice::Kind::newer: break;
  }

  const UpdateFeedEntry &entry = *choice.entry;
  m_session->entry = entry;
  UpdateOffer &offer = m_session->offer;
  offer.displayVersion = entry.version;
  offer.notesText = entry.notes;
  offer.notesFormat = entry.notesFormat;
  offer.downloadSize = quint64(entry.size);
  offer.isCritical = entry.critical;
  offer.isInformationOnly = !m_configuration.canInstall();
  offer.infoPage = entry.infoPage;
  // A copy that cannot install always has a page to go to instead.
  if (offer.isInformationOnly && !offer.infoPage) offer.infoPage = QUrl(originPage(m_configuration.feedUrl));
  m_observer.availableVersionFound(offer);

  switch (m_session->kind) {
  case Kind::probe: end(); return;
  case Kind::scheduled:
    if (m_defaults.string(kSkippedVersionKey) == entry.version) {
      end();
      return;
    }
    if (!offer.isInformationOnly && automaticDownloads() && automaticDownloadsAllowed()) {
      startDownload();
      return;
    }
    break;
  case Kind::user: break;
  }
  this->offer();
}

void SoftwareUpdater::offer() {
  const quint64 generation = m_session->generation;
  QPointer<SoftwareUpdater> self(this);
  m_session->offering = true;
  const UpdateOfferState state{m_session->kind == Kind::user, false};
  m_driver.updateFound(m_session->offer, state, [self, generation](UpdateReply reply) {
    if (self && self->current(generation)) self->answerOffer(reply);
  });
  if (current(generation) && m_session->offering && m_session->entry.notesUrl) fetchNotes();
}

void SoftwareUpdater::fetchNotes() {
  const quint64 generation = m_session->generation;
  QPointer<SoftwareUpdater> self(this);
  m_transfer->fetch(*m_session->entry.notesUrl, m_configuration.maximumNotesBytes,
                    [self, generation](const Result<UpdateTransfer::Document> &document) {
                      if (!self || !self->current(generation) || !self->m_session->offering) return;
                      if (document) {
                        ReleaseNotesData notes{document->bytes, std::nullopt};
                        if (!document->mimeType.isEmpty()) notes.mimeType = document->mimeType;
                        self->m_driver.releaseNotesArrived(notes);
                      } else {
                        self->m_driver.releaseNotesFailed(
                            Failure(UpdateFailureKind::feedFailed, QStringLiteral("The notes did not load"), document.error()));
                      }
                    });
}

void SoftwareUpdater::answerOffer(UpdateReply reply) {
  m_session->offering = false;
  switch (reply) {
  case UpdateReply::skip:
    m_defaults.setString(kSkippedVersionKey, m_session->offer.displayVersion);
    end();
    return;
  case UpdateReply::dismiss: end(); return;
  case UpdateReply::install:
    // An offer for reading about is never installed, whatever the reply.
    if (m_session->offer.isInformationOnly) {
      end();
      return;
    }
    m_session->shown = true;
    m_session->consent = InstallConsent::given;
    startDownload();
    return;
  }
}

void SoftwareUpdater::startDownload() {
  const Result<QString> path = AppPaths::createTemporaryFile(QStringLiteral("update"), QStringLiteral(".deb"));
  if (!path) {
    fail(Failure(UpdateFailureKind::preparationFailed, QStringLiteral("No file for the download"), path.error()));
    return;
  }
  m_session->packagePath = *path;
  const quint64 generation = m_session->generation;
  QPointer<SoftwareUpdater> self(this);
  if (m_session->shown) {
    m_driver.downloadBegan([self, generation] {
      if (!self || !self->current(generation)) return;
      self->end();
      self->m_driver.dismissInstallation();
    });
    if (!current(generation)) return;
    m_driver.downloadExpectedLength(quint64(m_session->entry.size));
  }
  m_session->job = m_transfer->download(
      m_session->entry.packageUrl, *path, m_session->entry.size,
      [self, generation](qint64 bytes) {
        if (self && self->current(generation) && self->m_session->shown) self->m_driver.downloadReceived(quint64(bytes));
      },
      [self, generation](const Result<void> &result) {
        if (self && self->current(generation)) self->downloaded(result);
      });
}

void SoftwareUpdater::downloaded(const Result<void> &result) {
  m_session->job = 0;
  if (!result) {
    const Failure &failure = result.error();
    switch (failure.kind<UpdateTransfer::FailureKind>().value_or(UpdateTransfer::FailureKind{})) {
    case UpdateTransfer::FailureKind::cancelled: end(); return;
    case UpdateTransfer::FailureKind::refused:
      fail(refused(UpdateFailureKind::invalidUpdate, QStringLiteral("The package failed a check"), UpdateRefusal::offSiteRedirect,
                   failure.message));
      return;
    case UpdateTransfer::FailureKind::file:
      fail(Failure(UpdateFailureKind::preparationFailed, QStringLiteral("The download could not be kept"), failure));
      return;
    default: fail(Failure(UpdateFailureKind::downloadFailed, QStringLiteral("The download failed"), failure)); return;
    }
  }
  // From here on the package is read through this descriptor only.
  Result<PackageInstaller::OpenPackage> package = PackageInstaller::open(m_session->packagePath);
  if (!package) {
    fail(Failure(UpdateFailureKind::preparationFailed, QStringLiteral("The download could not be kept"), package.error()));
    return;
  }
  m_session->package = *package;
  m_observer.updateDownloaded(m_session->offer);
  if (m_session->shown) m_driver.extractionBegan();
  const quint64 generation = m_session->generation;
  QPointer<SoftwareUpdater> self(this);
  FutureContinuation::whenReady(
      QtConcurrent::run(m_checking.get(), [configuration = m_configuration, entry = m_session->entry,
                                           package = m_session->package, path = m_session->packagePath] {
        return verifyPackage(configuration, entry, package, path);
      }),
      this, [self, generation](const std::optional<Failure> &failure) {
        if (self && self->current(generation)) self->verified(failure);
      });
}

void SoftwareUpdater::verified(const std::optional<Failure> &failure) {
  if (failure) {
    fail(*failure);
    return;
  }
  if (m_session->shown) m_driver.extractionProgressed(1.0);
  ready();
}

void SoftwareUpdater::ready() {
  const quint64 generation = m_session->generation;
  QPointer<SoftwareUpdater> self(this);
  m_driver.readyToRelaunch(m_session->consent, [self, generation](UpdateReply reply) {
    if (self && self->current(generation)) self->answerReady(reply);
  });
}

void SoftwareUpdater::answerReady(UpdateReply reply) {
  if (reply != UpdateReply::install) {
    end();
    return;
  }
  // The window waits while something holds the relaunch; should a reply come
  // anyway, the update waits again rather than installing under it.
  if (m_application.relaunchHold() != RelaunchHold::none) {
    ready();
    return;
  }
  m_session->consent = InstallConsent::given;
  m_session->shown = true;
  m_observer.installStarting(m_session->offer);
  const quint64 generation = m_session->generation;
  QPointer<SoftwareUpdater> self(this);
  m_driver.installBegan(true, [self, generation] {
    if (self && self->current(generation)) self->attemptTermination();
  });
  if (!current(generation)) return;
  logLine(lcUpdates, QStringLiteral("Installing Glimmora %1 through the package manager").arg(m_session->offer.displayVersion));
  m_installer.install(m_session->package, m_session->entry.version, m_session->entry.signature,
                      [self, generation](const Result<void> &result) {
                        if (self && self->current(generation)) self->installed(result);
                      });
}

void SoftwareUpdater::installed(const Result<void> &result) {
  removePackage();
  if (!result) {
    fail(installFailure(result.error()));
    return;
  }
  m_session->installed = true;
  attemptTermination();
}

void SoftwareUpdater::attemptTermination() {
  if (!m_session->installed) return;
  const quint64 generation = m_session->generation;
  QPointer<SoftwareUpdater> self(this);
  const auto retry = [self, generation] {
    if (self && self->current(generation)) self->attemptTermination();
  };
  if (m_application.relaunchHold() != RelaunchHold::none) {
    m_driver.installBegan(false, retry);
    return;
  }
  m_application.quitAndRelaunch([self, generation, retry](bool quitting) {
    if (!self || !self->current(generation)) return;
    if (quitting)
      self->m_driver.installedAndRelaunched(true, [self, generation] {
        if (self && self->current(generation)) self->end();
      });
    else
      self->m_driver.installBegan(false, retry);
  });
}

void SoftwareUpdater::fail(const Failure &error) {
  removePackage();
  logLine(lcUpdates, QStringLiteral("Update failed (%1): %2").arg(error.code).arg(logText(error)));
  if (!m_session->shown) {
    end();
    return;
  }
  const quint64 generation = m_session->generation;
  QPointer<SoftwareUpdater> self(this);
  m_driver.updaterFailed(error, [self, generation] {
    if (self && self->current(generation)) self->end();
  });
}

void SoftwareUpdater::removePackage() {
  if (!m_session) return;
  m_session->package.reset();
  if (m_session->packagePath.isEmpty()) return;
  QFile::remove(m_session->packagePath);
  m_session->packagePath.clear();
}
