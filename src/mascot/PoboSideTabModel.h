#pragma once

#include "mascot/SideTabLayout.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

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

// One of the recent captures with its thumbnail, once loaded (never for texts).
struct PoboRecent {
  QString id;
  QString name;
  PoboRecentItem item;
  QImage image;

  bool operator==(const PoboRecent &other) const {
    return id == other.id && name == other.name && item == other.item && image.cacheKey() == other.image.cacheKey();
  }
};

// What the quick panel asks of the rest of the application. The application
// binds every one (its check at launch names any left out); a test binds what
// it uses, and an action whose hand-off is absent does nothing.
struct PoboPanelServices {
  // The library's captures as last scanned, newest first.
  std::function<QList<PoboRecentItem>()> items;
  // Starts a rescan of the library; returns at once.
  std::function<void()> refresh;
  // Calls `changed` in `context` whenever the library republishes its items.
  std::function<QMetaObject::Connection(QObject *context, std::function<void()> changed)> contentChanged;
  // Decodes a thumbnail and calls back (with a null image when none can be
  // made), unless `context` is gone by then.
  std::function<void(const PoboRecentItem &item, QObject *context, std::function<void(QImage)> done)> thumbnail;
  // Opens the library on its texts, its search cleared.
  std::function<void()> showTexts;
  // Opens the library on everything with its search cleared, then searches
  // for `query` when it is not empty.
  std::function<void(const QString &query)> search;
  // Opens the library leaving its scope and search alone.
  std::function<void()> showLibrary;
  std::function<void(const QUrl &image)> annotate;
  std::function<void(const QUrl &projectOrMovie)> editVideo;
  std::function<void(const QList<QUrl> &images)> openImages;
};

// The state of the side tab and its quick panel: phase, pin, search text,
// drop highlight, the four most recent captures and the panel's hand-offs to
// other windows. Every action that leaves the panel goes through `onLeave`,
// which folds the panel first.
// GUI thread only.
class PoboSideTabModel final : public QObject {
  Q_OBJECT
public:
  explicit PoboSideTabModel(QObject *parent = nullptr);

  [[nodiscard]] PoboSideTabPhase phase() const { return m_phase; }
  void setPhase(PoboSideTabPhase phase);
  [[nodiscard]] bool pinned() const { return m_pinned; }
  void setPinned(bool pinned);
  [[nodiscard]] QString search() const { return m_search; }
  void setSearch(const QString &search);
  [[nodiscard]] bool dropTargeted() const { return m_dropTargeted; }
  void setDropTargeted(bool targeted);
  [[nodiscard]] const QList<PoboRecent> &recents() const { return m_recents; }
  [[nodiscard]] bool poboOn() const { return m_poboOn; }
  void setPoboOn(bool on);
  [[nodiscard]] int focusSearch() const { return m_focusSearch; }
  void requestSearchFocus();

  std::function<void()> onClose;
  std::function<void(std::function<void()> action)> onLeave;
  std::function<void()> onOpenPhase;

  PoboPanelServices services;

  // Rebuilds the four most recent captures, newest first (a stable sort: equal
  // dates keep the library's order), keeping thumbnails already shown, and
  // requests the missing ones one after the other. A newer call drops the
  // results of an older one.
  void loadRecents();
  // Opens a recent capture: a text capture in the library's texts, a
  // screenshot in the editor, a recording's project (or movie) in the Studio.
  void open(const PoboRecent &recent);
  // Searches the library for the trimmed search text.
  void submitSearch();
  void openLibrary();
  // Opens the image files among `urls` (by their extension); folds the
  // panel unless it is pinned. Nothing happens when none is an image.
  void openImages(const QList<QUrl> &urls);

  // Whether the file name's extension names an image type.
  [[nodiscard]] static bool isImageFile(const QUrl &url);

Q_SIGNALS:
  void phaseChanged();
  void pinnedChanged();
  void searchChanged();
  void dropTargetedChanged();
  void recentsChanged();
  void poboOnChanged();
  void focusSearchChanged();

private:
  void loadNextThumbnail(quint64 generation, QList<QString> pending);

  PoboSideTabPhase m_phase = PoboSideTabPhase::rest;
  bool m_pinned = false;
  QString m_search;
  bool m_dropTargeted = false;
  QList<PoboRecent> m_recents;
  bool m_poboOn = false;
  int m_focusSearch = 0;
  quint64 m_loadGeneration = 0;
};
