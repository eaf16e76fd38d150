// Replacement narration and the audio-only export.
#include "RecordingStudioModel.h"

#include "desktop/GlimmoraPreferences.h"
#include "platform/AtomicFile.h"
#include "platform/FutureContinuation.h"
#include "studio/export/DockExportProgressCoordinator.h"
#include "studio/export/RecordingExportNotifier.h"
#include "studio/export/VideoFileActions.h"
#include "studio/model/StudioFutureResults.h"
#include "studio/model/StudioModelLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cmath>

namespace {

const QString kNarrationBaseName = QStringLiteral("audio-replacement");

Failure soundCancelled() { return RecordingAudioExporter::failure(RecordingAudioExporter::ExportError::cancelled); }

}  // namespace

void RecordingStudioModel::setReplacementAudio(const std::optional<RecordingReplacementAudio> &audio) {
  assignAlways(m_replacementAudio, audio, &RecordingStudioModel::replacementAudioChanged);
}

void RecordingStudioModel::setReplacementAudioError(const std::optional<QString> &message) {
  assign(m_replacementAudioError, message, &RecordingStudioModel::replacementAudioErrorChanged);
}

std::optional<double> RecordingStudioModel::replacementAudioDrift() const {
  if (!m_replacementAudio) return std::nullopt;
  const double drift = m_replacementAudio->duration - m_duration;
  if (!(std::abs(drift) > 0.25)) return std::nullopt;
  return drift;
}

void RecordingStudioModel::removeStoredReplacementAudio() {
  if (!m_session) return;
  const QDir folder(m_session->path());
  for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (name.startsWith(kNarrationBaseName + QLatin1Char('.'))) QFile::remove(folder.filePath(name));
}

void RecordingStudioModel::replaceAudio(const QUrl &file) {
  if (!m_isLoaded) return;
  pause();
  m_replacementAudioTask.cancel();
  setReplacementAudioError(std::nullopt);
  const QString chosen = file.toLocalFile();
  const QString displayName = QFileInfo(chosen).fileName();
  QUrl stored = file;
  if (m_session) {
    const QString suffix = QFileInfo(chosen).suffix();
    const QString name = kNarrationBaseName + QLatin1Char('.') + (suffix.isEmpty() ? QStringLiteral("m4a") : suffix);
    const QString destination = m_session->filePath(name);
    if (QFileInfo(chosen).absoluteFilePath() == QFileInfo(destination).absoluteFilePath()) {
      // The stored narration chosen again: it is already in place.
      if (m_replacementAudio && QFileInfo(m_replacementAudio->url.toLocalFile()).absoluteFilePath() ==
                                    QFileInfo(destination).absoluteFilePath())
        return;
    } else {
      // Copied beside its final name, checked, renamed over it; only then do the others go.
      // Hidden, and with the chosen file's extension, so that it is read as what it is.
      const QString partial = m_session->filePath(QStringLiteral(".") + kNarrationBaseName + QStringLiteral("-incoming.") +
                                                  (suffix.isEmpty() ? QStringLiteral("m4a") : suffix));
      QFile::remove(partial);
      QFile source(chosen);
      if (!source.copy(partial)) {
        QFile::remove(partial);
        setReplacementAudioError(QCoreApplication::translate("Studio", "Could not import that file: ") + source.errorString());
        return;
      }
      const QString checking = partial;
      const QUrl finalURL = QUrl::fromLocalFile(destination);
      const StudioTask task = StudioTask::make();
      m_replacementAudioTask = task;
      FutureContinuation::whenReady(
          m_services.replacementAudio.load(QUrl::fromLocalFile(checking), displayName), this,
          [this, task, checking, destination, finalURL, displayName](const std::optional<RecordingReplacementAudio> &audio) {
            if (task.isCancelled() || m_isTornDown) {
              QFile::remove(checking);
              return;
            }
            if (!audio) {
              QFile::remove(checking);
              setReplacementAudioError(QCoreApplication::translate("Studio", "That file has no audio track."));
              return;
            }
            if (!AtomicFile::commit(checking, destination)) {
              setReplacementAudioError(QCoreApplication::translate("Studio", "Could not import that file: ") +
                                       QCoreApplication::translate("Studio", "The narration could not be stored in the project."));
              return;
            }
            // The new narration is in place: older ones (other extensions) go now.
            const QDir folder(QFileInfo(destination).absolutePath());
            for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
              if (name.startsWith(kNarrationBaseName + QLatin1Char('.')) && folder.filePath(name) != destination)
                QFile::remove(folder.filePath(name));
            RecordingReplacementAudio adopted = *audio;
            adopted.url = finalURL;
            adopted.displayName = displayName;
            setReplacementAudio(adopted);
            applyReplacementAudioToPlayback();
          });
      return;
    }
    stored = QUrl::fromLocalFile(destination);
  }
  const StudioTask task = StudioTask::make();
  m_replacementAudioTask = task;
  FutureContinuation::whenReady(m_services.replacementAudio.load(stored, displayName), this,
                                [this, task](const std::optional<RecordingReplacementAudio> &audio) {
                                  if (task.isCancelled() || m_isTornDown) return;
                                  if (!audio) {
                                    setReplacementAudioError(QCoreApplication::translate("Studio", "That file has no audio track."));
                                    clearReplacementAudio();
                                    return;
                                  }
                                  setReplacementAudio(audio);
                                  applyReplacementAudioToPlayback();
                                });
}

void RecordingStudioModel::clearReplacementAudio() {
  if (!m_replacementAudio) return;
  setReplacementAudio(std::nullopt);
  applyReplacementAudioToPlayback();
}

void RecordingStudioModel::applyReplacementAudioToPlayback() {
  rebuildScreenPlayerItem(PlayerFailure::shown);
  scheduleProjectSave();
}

void RecordingStudioModel::removeReplacementAudio() {
  if (!m_replacementAudio) return;
  m_replacementAudioTask.cancel();
  m_replacementAudioTask = {};
  pause();
  removeStoredReplacementAudio();
  setReplacementAudioError(std::nullopt);
  clearReplacementAudio();
}

void RecordingStudioModel::setAudioExportFormat(RecordingAudioFormat format) {
  assign(m_audioExportFormat, format, &RecordingStudioModel::audioExportFormatChanged);
  scheduleProjectSave();
}

void RecordingStudioModel::setAudioExportState(const RecordingStudioExportState &state) {
  assign(m_audioExportState, state, &RecordingStudioModel::audioExportStateChanged);
}

QString RecordingStudioModel::audioExportSuggestedFileName() const {
  const QString base = m_session ? QFileInfo(m_session->path()).completeBaseName()
                                 : QFileInfo(screenURL().toLocalFile()).completeBaseName();
  return base + QLatin1Char('.') + enumName(m_audioExportFormat);
}

void RecordingStudioModel::exportAudio() {
  if (m_audioExportState.isExporting() || !m_isLoaded || (!m_hasRecordedAudio && !m_replacementAudio)) return;
  pause();
  setAudioExportState(RecordingStudioExportState::exporting(0));
  RecordingAudioExporter::Configuration configuration;
  configuration.screenURL = screenURL();
  configuration.clipTimeline = m_clipTimeline;
  if (m_replacementAudio) configuration.replacementURL = m_replacementAudio->url;
  configuration.format = m_audioExportFormat;
  configuration.volume = m_audioVolume;
  const QString name = audioExportSuggestedFileName();
  // The run outlives the model when the window closes: it keeps what it needs of the services.
  const RecordingStudioServices services = m_services;
  const QUuid job = services.dockProgress.beginTask();
  auto cancel = std::make_shared<RecordingAudioExporter::CancelFlag>();
  const StudioTask task = StudioTask::make([cancel] { cancel->cancel(); });
  m_audioExportTask = task;
  QPointer<RecordingStudioModel> self(this);
  auto progress = [self, services, job](double value) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, services, job, value] {
          services.dockProgress.update(job, value);
          if (self && self->m_audioExportState.isExporting())
            self->setAudioExportState(RecordingStudioExportState::exporting(value));
        },
        Qt::QueuedConnection);
  };
  // The application, not the model, hears the run: it outlives a closed window.
  FutureContinuation::whenReady(
      orCancellation(services.audioExporter.exportAudio(configuration, progress, cancel), soundCancelled()),
      QCoreApplication::instance(), [self, services, job, name, task](const Result<QUrl> &rendered) {
    if (!rendered || task.isCancelled() || !self) {
      // A render finished just as it was cancelled is not kept either.
      if (rendered) QFile::remove(rendered->toLocalFile());
      services.dockProgress.endTask(job);
      if (!self) return;
      if (task.isCancelled() || RecordingAudioExporter::isCancellation(rendered.error()))
        self->setAudioExportState(self->m_audioExportState.isExporting() ? RecordingStudioExportState::idle()
                                                                        : self->m_audioExportState);
      else
        self->setAudioExportState(RecordingStudioExportState::failed(rendered.errorMessage()));
      return;
    }
    const QUrl temporary = *rendered;
    const bool reveals = GlimmoraPreferences::revealExportInFinder(services.defaults);
    FutureContinuation::whenReady(
        orCancellation(services.videoFiles.saveToDefaultLocation(temporary, name), soundCancelled()),
        QCoreApplication::instance(), [self, services, job, temporary, reveals](const Result<QUrl> &saved) {
      // Saved or not, the render leaves the temporary folder.
      QFile::remove(temporary.toLocalFile());
      services.dockProgress.endTask(job);
      if (!saved) {
        if (self) self->setAudioExportState(RecordingStudioExportState::failed(saved.errorMessage()));
        return;
      }
      services.notifier.notifySuccess(*saved);
      if (reveals) services.notifier.reveal(saved->toLocalFile());
      if (self) self->setAudioExportState(RecordingStudioExportState::finished(*saved));
    });
  });
}

void RecordingStudioModel::cancelAudioExport() {
  m_audioExportTask.cancel();
  m_audioExportTask = {};
  if (m_audioExportState.isExporting()) setAudioExportState(RecordingStudioExportState::idle());
}
