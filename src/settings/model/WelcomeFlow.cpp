#include "WelcomeFlow.h"

#include "settings/model/PermissionProbe.h"


WelcomeFlow::WelcomeFlow(int initialStep, SettingsPermissions &permissions, std::shared_ptr<PermissionProbe> probe,
                         std::function<void(PermissionHelpTopic)> openSettings, QObject *parent)
    : QObject(parent), m_step(initialStep), m_permissions(permissions), m_probe(std::move(probe)),
      m_openSettings(std::move(openSettings)) {
  m_inputPoll.setInterval(SettingsPermissions::kPollIntervalMs);
  connect(&m_inputPoll, &QTimer::timeout, this, &WelcomeFlow::checkInputMonitoring);
  connect(&m_permissions, &SettingsPermissions::grantedChanged, this, &WelcomeFlow::stateChanged);
}

WelcomeFlow::~WelcomeFlow() {
  if (m_watching) m_permissions.endWatching();
}

bool WelcomeFlow::screenAllowed() const { return m_permissions.isGranted(SettingsPermissions::Kind::screenRecording); }

bool WelcomeFlow::isReachable(int step) const {
  if (step == 0 || step == 1) return true;
  return step < kStepCount && step > 1 && screenAllowed();
}

WelcomeFlow::Trailing WelcomeFlow::trailing() const {
  if (isWaitingForScreen()) return Trailing::waiting;
  if (m_step == 0) return Trailing::start;
  if (m_step == 1 || m_step == 2) return Trailing::continueOn;
  return Trailing::openLibrary;
}

void WelcomeFlow::setStep(int step) {
  if (step == m_step) return;
  m_step = step;
  Q_EMIT stepChanged(step);
  Q_EMIT stateChanged();
}

void WelcomeFlow::forward() {
  if (m_step < kStepCount - 1) setStep(m_step + 1);
}

void WelcomeFlow::back() {
  if (m_step >= 1) setStep(m_step - 1);
}

bool WelcomeFlow::jumpTo(int step) {
  if (!isReachable(step)) return false;
  setStep(step);
  return true;
}

void WelcomeFlow::pressReturn() {
  switch (trailing()) {
  case Trailing::waiting: return;
  case Trailing::start:
  case Trailing::continueOn: forward(); return;
  case Trailing::openLibrary: Q_EMIT openLibraryRequested(); return;
  }
}

void WelcomeFlow::requestInputMonitoring() {
  runOnProbeThread<bool>(
      this, [probe = m_probe] { return probe->inputMonitoringGranted(); },
      [this](bool held) {
        if (!held && m_openSettings) m_openSettings(PermissionHelpTopic::inputMonitoring);
      });
}

void WelcomeFlow::beginWatching() {
  if (m_watching) return;
  m_watching = true;
  m_permissions.beginWatching();
  checkInputMonitoring();
  m_inputPoll.start();
}

void WelcomeFlow::endWatching() {
  if (!m_watching) return;
  m_watching = false;
  m_permissions.endWatching();
  m_inputPoll.stop();
}

void WelcomeFlow::checkInputMonitoring() {
  runOnProbeThread<bool>(
      this, [probe = m_probe] { return probe->inputMonitoringGranted(); },
      [this](bool held) {
        if (held == m_inputMonitoringGranted) return;
        m_inputMonitoringGranted = held;
        Q_EMIT stateChanged();
      });
}
