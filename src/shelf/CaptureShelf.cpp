#include "CaptureShelf.h"

#include "platform/HandedOverRun.h"
#include "platform/UserDefaults.h"
#include "shelf/ShelfClock.h"
#include "shelf/ShelfLog.h"
#include "shelf/ShelfNeighbours.h"
#include "shelf/ShelfSettings.h"

#include <QFile>
#include <QThread>

CaptureShelf::CaptureShelf(UserDefaults &defaults, ShelfClock &clock, const ShelfSettings &settings,
                           const ShelfImageFiles &images, ShelfRecordings &recordings, ShelfHistory &history,
                           ShelfDialogs &dialogs, ShelfNeighbours &neighbours, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock), m_settings(settings), m_images(images),
      m_recordings(recordings), m_history(history), m_dialogs(dialogs), m_neighbours(neighbours),
      m_work(std::make_unique<HandedOverPool>(QThread::idealThreadCount(), BackgroundPriority::Work::shown)) {}

CaptureShelf::~CaptureShelf() {
  // The clock may outlive the shelf; nothing of it may run after.
  if (m_motionEnd) m_clock.cancel(*m_motionEnd);
  for (const quint64 task : std::as_const(m_autoCloseTasks)) m_clock.cancel(task);
  for (const quint64 task : std::as_const(m_flashTasks)) m_clock.cancel(task);
}

std::optional<ShelfItem> CaptureShelf::item(const QUuid &id) const {
  const qsizetype index = indexOf(id);
  if (index < 0) return std::nullopt;
  return m_items[index];
}

qsizetype CaptureShelf::indexOf(const QUuid &id) const {
  for (qsizetype i = 0; i < m_items.size(); ++i)
    if (m_items[i].id == id) return i;
  return -1;
}

void CaptureShelf::setItems(QList<ShelfItem> items) {
  m_items = std::move(items);
  Q_EMIT itemsChanged();
}

void CaptureShelf::setTuckReasons(std::set<TuckReason> reasons) {
  if (reasons == m_tuckReasons) return;
  m_tuckReasons = std::move(reasons);
  Q_EMIT tuckReasonsChanged();
}

void CaptureShelf::setHoveredID(std::optional<QUuid> id) {
  if (id == m_hoveredID) return;
  m_hoveredID = id;
  Q_EMIT hoveredIDChanged();
}

void CaptureShelf::setDraggingID(std::optional<QUuid> id) {
  if (id == m_draggingID) return;
  m_draggingID = id;
  Q_EMIT draggingIDChanged();
}

void CaptureShelf::setMoving(bool moving) {
  if (moving == m_isMoving) return;
  m_isMoving = moving;
  Q_EMIT isMovingChanged();
}

void CaptureShelf::noteMotion() {
  setMoving(true);
  if (m_motionEnd) m_clock.cancel(*m_motionEnd);
  m_motionEnd = m_clock.schedule(kMotionMs, [this] {
    m_motionEnd.reset();
    setMoving(false);
  });
}

void CaptureShelf::insert(ShelfItem item, qsizetype index) {
  closeQuickLook();
  std::optional<QUuid> kept;
  if (index >= 0 && index < m_items.size()) kept = m_items[index].id;
  makeRoom(kept);
  noteMotion();
  QList<ShelfItem> items = m_items;
  // Making room may have removed cards above the index.
  const qsizetype at = kept ? indexOf(*kept) : items.size();
  items.insert(at < 0 ? items.size() : at, std::move(item));
  setItems(std::move(items));
  setTuckReasons({});
}

void CaptureShelf::makeRoom(const std::optional<QUuid> &keeping) {
  const qsizetype overflow = m_items.size() + 1 - m_capacity;
  if (overflow <= 0) return;
  QList<QUuid> dropped;
  for (qsizetype i = m_items.size() - 1; i >= 0 && dropped.size() < overflow; --i) {
    if (keeping && m_items[i].id == *keeping) continue;
    dropped.append(m_items[i].id);
  }
  for (const QUuid &id : dropped) dismiss(id);
}

void CaptureShelf::trimToCapacity() {
  const qsizetype excess = m_items.size() - m_capacity;
  if (excess < 1) return;
  QList<QUuid> dropped;
  for (qsizetype i = m_items.size() - excess; i < m_items.size(); ++i) dropped.append(m_items[i].id);
  for (const QUuid &id : dropped) dismiss(id);
}

void CaptureShelf::tuck(TuckReason reason) {
  if (m_tuckReasons.contains(reason)) return;
  noteMotion();
  std::set<TuckReason> reasons = m_tuckReasons;
  reasons.insert(reason);
  setTuckReasons(std::move(reasons));
  setHoveredID(std::nullopt);
}

void CaptureShelf::untuck(TuckReason reason) {
  if (!m_tuckReasons.contains(reason)) return;
  noteMotion();
  std::set<TuckReason> reasons = m_tuckReasons;
  reasons.erase(reason);
  setTuckReasons(std::move(reasons));
}

void CaptureShelf::open() {
  if (m_tuckReasons.empty()) return;
  noteMotion();
  setTuckReasons({});
}

void CaptureShelf::setHovered(const QUuid &id, bool hovering) {
  if (hovering) setHoveredID(id);
  else if (m_hoveredID == id) setHoveredID(std::nullopt);
}

void CaptureShelf::setDragging(const QUuid &id) { setDraggingID(id); }

void CaptureShelf::endDrag(const QUuid &id) {
  if (m_settings.previewCloseAfterDragging()) dismiss(id);
  else setDraggingID(std::nullopt);
}

void CaptureShelf::update(const QUuid &id, const ItemChange &change) {
  const qsizetype index = indexOf(id);
  if (index < 0) return;
  QList<ShelfItem> items = m_items;
  change(items[index]);
  setItems(std::move(items));
}

void CaptureShelf::engage(const QUuid &id) {
  if (indexOf(id) >= 0) update(id, [](ShelfItem &item) { item.isEngaged = true; });
  cancelTask(m_autoCloseTasks, id);
}

void CaptureShelf::finish(const QUuid &id, const ShelfFlash &confirmation) {
  engage(id);
  update(id, [&](ShelfItem &item) { item.flash = confirmation; });
  startTask(m_flashTasks, id, kFinishMs, [this, id] { dismiss(id); });
}

void CaptureShelf::flash(const ShelfFlash &confirmation, const QUuid &id) {
  update(id, [&](ShelfItem &item) { item.flash = confirmation; });
  startTask(m_flashTasks, id, kFlashMs, [this, id] {
    update(id, [](ShelfItem &item) { item.flash.reset(); });
  });
}

void CaptureShelf::scheduleAutoClose(const QUuid &id, std::optional<int> afterMs) {
  const qint64 seconds = m_defaults.integerValue(QStringLiteral("previewAutoCloseSeconds"));
  if (seconds < 1) return;
  const qint64 ms = afterMs ? *afterMs : std::min<qint64>(seconds, 24 * 3600) * 1000;
  startTask(m_autoCloseTasks, id, int(ms), [this, id] { autoCloseIfIdle(id); });
}

void CaptureShelf::autoCloseIfIdle(const QUuid &id) {
  const auto card = item(id);
  if (!card || card->isEngaged) return;
  if (m_hoveredID == id || m_draggingID == id || card->activity || isQuickLookVisible()) {
    scheduleAutoClose(id, kRetryMs);
    return;
  }
  dismiss(id);
}

void CaptureShelf::startTask(QHash<QUuid, quint64> &table, const QUuid &id, int ms, std::function<void()> fire) {
  cancelTask(table, id);
  const quint64 task = m_clock.schedule(ms, [&table, id, fire = std::move(fire)]() -> void {
    // The entry goes before the task runs, so the task may start a new one.
    table.remove(id);
    fire();
  });
  table.insert(id, task);
}

void CaptureShelf::cancelTask(QHash<QUuid, quint64> &table, const QUuid &id) {
  if (const auto task = table.constFind(id); task != table.constEnd()) {
    m_clock.cancel(*task);
    table.erase(task);
  }
}

void CaptureShelf::cancelTasks(const QUuid &id) {
  cancelTask(m_autoCloseTasks, id);
  cancelTask(m_flashTasks, id);
  if (const auto cancelled = m_compressionTasks.take(id)) cancelled->store(true);
  m_exportSaves.remove(id);
}

void CaptureShelf::dismiss(const QUuid &id) {
  const qsizetype index = indexOf(id);
  if (index < 0) return;
  closeQuickLookShowing(m_items[index].url);
  cancelTasks(id);
  noteMotion();
  QList<ShelfItem> items = m_items;
  items.removeAt(index);
  setItems(std::move(items));
  if (m_hoveredID == id) setHoveredID(std::nullopt);
  if (m_draggingID == id) setDraggingID(std::nullopt);
  if (m_items.isEmpty()) setTuckReasons({});
  m_neighbours.closePanelIfEmpty();
}

void CaptureShelf::dismissAll() {
  closeQuickLook();
  for (const ShelfItem &card : std::as_const(m_items)) cancelTasks(card.id);
  noteMotion();
  setItems({});
  setTuckReasons({});
  setHoveredID(std::nullopt);
  setDraggingID(std::nullopt);
  m_neighbours.closePanelIfEmpty();
}

void CaptureShelf::closeQuickLook() {
  m_neighbours.dismissQuickLook();
}

std::optional<QUrl> CaptureShelf::quickLookURL() const {
  return m_neighbours.quickLookURL();
}

void CaptureShelf::closeQuickLookShowing(const QUrl &url) {
  if (const auto shown = quickLookURL(); shown && *shown == url) closeQuickLook();
}

bool CaptureShelf::isQuickLookVisible() const { return m_neighbours.isQuickLookVisible(); }

void CaptureShelf::sweepCompressedCopies() {
  for (const QString &path : std::as_const(m_compressedCopies)) QFile::remove(path);
  m_compressedCopies.clear();
}
