#include "PoboStandardServices.h"

#include "capture/ScreenshotHistoryItem.h"
#include "capture/ScreenshotHistoryStore.h"
#include "library/CaptureLibraryModel.h"
#include "mascot/widgets/PoboHost.h"
#include "shelf/CaptureShelf.h"
#include "shelf/widgets/CaptureShelfPresenter.h"

#include <QFutureWatcher>
#include <QImageReader>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace PoboStandardServices {

namespace {

QImage decodeThumbnail(const QString &path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid() && std::max(size.width(), size.height()) > 640)
    reader.setScaledSize(size.scaled(640, 640, Qt::KeepAspectRatio));
  return reader.read();
}

}  // namespace

PoboRecentItem recentItem(const ScreenshotHistoryItem &item, const QString &historyDirectory) {
  PoboRecentItem recent;
  recent.id = item.id.toString(QUuid::WithoutBraces).toUpper();
  recent.name = item.displayName.value_or(item.fileName);
  recent.fileURL = item.url(historyDirectory);
  if (item.recordingSessionPath) recent.sessionURL = QUrl::fromLocalFile(*item.recordingSessionPath);
  recent.createdAt = item.createdAt;
  recent.isVideo = item.kind == PreviewMediaKind::video;
  recent.capturedText = item.capturedText;
  recent.duration = item.duration;
  return recent;
}

PoboPanelServices panel() {
  PoboPanelServices services;
  services.items = [] {
    ScreenshotHistoryStore &store = ScreenshotHistoryStore::shared();
    QList<PoboRecentItem> items;
    for (const ScreenshotHistoryItem &item : store.items()) items << recentItem(item, store.historyDirectory());
    return items;
  };
  services.contentChanged = [](QObject *context, std::function<void()> changed) {
    return QObject::connect(&ScreenshotHistoryStore::shared(), &ScreenshotHistoryStore::itemsChanged, context,
                            std::move(changed));
  };
  services.thumbnail = [](const PoboRecentItem &item, QObject *context, std::function<void(QImage)> done) {
    // A recording's movie has no still picture to read here.
    if (item.isVideo || !item.fileURL.isLocalFile()) {
      QMetaObject::invokeMethod(context, [done] { done(QImage()); }, Qt::QueuedConnection);
      return;
    }
    auto *watcher = new QFutureWatcher<QImage>(context);
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, context, [watcher, done] {
      done(watcher->result());
      watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(decodeThumbnail, item.fileURL.toLocalFile()));
  };
  services.showTexts = [] { CaptureLibraryModel::shared().show(CaptureLibraryFilter::texts); };
  // The library model of this tree opens its window but keeps no search text
  // of its own yet: the query opens the library on everything.
  services.search = [](const QString &) { CaptureLibraryModel::shared().show(CaptureLibraryFilter::all); };
  services.showLibrary = [] { CaptureLibraryModel::shared().show(); };
  services.annotate = [](const QUrl &url) {
    if (CaptureShelfPresenter::shared().onAnnotate) CaptureShelfPresenter::shared().onAnnotate(url);
  };
  services.editVideo = [](const QUrl &url) {
    if (CaptureShelfPresenter::shared().onEditVideo) CaptureShelfPresenter::shared().onEditVideo(url);
  };
  services.openImages = [](const QList<QUrl> &urls) {
    if (PoboHost::shared().openImages) PoboHost::shared().openImages(urls);
  };
  return services;
}

}  // namespace PoboStandardServices
