#include "SettingsPermissions.h"

#include "settings/model/PermissionProbe.h"

#include <QThreadPool>

#include <utility>

// Probes run one at a time, whichever window asked.
QThreadPool &permissionProbePool() {
  static QThreadPool *pool = [] {
    auto *created = new QThreadPool;
    created->setMaxThreadCount(1);
    created->setExpiryTimeout(-1);
    return created;
  }();
  return *pool;
}

SettingsPermissions::SettingsPermissions(std::shared_ptr<PermissionProbe> probe,
                                         std::function<void(PermissionHelpTopic)> openSettings, QObject *parent)
    : QObject(parent), m_probe(std::move(probe)), m_openSettings(std::move(openSettings)) {
  m_poll.setInterval(kPollIntervalMs);
  m_poll.setTimerType(Qt::PreciseTimer);
  connect(&m_poll, &QTimer::timeout, this, &SettingsPermissions::refresh);
}

SettingsPermissions::~SettingsPermissions() = default;

std::optional<SettingsPermissions::Kind> SettingsPermissions::missingRequired() const {
  if (!m_granted.contains(Kind::screenRecording)) return Kind::screenRecording;
  return std::nullopt;
}

void SettingsPermissions::beginWatching() {
  ++m_watchers;
  refresh();
  if (!m_poll.isActive()) m_poll.start();
}

void SettingsPermissions::endWatching() {
  if (m_watchers <= 1) {
    m_watchers = 0;
    m_poll.stop();
    return;
  }
  --m_watchers;
}

PermissionHelpTopic SettingsPermissions::helpTopic(Kind kind) {
  switch (kind) {
  case Kind::screenRecording: return PermissionHelpTopic::screenRecording;
  case Kind::microphone: return PermissionHelpTopic::microphone;
  case Kind::camera: return PermissionHelpTopic::camera;
  }
  return PermissionHelpTopic::screenRecording;
}

void SettingsPermissions::refresh() {
  // A probe still running answers for this tick too; one more follows it.
  if (m_refreshRunning) {
    m_refreshAgain = true;
    return;
  }
  m_refreshRunning = true;
  runOnProbeThread<Grants>(
      this, [probe = m_probe] { return probe->grantedKinds(); },
      [this](Grants grants) {
        m_refreshRunning = false;
        apply(grants);
        if (std::exchange(m_refreshAgain, false)) refresh();
      });
}

void SettingsPermissions::apply(const Grants &grants) {
  if (grants == m_granted) return;
  m_granted = grants;
  Q_EMIT grantedChanged();
}

void SettingsPermissions::request(Kind kind) {
  runOnProbeThread<bool>(
      this, [probe = m_probe, kind] { return probe->request(kind); },
      [this, kind](bool held) {
        refresh();
        if (!held && m_openSettings) m_openSettings(helpTopic(kind));
      });
}
