#pragma once

#include "mascot/PoboLibraryFeed.h"
#include "mascot/SideTabLayout.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class PoboEditors;
class PoboLibraryWindow;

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

// The state of the side tab and its quick panel: phase, pin, search text,
// drop highlight, the four most recent captures of `library` and the panel's
// hand-offs to the library window and the editors. Every action that leaves
// the panel goes through `onLeave`, which folds the panel first.
// GUI thread only.
class PoboSideTabModel final : public QObject {
  Q_OBJECT
public:
  PoboSideTabModel(PoboLibraryFeed &library, PoboLibraryWindow &libraryWindow, PoboEditors &editors,
                   QObject *parent = nullptr);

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

  PoboLibraryFeed &m_library;
  PoboLibraryWindow &m_libraryWindow;
  PoboEditors &m_editors;

  PoboSideTabPhase m_phase = PoboSideTabPhase::rest;
  bool m_pinned = false;
  QString m_search;
  bool m_dropTargeted = false;
  QList<PoboRecent> m_recents;
  bool m_poboOn = false;
  int m_focusSearch = 0;
  quint64 m_loadGeneration = 0;
};
