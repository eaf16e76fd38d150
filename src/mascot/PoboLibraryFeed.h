#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

// One capture of the library as the quick panel shows it.
struct PoboRecentItem {
  QString id;  // unique in the library
  QString name;
  QUrl fileURL;
  // The recording project folder, for recordings that have one.
  std::optional<QUrl> sessionURL;
  QDateTime createdAt;
  bool isVideo = false;
  // Present for text captures only (possibly empty).
  std::optional<QString> capturedText;
  std::optional<double> duration;  // seconds

  bool operator==(const PoboRecentItem &) const = default;

  // "—" without a finite, non-negative duration; else rounded to whole
  // seconds as "m:ss", and "h:mm:ss" from one hour on.
  [[nodiscard]] QString durationText() const;
};

// The capture library as the quick panel reads it: its captures, their
// thumbnails and word of a new scan. GUI thread.
class PoboLibraryFeed {
public:
  virtual ~PoboLibraryFeed() = default;

  // The library's captures as last scanned, newest first.
  [[nodiscard]] virtual QList<PoboRecentItem> items() const = 0;
  // Starts a rescan of the library; returns at once.
  virtual void refresh() = 0;
  // Calls `changed` in `context` whenever the library republishes its items.
  virtual QMetaObject::Connection watchContent(QObject *context, std::function<void()> changed) = 0;
  // Decodes a thumbnail and calls back (with a null image when none can be
  // made), unless `context` is gone by then.
  virtual void thumbnail(const PoboRecentItem &item, QObject *context, std::function<void(QImage)> done) = 0;
};
