#include "RecordingRecoveryCoordinator.h"

#include "media/MovieFragments.h"
#include "media/MovieProbe.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFileReader.h"
#include "platform/FutureContinuation.h"
#include "recording/PointerCaptureFile.h"
#include "recording/RecordingInputJournal.h"
#include "recording/RecordingLog.h"
#include "recording/ScreenRecordingManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString recoveryTr(const char *text) { return QCoreApplication::translate("RecordingRecoveryCoordinator", text); }

constexpr double kShortestRecoverableMovie = 0.1;

// What a recording writes into its folder; anything else is the user's work.
bool holdsOnlyRecordedFiles(const RecordingSession &session) {
  static const QStringList recorded{RecordingSession::kScreenMovie, RecordingSession::kCameraMovie,
                                    RecordingSession::kInputCapture, RecordingSession::kInputJournal,
                                    RecordingSession::kFinishReserve, RecordingSession::kManifest};
  const QStringList entries =
      QDir(session.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  return std::all_of(entries.cbegin(), entries.cend(), [](const QString &name) { return recorded.contains(name); });
}

// "input.json" of an interrupted recording, from what its journal kept. A
// readable one stays; one that cannot be read is kept aside first. The journal
// goes once it has served.
void rebuildInputCapture(const RecordingSession &session, double duration) {
  const QString inputPath = session.filePath(RecordingSession::kInputCapture);
  const QString journalPath = session.filePath(RecordingSession::kInputJournal);
  if (!PointerCaptureFile::read(inputPath)) {
    const auto input = RecordingInputJournal::read(journalPath, duration);
    if (!input) return;
    if ((QFileInfo::exists(inputPath) || QFileInfo(inputPath).isSymLink()) &&
        BoundedFileReader::keepAside(inputPath).isEmpty())
      return;
    const auto bytes = input->encode();
    const auto written = bytes ? AtomicFile::write(inputPath, *bytes) : Result<void>(bytes.error());
    if (!written) {
      logLine(lcRecording, QStringLiteral("Failed to save a recovered input timeline: ") + written.errorMessage());
      return;
    }
  }
  QFile::remove(journalPath);
}

}  // namespace

namespace RecordingRecoveryCoordinator {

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

namespace {

enum class RecoveryOutcome { rebuilt, swept, passedOver };

RecoveryOutcome recoverFolder(const RecordingSession &session) {
  const QString manifestPath = session.filePath(RecordingSession::kManifest);
  // A folder that gained its manifest meanwhile is whole.
  if (CaptureManifest::read(manifestPath)) return RecoveryOutcome::passedOver;
  QFile::remove(session.filePath(RecordingSession::kFinishReserve));
  const QString moviePath = session.filePath(RecordingSession::kScreenMovie);
  // A fragment the crash cut short plays nowhere: it goes, and the rest plays to its end.
  const auto fragments = MovieFragments::trimPartialTail(moviePath);
  if (!fragments) logLine(lcRecording, fragments.errorMessage());
  const auto movie = MovieProbe::probe(moviePath);
  const auto manifest = movie ? rebuiltManifest(session, *movie) : std::nullopt;
  if (!manifest) {
    // A movie of ours that never got footage (the recording ended in its
    // first seconds, maybe between the two writes of its header) is a failed
    // recording: its folder goes, as one does at a finish.
    const bool oursWithoutFootage =
        fragments && (fragments->hasHeader || fragments->headerCutShort || fragments->fileBytes == 0);
    if (oursWithoutFootage && holdsOnlyRecordedFiles(session)) {
      logLine(lcRecording, QStringLiteral("Removed an interrupted recording without footage: ") + session.path());
      RecordingSessionStore::deleteSession(session);
      return RecoveryOutcome::swept;
    }
    return RecoveryOutcome::passedOver;
  }
  // What cannot be read is kept, never overwritten: it may hold what the rebuilt manifest cannot know.
  if (QFileInfo::exists(manifestPath) || QFileInfo(manifestPath).isSymLink()) {
    const QString kept = BoundedFileReader::keepAside(manifestPath);
    if (kept.isEmpty()) {
      logLine(lcRecording, QStringLiteral("An unreadable manifest could not be kept aside; not rebuilt: ") + manifestPath);
      return RecoveryOutcome::passedOver;
    }
    logLine(lcRecording, QStringLiteral("Kept an unreadable manifest as ") + kept);
  }
  if (const auto bytes = manifest->encode()) {
    if (auto written = AtomicFile::write(manifestPath, *bytes); !written)
      logLine(lcRecording, QStringLiteral("Failed to save a recovered manifest: ") + written.errorMessage());
  }
  rebuildInputCapture(session, manifest->duration);
  return RecoveryOutcome::rebuilt;
}

}  // namespace

void recoverInterruptedRecordings(QThreadPool &pool, Host &host, RecordingAlerts &alerts,
                                  std::function<void(int rebuilt)> done) {
  QObject *app = QCoreApplication::instance();
  if (!app) return;
  // Looking is read-only; changes wait until the folder of a recording running now is known.
  QFuture<QList<RecordingSession>> looking = QtConcurrent::run(&pool, [] {
    QList<RecordingSession> interrupted;
    for (const RecordingSession &session : RecordingSessionStore::allSessions())
      if (!CaptureManifest::read(session.filePath(RecordingSession::kManifest))) interrupted.append(session);
    return interrupted;
  });
  FutureContinuation::whenReady(looking, app, [app, pool = &pool, host = &host, alerts = &alerts,
                                               done = std::move(done)](QList<RecordingSession> interrupted) mutable {
    const auto active = host->activeSessionDirectoryURL();
    interrupted.removeIf([&](const RecordingSession &session) {
      return active && QDir::cleanPath(active->toLocalFile()) == session.path();
    });
    QFuture<QList<RecordingSession>> rebuilding = QtConcurrent::run(pool, [interrupted = std::move(interrupted)] {
      QList<RecordingSession> rebuilt;
      for (const RecordingSession &session : interrupted)
        if (recoverFolder(session) == RecoveryOutcome::rebuilt) rebuilt.append(session);
      return rebuilt;
    });
    auto finish = [host, alerts, done = std::move(done)](const QList<RecordingSession> &rebuilt) {
      for (const RecordingSession &session : rebuilt) host->importRecordingSession(session);
      if (const auto alert = recoveryAlert(int(rebuilt.size()))) alerts->run(*alert, {});
      if (done) done(int(rebuilt.size()));
    };
    FutureContinuation::whenReady(rebuilding, app, std::move(finish));
  });
}

}  // namespace RecordingRecoveryCoordinator
