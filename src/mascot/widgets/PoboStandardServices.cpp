#include "PoboStandardServices.h"

#include "library/CaptureLibraryItem.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibraryThumbnails.h"

#include <QPointer>

namespace PoboStandardServices {

PoboRecentItem recentItem(const CaptureLibraryItem &item) {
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

PoboPanelServices panel(CaptureLibraryModel &library, CaptureLibraryThumbnails &thumbnails) {
  QPointer<CaptureLibraryModel> model(&library);
  QPointer<CaptureLibraryThumbnails> service(&thumbnails);
  PoboPanelServices services;
  services.items = [model] {
    QList<PoboRecentItem> items;
    if (model)
      for (const CaptureLibraryItem &item : model->items()) items << recentItem(item);
    return items;
  };
  services.refresh = [model] {
    if (model) model->refresh();
  };
  services.contentChanged = [model](QObject *context, std::function<void()> changed) {
    if (!model) return QMetaObject::Connection();
    return QObject::connect(model.data(), &CaptureLibraryModel::itemsChanged, context, std::move(changed));
  };
  services.thumbnail = [model, service](const PoboRecentItem &recent, QObject *context,
                                        std::function<void(QImage)> done) {
    const std::optional<CaptureLibraryItem> item = model ? model->item(recent.id) : std::nullopt;
    if (!item || !service) {
      // Gone from the library since the recents were read: no picture.
      QMetaObject::invokeMethod(context, [done] { done(QImage()); }, Qt::QueuedConnection);
      return;
    }
    service->request(*item, context, [done](const QImage &image) { done(image); });
  };
  services.showTexts = [model] {
    if (model) model->show(CaptureLibraryFilter::texts);
  };
  services.search = [model](const QString &query) {
    if (!model) return;
    model->show(CaptureLibraryFilter::all);
    if (!query.isEmpty()) model->setSearchText(query);
  };
  services.showLibrary = [model] {
    if (model) model->show();
  };
  return services;
}

}  // namespace PoboStandardServices
