#include "PoboSideTabModel.h"

#include "mascot/PoboEditors.h"
#include "mascot/PoboLibraryWindow.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>

#include <algorithm>
#include <cmath>

QString PoboRecentItem::durationText() const {
  if (!duration || !std::isfinite(*duration) || *duration < 0) return QStringLiteral("\u2014");
  const qint64 whole = std::llround(*duration);
  const qint64 hours = whole / 3600;
  const qint64 minutes = (whole % 3600) / 60;
  const qint64 seconds = whole % 60;
  if (hours > 0)
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1:%2").arg(whole / 60).arg(seconds, 2, 10, QLatin1Char('0'));
}

PoboSideTabModel::PoboSideTabModel(PoboLibraryFeed &library, PoboLibraryWindow &libraryWindow, PoboEditors &editors,
                                   QObject *parent)
    : QObject(parent), m_library(library), m_libraryWindow(libraryWindow), m_editors(editors) {}

void PoboSideTabModel::setPhase(PoboSideTabPhase phase) {
  if (phase == m_phase) return;
  m_phase = phase;
  Q_EMIT phaseChanged();
}

void PoboSideTabModel::setPinned(bool pinned) {
  if (pinned == m_pinned) return;
  m_pinned = pinned;
  Q_EMIT pinnedChanged();
}

void PoboSideTabModel::setSearch(const QString &search) {
  if (search == m_search) return;
  m_search = search;
  Q_EMIT searchChanged();
}

void PoboSideTabModel::setDropTargeted(bool targeted) {
  if (targeted == m_dropTargeted) return;
  m_dropTargeted = targeted;
  Q_EMIT dropTargetedChanged();
}

void PoboSideTabModel::setPoboOn(bool on) {
  if (on == m_poboOn) return;
  m_poboOn = on;
  Q_EMIT poboOnChanged();
}

void PoboSideTabModel::requestSearchFocus() {
  ++m_focusSearch;
  Q_EMIT focusSearchChanged();
}

void PoboSideTabModel::loadRecents() {
  QList<PoboRecentItem> items = m_library.items();
  std::stable_sort(items.begin(), items.end(),
                   [](const PoboRecentItem &a, const PoboRecentItem &b) { return a.createdAt > b.createdAt; });
  if (items.size() > 4) items.resize(4);
  QList<PoboRecent> recents;
  for (const PoboRecentItem &item : items) {
    PoboRecent recent{item.id, item.name, item, {}};
    for (const PoboRecent &shown : m_recents)
      if (shown.id == item.id) {
        recent.image = shown.image;
        break;
      }
    recents << recent;
  }
  m_recents = recents;
  Q_EMIT recentsChanged();

  const quint64 generation = ++m_loadGeneration;
  QList<QString> pending;
  for (const PoboRecent &recent : m_recents)
    if (recent.image.isNull() && !recent.item.capturedText) pending << recent.id;
  loadNextThumbnail(generation, pending);
}

void PoboSideTabModel::loadNextThumbnail(quint64 generation, QList<QString> pending) {
  if (pending.isEmpty() || generation != m_loadGeneration) return;
  const QString id = pending.takeFirst();
  const auto found = std::find_if(m_recents.cbegin(), m_recents.cend(), [&](const PoboRecent &r) { return r.id == id; });
  if (found == m_recents.cend()) {
    loadNextThumbnail(generation, pending);
    return;
  }
  QPointer<PoboSideTabModel> self(this);
  m_library.thumbnail(found->item, this, [self, generation, id, pending](QImage image) {
    if (!self || generation != self->m_loadGeneration) return;
    if (!image.isNull()) {
      for (PoboRecent &recent : self->m_recents)
        if (recent.id == id) {
          recent.image = image;
          Q_EMIT self->recentsChanged();
          break;
        }
    }
    self->loadNextThumbnail(generation, pending);
  });
}

void PoboSideTabModel::open(const PoboRecent &recent) {
  if (!onLeave) return;
  const PoboRecentItem item = recent.item;
  onLeave([item, libraryWindow = &m_libraryWindow, editors = &m_editors] {
    if (item.capturedText)
      libraryWindow->showTexts();
    else if (!item.isVideo)
      editors->annotate(item.fileURL);
    else
      editors->editVideo(item.sessionURL.value_or(item.fileURL));
  });
}

void PoboSideTabModel::submitSearch() {
  if (!onLeave) return;
  const QString query = m_search.trimmed();
  onLeave([libraryWindow = &m_libraryWindow, query] { libraryWindow->search(query); });
}

void PoboSideTabModel::openLibrary() {
  if (!onLeave) return;
  onLeave([libraryWindow = &m_libraryWindow] { libraryWindow->showLibrary(); });
}

bool PoboSideTabModel::isImageFile(const QUrl &url) {
  const QString suffix = QFileInfo(url.path()).suffix();
  if (suffix.isEmpty()) return false;
  static const QMimeDatabase database;
  const QMimeType type = database.mimeTypeForFile(url.path(), QMimeDatabase::MatchExtension);
  return type.isValid() && !type.isDefault() && type.name().startsWith(QLatin1String("image/"));
}

void PoboSideTabModel::openImages(const QList<QUrl> &urls) {
  QList<QUrl> images;
  for (const QUrl &url : urls)
    if (isImageFile(url)) images << url;
  if (images.isEmpty()) return;
  m_editors.openImages(images);
  if (!m_pinned && onClose) onClose();
}
