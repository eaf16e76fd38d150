// The card actions: save, copy, copy the text, copy a smaller JPEG, pin,
// Quick Look, open the editor and delete, with the saving and copying that
// the intake shares.
#include "CaptureShelf.h"

#include "platform/AppPaths.h"
#include "platform/HandedOverRun.h"
#include "platform/Trash.h"
#include "platform/FutureContinuation.h"
#include "shelf/ShelfLog.h"
#include "shelf/ShelfDialogs.h"
#include "shelf/ShelfHistory.h"
#include "shelf/ShelfImageFiles.h"
#include "shelf/ShelfNeighbours.h"
#include "shelf/ShelfRecordings.h"
#include "shelf/ShelfSettings.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

namespace {

QString shelfText(const char *text) { return QCoreApplication::translate("CaptureShelf", text); }

QString recordingSafeDetail() { return shelfText("Your recording is safe in its project."); }

}  // namespace

QImage CaptureShelf::thumbnail(const QUrl &url) const {
  return m_images.thumbnail(url, kThumbnailPixels);
}

ShelfItem CaptureShelf::makeCard(const QUrl &url, QImage thumbnail, PreviewMediaKind kind) const {
  ShelfItem card;
  card.id = QUuid::createUuid();
  card.url = url;
  card.thumbnail = std::move(thumbnail);
  card.kind = kind;
  return card;
}

QString CaptureShelf::folderName(const QUrl &savedURL) const {
  return QFileInfo(savedURL.toLocalFile()).absoluteDir().dirName();
}

std::optional<QUrl> CaptureShelf::saveToDefaultLocation(const QUrl &url) {
  const Result<QUrl> saved = m_images.saveImageToDefaultLocation(url);
  if (!saved) {
    logPlain(lcShelf, QStringLiteral("Failed to auto save: ") + saved.errorMessage());
    return std::nullopt;
  }
  return saved.value();
}

bool CaptureShelf::copyImageToClipboard(const QUrl &url) {
  const Result<void> copied = m_images.copyImageToClipboard(url);
  if (!copied) logPlain(lcShelf, QStringLiteral("Failed to copy screenshot: ") + copied.errorMessage());
  return copied.ok();
}

void CaptureShelf::save(const QUuid &id, bool choosingLocation) {
  if (indexOf(id) < 0) return;
  engage(id);
  if (!choosingLocation && m_settings.saveButtonUsesConfiguredFolder()) saveToExportFolder(id);
  else saveWithPanel(id);
}

void CaptureShelf::saveToExportFolder(const QUuid &id) {
  const auto card = item(id);
  if (!card) return;
  if (card->savedURL) {
    finish(id, ShelfFlash::saved(folderName(*card->savedURL)));
    return;
  }
  if (card->kind == PreviewMediaKind::video) {
    QPointer<CaptureShelf> self(this);
    saveVideoToDefaultLocation(card->url, id, [self, id](std::optional<QUrl> saved) {
      if (!self || !saved) return;
      self->update(id, [&](ShelfItem &item) {
        item.savedURL = saved;
        item.savedCopyIsOwn = true;
      });
      self->finish(id, ShelfFlash::saved(self->folderName(*saved)));
    });
    return;
  }
  // Decoding and encoding a large capture would hold the shelf: on a worker. A press while
  // it runs writes no second copy; a card dismissed meanwhile drops the result.
  if (m_exportSaves.contains(id)) return;
  const quint64 request = ++m_exportSaveRequests;
  m_exportSaves.insert(id, request);
  QFuture<Result<QUrl>> saving = m_work->run(
      [images = &m_images, source = card->url] { return images->saveImageToDefaultLocation(source); });
  FutureContinuation::whenReady(saving, this, [this, id, request](const Result<QUrl> &saved) {
    const bool current = m_exportSaves.value(id) == request;
    if (current) m_exportSaves.remove(id);
    if (!saved) {
      presentSaveFailure(saved.error(), id);
      return;
    }
    if (!current || indexOf(id) < 0) return;
    update(id, [&](ShelfItem &item) {
      item.savedURL = saved.value();
      item.savedCopyIsOwn = true;
    });
    finish(id, ShelfFlash::saved(folderName(saved.value())));
  });
}

void CaptureShelf::saveWithPanel(const QUuid &id) {
  const auto card = item(id);
  if (!card) return;
  const bool isVideo = card->kind == PreviewMediaKind::video;
  const QString stem = QFileInfo(card->url.toLocalFile()).completeBaseName();
  SavePanelRequest request;
  if (isVideo) {
    request.title = shelfText("Save Recording");
    request.suggestedFileName = stem + QStringLiteral(".mov");
    request.nameFilters = {shelfText("QuickTime movie (*.mov)"), shelfText("MPEG-4 movie (*.mp4)")};
  } else {
    const auto [extension, filter] = m_settings.exportFormatFile();
    request.title = shelfText("Save Screenshot");
    request.suggestedFileName = stem + QLatin1Char('.') + extension;
    request.nameFilters = {filter};
  }
  const QUrl source = card->url;
  QPointer<CaptureShelf> self(this);
  m_dialogs.chooseSaveLocation(request, [self, id, source, isVideo](std::optional<QUrl> chosen) {
    if (!self || !chosen) return;
    const auto succeeded = [self, id, destination = *chosen] {
      if (!self) return;
      self->update(id, [&](ShelfItem &item) {
        item.savedURL = destination;
        item.savedCopyIsOwn = false;
      });
      self->finish(id, ShelfFlash::saved(self->folderName(destination)));
    };
    const auto failed = [self](const Failure &error) {
      if (self) self->m_dialogs.presentFailure(shelfText("The capture could not be saved"), error, std::nullopt);
    };
    if (!isVideo) {
      const Result<void> saved = self->m_images.saveImage(source, *chosen);
      if (saved) succeeded();
      else failed(saved.error());
      return;
    }
    self->prepareDeliverable(source, id, [self, destination = *chosen, succeeded, failed](Result<QUrl> movie) {
      if (!self) return;
      if (!movie) {
        failed(movie.error());
        return;
      }
      QFuture<Result<void>> saving = self->m_work->run([recordings = &self->m_recordings, movie = movie.value(), destination] {
        return recordings->saveMovie(movie, destination);
      });
      FutureContinuation::whenReady(saving, self.data(), [succeeded, failed](Result<void> saved) {
        if (saved) succeeded();
        else failed(saved.error());
      });
    });
  });
}

void CaptureShelf::presentSaveFailure(const Failure &error, const QUuid &id) {
  QPointer<CaptureShelf> self(this);
  m_dialogs.presentSaveFailure(error, [self, id](SaveFailureChoice choice) {
    if (!self) return;
    switch (choice) {
    case SaveFailureChoice::chooseAnotherLocation:
      self->save(id, true);
      break;
    case SaveFailureChoice::retry:
      self->save(id, false);
      break;
    case SaveFailureChoice::cancel:
      break;
    }
  });
}

void CaptureShelf::copy(const QUuid &id) {
  const auto card = item(id);
  if (!card) return;
  if (card->kind == PreviewMediaKind::video) {
    QPointer<CaptureShelf> self(this);
    copyVideoToClipboard(card->url, id, [self, id](bool copied) {
      if (self && copied) self->finish(id, ShelfFlash::copied());
    });
    return;
  }
  if (copyImageToClipboard(card->url)) finish(id, ShelfFlash::copied());
}

void CaptureShelf::copyText(const QUuid &id) {
  const auto card = item(id);
  if (!card || card->kind != PreviewMediaKind::image) return;
  FutureContinuation::whenReady(m_images.recognizeText(card->url), this, [this, id](const QString &text) {
    if (text.trimmed().isEmpty()) return;
    QGuiApplication::clipboard()->setText(text);
    finish(id, ShelfFlash::copiedText());
  });
}

void CaptureShelf::compress(const QUuid &id) {
  const auto card = item(id);
  if (!card || card->kind != PreviewMediaKind::image || card->activity) return;
  engage(id);
  closeQuickLook();
  update(id, [](ShelfItem &item) { item.activity = ShelfActivity::compressing; });
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  m_compressionTasks.insert(id, cancelled);
  QFuture<Result<CompressedCopy>> compressing =
      m_work->run([images = &m_images, source = card->url] {
        return images->compressToTemporaryJPEG(source, kCompressionQuality);
      });
  FutureContinuation::whenReady(compressing, this, [this, id, cancelled](const Result<CompressedCopy> &result) {
    if (cancelled->load()) {
      // The card went while the copy was made: nobody will see it.
      if (result) QFile::remove(result->outputURL.toLocalFile());
      return;
    }
    m_compressionTasks.remove(id);
    if (result) {
      m_compressedCopies.insert(result->outputURL.toLocalFile());
      insertCompressed(result.value(), id);
    } else {
      logPlain(lcShelf, QStringLiteral("Failed to compress screenshot: ") + result.errorMessage());
    }
    update(id, [](ShelfItem &item) { item.activity.reset(); });
  });
}

void CaptureShelf::insertCompressed(const CompressedCopy &copy, const QUuid &besideID) {
  QImage picture = thumbnail(copy.outputURL);
  if (picture.isNull()) return;
  const ShelfItem card = makeCard(copy.outputURL, std::move(picture), PreviewMediaKind::image);
  const qsizetype index = indexOf(besideID);
  insert(card, index < 0 ? 0 : index);
  if (copyImageToClipboard(copy.outputURL)) flash(ShelfFlash::compressed(copy.summary), card.id);
}

void CaptureShelf::pin(const QUuid &id) {
  const auto card = item(id);
  if (!card || card->kind != PreviewMediaKind::image) return;
  closeQuickLook();
  m_neighbours.pin(card->url);
  finish(id, ShelfFlash::pinned());
}

void CaptureShelf::quickLook(const QUuid &id) {
  const auto card = item(id);
  if (!card) return;
  engage(id);
  m_neighbours.showQuickLook(card->url);
}

void CaptureShelf::openEditor(const QUuid &id) {
  const auto card = item(id);
  if (!card) return;
  engage(id);
  closeQuickLook();
  if (card->kind == PreviewMediaKind::video) m_neighbours.openVideoEditor(card->url);
  else m_neighbours.openAnnotation(card->url);
}

bool CaptureShelf::isDeleteBlocked(const QUuid &id) const {
  const auto card = item(id);
  return card && m_history.isEditing(card->url);
}

void CaptureShelf::deleteCapture(const QUuid &id) {
  const auto card = item(id);
  if (!card || isDeleteBlocked(id)) return;
  const auto record = m_history.historyFiles(card->url);
  if (record) {
    bool capturesGone = true;
    for (qsizetype i = 0; i < record->files.size(); ++i) {
      const QString path = record->files[i].toLocalFile();
      if (!QFileInfo::exists(path)) continue;
      const Result<QString> trashed = Trash::moveToTrash(path);
      if (trashed) continue;
      logPlain(lcShelf, QStringLiteral("Failed to delete capture: ") + trashed.errorMessage());
      if (i == 0) capturesGone = false;
    }
    // A record whose file stayed keeps standing for it.
    if (capturesGone) m_history.forgetHistoryRecord(record->id);
  } else {
    trashFile(card->url);
  }
  // A copy the user keeps elsewhere is theirs: only a copy in the export folder goes.
  if (card->savedURL && *card->savedURL != card->url) {
    const QString exportFolder = m_settings.exportDirectory();
    if (!exportFolder.isEmpty() && AppPaths::isInside(card->savedURL->toLocalFile(), exportFolder))
      trashFile(*card->savedURL);
  }
  dismiss(id);
}

void CaptureShelf::trashFile(const QUrl &url) {
  const QString path = url.toLocalFile();
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  // Copies made for sharing live in the private temporary folder and are simply removed.
  const QString temporary = AppPaths::temporaryDirectory();
  if (!temporary.isEmpty() && AppPaths::isInside(path, temporary)) {
    QFile file(path);
    if (!file.remove()) logPlain(lcShelf, QStringLiteral("Failed to delete capture: ") + file.errorString());
    m_compressedCopies.remove(path);
    return;
  }
  const Result<QString> trashed = Trash::moveToTrash(path);
  if (!trashed) logPlain(lcShelf, QStringLiteral("Failed to delete capture: ") + trashed.errorMessage());
}

void CaptureShelf::prepareDeliverable(const QUrl &url, const std::optional<QUuid> &itemID,
                                      std::function<void(Result<QUrl>)> done) {
  const bool rendering = itemID && m_recordings.recordingNeedsRender(url);
  if (rendering) {
    engage(*itemID);
    update(*itemID, [](ShelfItem &item) { item.activity = ShelfActivity::preparing; });
  }
  QFuture<Result<QUrl>> movie = m_recordings.resolveRecording(url);
  FutureContinuation::whenReady(movie, this, [this, rendering, itemID, done = std::move(done)](Result<QUrl> resolved) {
    if (rendering) update(*itemID, [](ShelfItem &item) { item.activity.reset(); });
    done(std::move(resolved));
  });
}

std::optional<QUrl> CaptureShelf::dragURL(const QUuid &id) {
  const qsizetype index = indexOf(id);
  if (index < 0) return std::nullopt;
  const ShelfItem item = m_items[index];
  if (item.kind != PreviewMediaKind::video) return item.url;
  if (item.activity == ShelfActivity::preparing) return std::nullopt;
  if (m_recordings.recordingNeedsRender(item.url)) {
    prepareDeliverable(item.url, id, [](Result<QUrl>) {});
    return std::nullopt;
  }
  QFuture<Result<QUrl>> movie = m_recordings.resolveRecording(item.url);
  // Without a render the answer is at hand.
  if (movie.isFinished() && movie.resultCount() > 0 && movie.result()) return movie.result().value();
  return std::nullopt;
}

void CaptureShelf::copyVideoToClipboard(const QUrl &url, const std::optional<QUuid> &itemID,
                                        std::function<void(bool)> done) {
  QPointer<CaptureShelf> self(this);
  prepareDeliverable(url, itemID, [self, done = std::move(done)](Result<QUrl> movie) {
    if (!self) return;
    Result<void> copied = movie ? self->m_recordings.copyMovieToClipboard(movie.value()) : Result<void>(movie.error());
    if (!copied)
      self->m_dialogs.presentFailure(shelfText("The recording could not be copied"), copied.error(), recordingSafeDetail());
    done(copied.ok());
  });
}

void CaptureShelf::saveVideoToDefaultLocation(const QUrl &url, const std::optional<QUuid> &itemID,
                                              std::function<void(std::optional<QUrl>)> done) {
  QPointer<CaptureShelf> self(this);
  prepareDeliverable(url, itemID, [self, done = std::move(done)](Result<QUrl> movie) {
    if (!self) return;
    const auto failed = [self, done](const Failure &error) {
      if (self)
        self->m_dialogs.presentFailure(shelfText("The recording could not be saved"), error, recordingSafeDetail());
      done(std::nullopt);
    };
    if (!movie) {
      failed(movie.error());
      return;
    }
    QFuture<Result<QUrl>> saving = self->m_recordings.saveMovieToDefaultLocation(movie.value(), *self->m_work);
    FutureContinuation::whenReady(saving, self.data(), [done, failed](Result<QUrl> saved) {
      if (saved) done(saved.value());
      else failed(saved.error());
    });
  });
}
