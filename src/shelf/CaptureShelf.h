#pragma once

#include "capture/AfterCaptureActions.h"
#include "platform/Result.h"
#include "shelf/ShelfItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class HandedOverPool;
class ShelfClock;
class ShelfDialogs;
class ShelfHistory;
class ShelfImageFiles;
class ShelfNeighbours;
class ShelfRecordings;
class ShelfSettings;
class UserDefaults;
struct CompressedCopy;

// The shelf of recent captures: the cards (newest first), why the shelf is
// tucked into the screen edge, the hovered and the dragged card, the timers
// that close idle cards and clear confirmations, and what each card can do.
// Cards live in memory only. Views observe the change signals and present
// every change; the model itself never animates. GUI thread only.
class CaptureShelf final : public QObject {
  Q_OBJECT
public:
  // Why the shelf is tucked: the user tucked it, or an editor window is open.
  enum class TuckReason { user, editor };

  static constexpr int kDefaultCapacity = 6;
  static constexpr int kThumbnailPixels = 520;
  static constexpr double kCompressionQuality = 0.75;
  static constexpr int kMotionMs = 420;
  static constexpr int kFinishMs = 1100;
  static constexpr int kFlashMs = 2200;
  static constexpr int kRetryMs = 2000;

  // `clock` runs the timers (card closing, confirmations, the end of motion);
  // the rest is what lies outside the shelf. All outlive the shelf: its pool
  // runs members of `images` and `recordings` until the shelf is gone.
  CaptureShelf(UserDefaults &defaults, ShelfClock &clock, const ShelfSettings &settings, const ShelfImageFiles &images,
               ShelfRecordings &recordings, ShelfHistory &history, ShelfDialogs &dialogs, ShelfNeighbours &neighbours,
               QObject *parent = nullptr);
  ~CaptureShelf() override;

  // Where the shelf's pictures are decoded and its files saved and copied:
  // a pool of its own, as Qt's painting waits on the global one, whose jobs
  // yield to the windows.
  [[nodiscard]] HandedOverPool &work() const { return *m_work; }

  // State.
  [[nodiscard]] const QList<ShelfItem> &items() const { return m_items; }
  [[nodiscard]] std::optional<ShelfItem> item(const QUuid &id) const;
  [[nodiscard]] const std::set<TuckReason> &tuckReasons() const { return m_tuckReasons; }
  [[nodiscard]] bool isOpen() const { return m_tuckReasons.empty(); }
  [[nodiscard]] std::optional<QUuid> hoveredID() const { return m_hoveredID; }
  [[nodiscard]] std::optional<QUuid> draggingID() const { return m_draggingID; }
  // True while cards come, go or move, and for 0.42 s after the last change.
  [[nodiscard]] bool isMoving() const { return m_isMoving; }
  [[nodiscard]] int capacity() const { return m_capacity; }

  // Layout: the column sets how many cards fit, then trims.
  void setCapacity(int capacity) { m_capacity = std::max(1, capacity); }
  void trimToCapacity();
  void tuck(TuckReason reason);
  void untuck(TuckReason reason);
  void open();
  void setHovered(const QUuid &id, bool hovering);
  void setDragging(const QUuid &id);
  void endDrag(const QUuid &id);
  // The file a drag of the card carries: for a recording the movie that
  // leaves the application (the fresh final video). None while that movie
  // must be rendered first: the card shows "Preparing" and a later drag
  // carries the result.
  [[nodiscard]] std::optional<QUrl> dragURL(const QUuid &id);
  void noteMotion();
  // Removes a card from the shelf; files, history and saved copies stay.
  void dismiss(const QUuid &id);
  void dismissAll();

  // Card actions; each does nothing for an id no card has.
  void save(const QUuid &id, bool choosingLocation);
  void copy(const QUuid &id);
  void copyText(const QUuid &id);
  void compress(const QUuid &id);
  void pin(const QUuid &id);
  void quickLook(const QUuid &id);
  void openEditor(const QUuid &id);
  // Moves the capture to the Trash (with its history record and edit files,
  // and a saved copy in the export folder) and removes the card. Refused while
  // an editor has the file open.
  void deleteCapture(const QUuid &id);
  // Whether delete is refused for the card now (an editor has its file open).
  [[nodiscard]] bool isDeleteBlocked(const QUuid &id) const;

  // Intake.
  void add(const QUrl &url);
  // As add(), with the card's picture decoded on a worker so that the caller's
  // thread never waits for the file; `added` runs on this object's thread once
  // the card is in (or, for a file that is no image, once the other actions ran).
  void addInBackground(const QUrl &url, std::function<void()> added);
  void addVideo(const QUrl &url);
  void show(const QUrl &existing, PreviewMediaKind kind);
  // The annotation editor saved `originalURL` as `historyURL`; true when a card showed it.
  bool applyAnnotation(const QUrl &originalURL, const QUrl &historyURL, bool addsIfMissing);
  void dismissVideo(const QUrl &url);
  void dismissRecordingSession(const QUrl &folder);
  // Removes the image cards that show this file (it went to the Trash).
  void dismissImage(const QUrl &file);
  [[nodiscard]] QList<ShelfItem> unsavedItems() const;

  // The Quick Look panel as the shelf reaches it: the file it was asked for,
  // whether it shows, and closing it.
  [[nodiscard]] std::optional<QUrl> quickLookURL() const;
  [[nodiscard]] bool isQuickLookVisible() const;
  void closeQuickLook();

  // Removes the compressed copies made for cards (they are only for sharing);
  // runs when the application quits.
  void sweepCompressedCopies();

Q_SIGNALS:
  // A card was added, removed, moved or changed.
  void itemsChanged();
  void tuckReasonsChanged();
  void hoveredIDChanged();
  void draggingIDChanged();
  void isMovingChanged();

private:
  using ItemChange = std::function<void(ShelfItem &)>;

  [[nodiscard]] qsizetype indexOf(const QUuid &id) const;
  void setItems(QList<ShelfItem> items);
  void setTuckReasons(std::set<TuckReason> reasons);
  void setHoveredID(std::optional<QUuid> id);
  void setDraggingID(std::optional<QUuid> id);
  void setMoving(bool moving);

  void insert(ShelfItem item, qsizetype index);
  void makeRoom(const std::optional<QUuid> &keeping);
  void update(const QUuid &id, const ItemChange &change);
  void engage(const QUuid &id);
  void finish(const QUuid &id, const ShelfFlash &flash);
  void flash(const ShelfFlash &flash, const QUuid &id);
  void scheduleAutoClose(const QUuid &id, std::optional<int> afterMs);
  void autoCloseIfIdle(const QUuid &id);
  void cancelTasks(const QUuid &id);
  void startTask(QHash<QUuid, quint64> &table, const QUuid &id, int ms, std::function<void()> fire);
  void cancelTask(QHash<QUuid, quint64> &table, const QUuid &id);

  // Card actions and intake, shared.
  [[nodiscard]] ShelfItem makeCard(const QUrl &url, QImage thumbnail, PreviewMediaKind kind) const;
  [[nodiscard]] QImage thumbnail(const QUrl &url) const;
  // add() once the card's picture is known; a null picture makes no card.
  void addDecoded(const QUrl &url, QImage picture);
  [[nodiscard]] bool isEnabled(AfterCaptureAction action, AfterCaptureType type) const;
  std::optional<QUrl> saveToDefaultLocation(const QUrl &url);
  bool copyImageToClipboard(const QUrl &url);
  void saveToExportFolder(const QUuid &id);
  void saveWithPanel(const QUuid &id);
  void presentSaveFailure(const Failure &error, const QUuid &id);
  void insertCompressed(const CompressedCopy &copy, const QUuid &besideID);
  void trashFile(const QUrl &url);
  void runAfterCaptureActions(AfterCaptureType type, const QUrl &url, const std::optional<QUuid> &itemID);
  void republish(const QUuid &id);
  void loadVideoThumbnail(const QUuid &id, const QUrl &url);
  // Renders a recording first when its edits ask for it; `done` gets the movie.
  void prepareDeliverable(const QUrl &url, const std::optional<QUuid> &itemID,
                          std::function<void(Result<QUrl>)> done);
  void copyVideoToClipboard(const QUrl &url, const std::optional<QUuid> &itemID, std::function<void(bool)> done);
  void saveVideoToDefaultLocation(const QUrl &url, const std::optional<QUuid> &itemID,
                                  std::function<void(std::optional<QUrl>)> done);
  [[nodiscard]] QString folderName(const QUrl &savedURL) const;
  void closeQuickLookShowing(const QUrl &url);

  UserDefaults &m_defaults;
  ShelfClock &m_clock;
  const ShelfSettings &m_settings;
  const ShelfImageFiles &m_images;
  ShelfRecordings &m_recordings;
  ShelfHistory &m_history;
  ShelfDialogs &m_dialogs;
  ShelfNeighbours &m_neighbours;
  QList<ShelfItem> m_items;
  std::set<TuckReason> m_tuckReasons;
  std::optional<QUuid> m_hoveredID;
  std::optional<QUuid> m_draggingID;
  bool m_isMoving = false;
  int m_capacity = kDefaultCapacity;
  // The clock's task of each card.
  QHash<QUuid, quint64> m_autoCloseTasks;
  QHash<QUuid, quint64> m_flashTasks;
  // A compression cannot be stopped; dismissing its card marks it cancelled
  // and its result is dropped.
  QHash<QUuid, std::shared_ptr<std::atomic<bool>>> m_compressionTasks;
  // The export-folder save of each card while it is written, by request number.
  QHash<QUuid, quint64> m_exportSaves;
  quint64 m_exportSaveRequests = 0;
  std::optional<quint64> m_motionEnd;
  QSet<QString> m_compressedCopies;
  // Last: destroyed first, it waits for what runs on it.
  std::unique_ptr<HandedOverPool> m_work;
};
