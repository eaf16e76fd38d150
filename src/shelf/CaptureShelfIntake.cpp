// New captures and recordings onto the shelf with their after-capture
// actions, captures shown again, saved annotations, and recordings taken off.
#include "CaptureShelf.h"

#include "desktop/GlimmoraPreferences.h"
#include "platform/HandedOverRun.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingSession.h"
#include "platform/FutureContinuation.h"
#include "shelf/ShelfLog.h"
#include "shelf/ShelfImageFiles.h"
#include "shelf/ShelfNeighbours.h"
#include "shelf/ShelfRecordings.h"
#include "shelf/ShelfSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString &kAutoSaveScreenshots = GlimmoraPreferenceKeys::kAutoSaveScreenshots;
const QString kAutoCopyScreenshots = QStringLiteral("autoCopyScreenshotsToClipboard");

QString standardizedPath(const QUrl &url) {
  const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
  return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

bool CaptureShelf::isEnabled(AfterCaptureAction action, AfterCaptureType type) const {
  return m_settings.isAfterCaptureEnabled(action, type);
}

void CaptureShelf::add(const QUrl &url) {
  addDecoded(url, isEnabled(AfterCaptureAction::showOverlay, AfterCaptureType::screenshot) ? thumbnail(url) : QImage());
}

void CaptureShelf::addInBackground(const QUrl &url, std::function<void()> added) {
  const bool wantsCard = isEnabled(AfterCaptureAction::showOverlay, AfterCaptureType::screenshot);
  // The capture has its answer already; its card yields to the windows.
  QFuture<QImage> picture = m_work->run([images = &m_images, url, wantsCard] {
    return wantsCard ? images->thumbnail(url, kThumbnailPixels) : QImage();
  });
  FutureContinuation::whenReady(picture, this, [this, url, added = std::move(added)](QImage decoded) {
    addDecoded(url, std::move(decoded));
    if (added) added();
  });
}

void CaptureShelf::addDecoded(const QUrl &url, QImage picture) {
  std::optional<QUrl> saved;
  if (isEnabled(AfterCaptureAction::save, AfterCaptureType::screenshot)) saved = saveToDefaultLocation(url);
  if (picture.isNull()) {
    runAfterCaptureActions(AfterCaptureType::screenshot, url, std::nullopt);
    return;
  }
  ShelfItem card = makeCard(url, std::move(picture), PreviewMediaKind::image);
  card.savedURL = saved;
  card.savedCopyIsOwn = saved.has_value();
  const QUuid id = card.id;
  insert(std::move(card), 0);
  runAfterCaptureActions(AfterCaptureType::screenshot, url, id);
  scheduleAutoClose(id, std::nullopt);
}

void CaptureShelf::addVideo(const QUrl &url) {
  const bool saves = isEnabled(AfterCaptureAction::save, AfterCaptureType::recording);
  if (!isEnabled(AfterCaptureAction::showOverlay, AfterCaptureType::recording)) {
    if (saves) saveVideoToDefaultLocation(url, std::nullopt, [](std::optional<QUrl>) {});
    runAfterCaptureActions(AfterCaptureType::recording, url, std::nullopt);
    return;
  }
  const ShelfItem card = makeCard(url, m_recordings.videoPlaceholder(), PreviewMediaKind::video);
  const QUuid id = card.id;
  insert(card, 0);
  loadVideoThumbnail(id, url);
  runAfterCaptureActions(AfterCaptureType::recording, url, id);
  scheduleAutoClose(id, std::nullopt);
  if (saves) {
    QPointer<CaptureShelf> self(this);
    saveVideoToDefaultLocation(url, id, [self, id](std::optional<QUrl> saved) {
      if (!self) return;
      self->update(id, [&](ShelfItem &item) {
        item.savedURL = saved;
        item.savedCopyIsOwn = saved.has_value();
      });
    });
  }
}

void CaptureShelf::loadVideoThumbnail(const QUuid &id, const QUrl &url) {
  // The card shows the placeholder meanwhile; a recording's Studio opens beside it.
  QFuture<QImage> reading = m_work->run([recordings = &m_recordings, url] {
    return recordings->videoThumbnail(url, kThumbnailPixels);
  });
  FutureContinuation::whenReady(reading, this, [this, id](const QImage &frame) {
    if (frame.isNull()) return;
    update(id, [&](ShelfItem &item) { item.thumbnail = frame; });
  });
}

void CaptureShelf::runAfterCaptureActions(AfterCaptureType type, const QUrl &url, const std::optional<QUuid> &itemID) {
  const bool isRecording = type == AfterCaptureType::recording;
  if (isEnabled(AfterCaptureAction::copy, type)) {
    if (isRecording) copyVideoToClipboard(url, itemID, [](bool) {});
    else copyImageToClipboard(url);
  }
  if (isRecording) {
    if (isEnabled(AfterCaptureAction::openVideoEditor, type)) {
      if (itemID) engage(*itemID);
      m_neighbours.openVideoEditor(url);
    }
    return;
  }
  if (isEnabled(AfterCaptureAction::annotate, type)) {
    if (itemID) engage(*itemID);
    m_neighbours.openAnnotation(url);
  }
  if (isEnabled(AfterCaptureAction::pin, type)) m_neighbours.pin(url);
}

void CaptureShelf::show(const QUrl &existing, PreviewMediaKind kind) {
  for (qsizetype i = 0; i < m_items.size(); ++i) {
    if (m_items[i].url != existing || m_items[i].kind != kind) continue;
    noteMotion();
    QList<ShelfItem> items = m_items;
    items.move(i, 0);
    setItems(std::move(items));
    setTuckReasons({});
    return;
  }
  if (kind == PreviewMediaKind::video) {
    const ShelfItem card =
        makeCard(existing, m_recordings.videoPlaceholder(), PreviewMediaKind::video);
    insert(card, 0);
    loadVideoThumbnail(card.id, existing);
    return;
  }
  QImage picture = thumbnail(existing);
  if (picture.isNull()) return;
  insert(makeCard(existing, std::move(picture), PreviewMediaKind::image), 0);
}

bool CaptureShelf::applyAnnotation(const QUrl &originalURL, const QUrl &historyURL, bool addsIfMissing) {
  const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                  [&](const ShelfItem &card) { return card.url == originalURL; });
  if (found != m_items.cend()) {
    const QUuid id = found->id;
    QImage picture = thumbnail(historyURL);
    if (!picture.isNull()) {
      update(id, [&](ShelfItem &item) {
        item.url = historyURL;
        item.thumbnail = std::move(picture);
      });
      republish(id);
    }
    return true;
  }
  QImage picture = addsIfMissing ? thumbnail(historyURL) : QImage();
  if (!picture.isNull()) {
    const ShelfItem card = makeCard(historyURL, std::move(picture), PreviewMediaKind::image);
    insert(card, 0);
    republish(card.id);
  } else if (m_defaults.boolValue(kAutoCopyScreenshots)) {
    copyImageToClipboard(historyURL);
  }
  return false;
}

void CaptureShelf::republish(const QUuid &id) {
  const auto card = item(id);
  if (!card) return;
  if (!card->savedURL) {
    if (m_defaults.boolValue(kAutoSaveScreenshots)) {
      const auto saved = saveToDefaultLocation(card->url);
      update(id, [&](ShelfItem &item) {
        item.savedURL = saved;
        item.savedCopyIsOwn = saved.has_value();
      });
    }
  } else if (card->savedCopyIsOwn) {
    // Only the application's own copy follows the edit; a file the user saved
    // elsewhere keeps what they saved.
    const Result<void> rewritten = m_images.replaceExistingExport(card->url, *card->savedURL);
    if (!rewritten)
      logPlain(lcShelf, QStringLiteral("Failed to update saved screenshot: ") + rewritten.errorMessage());
  }
  if (m_defaults.boolValue(kAutoCopyScreenshots)) copyImageToClipboard(card->url);
}

void CaptureShelf::dismissVideo(const QUrl &url) {
  if (RecordingSession::isSessionDirectory(url)) {
    dismissRecordingSession(url);
    return;
  }
  const QUrl parent = QUrl::fromLocalFile(QFileInfo(standardizedPath(url)).absolutePath());
  if (RecordingSession::isSessionDirectory(parent)) {
    dismissRecordingSession(parent);
    return;
  }
  const QString wanted = standardizedPath(url);
  QList<QUuid> dropped;
  for (const ShelfItem &card : std::as_const(m_items))
    if (card.kind == PreviewMediaKind::video && standardizedPath(card.url) == wanted) dropped.append(card.id);
  for (const QUuid &id : dropped) dismiss(id);
}

void CaptureShelf::dismissRecordingSession(const QUrl &folder) {
  QString prefix = standardizedPath(folder);
  if (prefix.isEmpty()) return;
  if (!prefix.endsWith(QLatin1Char('/'))) prefix += QLatin1Char('/');
  QList<QUuid> dropped;
  for (const ShelfItem &card : std::as_const(m_items))
    if (card.kind == PreviewMediaKind::video && standardizedPath(card.url).startsWith(prefix)) dropped.append(card.id);
  for (const QUuid &id : dropped) dismiss(id);
}

void CaptureShelf::dismissImage(const QUrl &file) {
  const QString wanted = standardizedPath(file);
  if (wanted.isEmpty()) return;
  QList<QUuid> dropped;
  for (const ShelfItem &card : std::as_const(m_items))
    if (card.kind == PreviewMediaKind::image && standardizedPath(card.url) == wanted) dropped.append(card.id);
  for (const QUuid &id : dropped) dismiss(id);
}

QList<ShelfItem> CaptureShelf::unsavedItems() const {
  QList<ShelfItem> unsaved;
  for (const ShelfItem &card : m_items)
    if (!card.savedURL) unsaved.append(card);
  return unsaved;
}
