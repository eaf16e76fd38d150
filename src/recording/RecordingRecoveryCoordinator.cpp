#include "RecordingRecoveryCoordinator.h"

#include "media/MovieProbe.h"
#include "platform/AtomicFile.h"
#include "recording/RecordingLog.h"
#include "recording/ScreenRecordingManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <thread>

namespace {

QString recoveryTr(const char *text) { return QCoreApplication::translate("RecordingRecoveryCoordinator", text); }

constexpr double kShortestRecoverableMovie = 0.1;

struct RecoveryCandidate {
  RecordingSession session;
  std::optional<MovieProbe> movie;
};

}  // namespace

namespace RecordingRecoveryCoordinator {

Services &services() {
  static Services installed{{}, [] { return ScreenRecordingManager::shared().activeSessionDirectoryURL(); }};
  return installed;
}

std::optional<QDateTime> dateFromFolderName(const QString &folderName) {
  static const QRegularExpression form(QStringLiteral("^Glimmora_(\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2})_"));
  const auto match = form.match(folderName);
  if (!match.hasMatch()) return std::nullopt;
  QDateTime local = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
  if (!local.isValid()) return std::nullopt;
  return local.toUTC();
}

std::optional<CaptureManifest> rebuiltManifest(const RecordingSession &session, const MovieProbe &movie) {
  if (!movie.displaySize || !movie.durationSeconds || !std::isfinite(*movie.durationSeconds) ||
      *movie.durationSeconds <= kShortestRecoverableMovie)
    return std::nullopt;
  CaptureManifest manifest;
  // The recording began when its folder was made, which its name tells.
  manifest.createdAt = dateFromFolderName(QFileInfo(session.path()).fileName()).value_or(QDateTime::currentDateTimeUtc());
  manifest.duration = *movie.durationSeconds;
  manifest.pixelWidth = movie.displaySize->width();
  manifest.pixelHeight = movie.displaySize->height();
  manifest.pixelScale = 1;
  // The tracks tell which audio was recorded: system audio in stereo, the microphone in mono.
  for (const MovieProbe::AudioTrack &track : movie.audioTracks) {
    if (track.channels >= 2) manifest.includesSystemAudio = true;
    if (track.channels == 1) manifest.includesMicrophone = true;
  }
  return manifest;
}

std::optional<RecordingAlert> recoveryAlert(int count) {
  if (count < 1) return std::nullopt;
  RecordingAlert alert;
  alert.style = RecordingAlert::Style::informational;
  alert.message = count == 1 ? recoveryTr("Recovered an interrupted recording")
                             : recoveryTr("Recovered %1 interrupted recordings").arg(count);
  alert.information = recoveryTr("The playable footage was preserved in History and can be reopened in Glimmora Studio.");
  alert.buttons = {recoveryTr("OK")};
  return alert;
}

void recoverInterruptedRecordings(std::function<void(int rebuilt)> done) {
  QObject *context = QCoreApplication::instance();
  QPointer<QObject> guard(context);
  std::thread([guard, done = std::move(done)]() mutable {
    QList<RecoveryCandidate> candidates;
    for (const RecordingSession &session : RecordingSessionStore::allSessions()) {
      if (CaptureManifest::read(session.filePath(RecordingSession::kManifest))) continue;
      candidates.append({session, MovieProbe::probe(session.filePath(RecordingSession::kScreenMovie))});
    }
    if (!guard) return;
    QMetaObject::invokeMethod(
        guard.data(),
        [candidates = std::move(candidates), done = std::move(done)] {
          int count = 0;
          const auto active = services().activeSessionDirectoryURL ? services().activeSessionDirectoryURL() : std::nullopt;
          for (const RecoveryCandidate &candidate : candidates) {
            if (active && QDir::cleanPath(active->toLocalFile()) == candidate.session.path()) continue;
            // A folder that gained its manifest meanwhile is whole.
            if (CaptureManifest::read(candidate.session.filePath(RecordingSession::kManifest))) continue;
            const auto manifest = candidate.movie ? rebuiltManifest(candidate.session, *candidate.movie) : std::nullopt;
            if (!manifest) continue;
            if (const auto bytes = manifest->encode()) {
              if (auto written = AtomicFile::write(candidate.session.filePath(RecordingSession::kManifest), *bytes); !written)
                logLine(lcRecording, QStringLiteral("Failed to save a recovered manifest: ") + written.errorMessage());
            }
            if (services().importRecordingSession) services().importRecordingSession(candidate.session);
            ++count;
          }
          if (const auto alert = recoveryAlert(count)) RecordingAlert::run(*alert);
          if (done) done(count);
        },
        Qt::QueuedConnection);
  }).detach();
}

}  // namespace RecordingRecoveryCoordinator
