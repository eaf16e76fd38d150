#include "AppPoboLibrary.h"

#include "library/CaptureLibraryItem.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibraryThumbnails.h"

#include <utility>

PoboRecentItem AppPoboLibrary::recentItem(const CaptureLibraryItem &item) {
  PoboRecentItem recent;
  recent.id = item.id;
  recent.name = item.name;
  recent.fileURL = item.fileURL;
  if (item.session) recent.sessionURL = item.session->directoryURL;
  recent.createdAt = item.createdAt;
  recent.isVideo = item.isVideo;
  recent.capturedText = item.capturedText;
  recent.duration = item.duration;
  return recent;
}

QList<PoboRecentItem> AppPoboLibrary::items() const {
  QList<PoboRecentItem> items;
  for (const CaptureLibraryItem &item : m_library.items()) items << recentItem(item);
  return items;
}

void AppPoboLibrary::refresh() { m_library.refresh(); }

QMetaObject::Connection AppPoboLibrary::watchContent(QObject *context, std::function<void()> changed) {
  return QObject::connect(&m_library, &CaptureLibraryModel::itemsChanged, context, std::move(changed));
}

void AppPoboLibrary::thumbnail(const PoboRecentItem &recent, QObject *context, std::function<void(QImage)> done) {
  const std::optional<CaptureLibraryItem> item = m_library.item(recent.id);
  if (!item) {
    // Gone from the library since the recents were read: no picture.
    QMetaObject::invokeMethod(context, [done] { done(QImage()); }, Qt::QueuedConnection);
    return;
  }
  m_thumbnails.request(*item, context, [done](const QImage &image) { done(image); });
}

void AppPoboLibrary::showTexts() { m_library.show(CaptureLibraryFilter::texts); }

void AppPoboLibrary::search(const QString &query) {
  m_library.show(CaptureLibraryFilter::all);
  if (!query.isEmpty()) m_library.setSearchText(query);
}

void AppPoboLibrary::showLibrary() { m_library.show(); }
