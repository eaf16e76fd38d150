#pragma once

#include "mascot/PoboLibraryFeed.h"
#include "mascot/PoboLibraryWindow.h"

struct CaptureLibraryItem;
class CaptureLibraryModel;
class CaptureLibraryThumbnails;

// The capture library as the quick panel reads and opens it: its items and
// thumbnails, its scans, and its window through the model's installed opener.
class AppPoboLibrary final : public PoboLibraryFeed, public PoboLibraryWindow {
public:
  AppPoboLibrary(CaptureLibraryModel &library, CaptureLibraryThumbnails &thumbnails)
      : m_library(library), m_thumbnails(thumbnails) {}

  [[nodiscard]] QList<PoboRecentItem> items() const override;
  void refresh() override;
  QMetaObject::Connection watchContent(QObject *context, std::function<void()> changed) override;
  void thumbnail(const PoboRecentItem &item, QObject *context, std::function<void(QImage)> done) override;

  void showTexts() override;
  void search(const QString &query) override;
  void showLibrary() override;

  // A library item as the panel shows it.
  [[nodiscard]] static PoboRecentItem recentItem(const CaptureLibraryItem &item);

private:
  CaptureLibraryModel &m_library;
  CaptureLibraryThumbnails &m_thumbnails;
};
