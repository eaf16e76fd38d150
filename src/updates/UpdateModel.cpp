#include "UpdateModel.h"

#include <QCoreApplication>

namespace {
QString modelTr(const char *text) { return QCoreApplication::translate("UpdateModel", text); }
}  // namespace

UpdateModel::UpdateModel(QObject *parent) : QObject(parent) {}

template <typename T>
void UpdateModel::assign(T &field, const T &value) {
  if (field == value) return;
  field = value;
  Q_EMIT changed();
}

void UpdateModel::setStage(Stage stage) { assign(m_stage, stage); }
void UpdateModel::setCurrentVersion(const QString &version) { assign(m_currentVersion, version); }
void UpdateModel::setNewVersion(const QString &version) { assign(m_newVersion, version); }
void UpdateModel::setNotes(const QStringList &notes) { assign(m_notes, notes); }
void UpdateModel::setProgress(double progress) { assign(m_progress, progress); }
void UpdateModel::setSizeText(const std::optional<QString> &text) { assign(m_sizeText, text); }
void UpdateModel::setCanSkip(bool canSkip) { assign(m_canSkip, canSkip); }
void UpdateModel::setIsRecording(bool recording) { assign(m_isRecording, recording); }
void UpdateModel::setRelaunchHold(RelaunchHold hold) { assign(m_relaunchHold, hold); }
void UpdateModel::setWaitsForConsent(bool waits) { assign(m_waitsForConsent, waits); }
void UpdateModel::setMessage(const std::optional<Message> &message) { assign(m_message, message); }
void UpdateModel::setOpensPageOnly(bool pageOnly) { assign(m_opensPageOnly, pageOnly); }
void UpdateModel::setCanAutoInstall(bool can) { assign(m_canAutoInstall, can); }

void UpdateModel::setAutoInstall(bool on) {
  if (m_autoInstall == on) return;
  m_autoInstall = on;
  Q_EMIT changed();
  if (onAutoInstallChange) onAutoInstallChange(on);
}

QString UpdateModel::title() const {
  switch (m_stage) {
  case Stage::checking: return modelTr("Looking\u2026");
  case Stage::found: return modelTr("I found Glimmora %1.").arg(m_newVersion);
  case Stage::downloading: return modelTr("Downloading Glimmora %1.").arg(m_newVersion);
  case Stage::verifying: return modelTr("Checking the signature.");
  case Stage::ready: return modelTr("I downloaded and checked %1.").arg(m_newVersion);
  case Stage::installing: return modelTr("Installing %1.").arg(m_newVersion);
  case Stage::upToDate:
  case Stage::failed: return m_message ? m_message->title : QString();
  case Stage::skipped: return modelTr("I skipped %1.").arg(m_newVersion);
  case Stage::later: return modelTr("I'll remind you again tomorrow.");
  case Stage::done: return modelTr("I updated to %1.").arg(m_newVersion);
  }
  return {};
}

QString UpdateModel::detail() const {
  switch (m_stage) {
  case Stage::checking: return modelTr("I look for a new version on the Glimmora site.");
  case Stage::found:
    if (m_opensPageOnly)
      return modelTr("You're on %1. This copy can't install updates by itself: I open the new version's page, where "
                     "you can get it.")
          .arg(m_currentVersion);
    return modelTr("You're on %1. I download, check the signature and reopen the app by myself.").arg(m_currentVersion);
  case Stage::downloading:
    return m_sizeText ? modelTr("You can keep using the app. It's %1.").arg(*m_sizeText)
                      : modelTr("You can keep using the app.");
  case Stage::verifying: return modelTr("I only install what came from whoever made Glimmora.");
  case Stage::ready:
    switch (m_relaunchHold) {
    case RelaunchHold::recording: return modelTr("Finish the recording first. Then I reopen Glimmora.");
    case RelaunchHold::unsavedEditor: return modelTr("Save or close your edits first. Then I reopen Glimmora.");
    case RelaunchHold::exporting: return modelTr("Let the export finish first. Then I reopen Glimmora.");
    case RelaunchHold::none: break;
    }
    if (m_isRecording) return modelTr("Finish the recording first. Then I reopen Glimmora.");
    return m_waitsForConsent ? modelTr("I install it and reopen Glimmora when you say so. Nothing that is open gets lost.")
                             : modelTr("I reopen Glimmora in a few seconds. Nothing that is open gets lost.");
  case Stage::installing: return modelTr("I reopen Glimmora right after.");
  case Stage::upToDate:
  case Stage::failed: return m_message ? m_message->detail : QString();
  case Stage::skipped: return modelTr("I'll tell you when the next one is out.");
  case Stage::later: return {};
  case Stage::done: return modelTr("Everything is in place.");
  }
  return {};
}
