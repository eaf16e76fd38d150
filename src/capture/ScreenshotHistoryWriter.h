#pragma once

#include "capture/ScreenshotHistoryItem.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// Writes the history file on a thread of its own, so that no change of the
// history waits for the disk (the whole list is encoded and written each
// time). Writes coalesce: of the lists handed over while one is being
// written, only the newest is written next, so the file always ends up with
// the last list. What loading found unreadable is kept aside before the first
// write that succeeds in doing so. Failures go to the console as "Failed to
// save screenshot history: " and the reason; the list stays in memory and the
// next write carries it.
// Thread-safety: the members are called from one thread (the GUI thread); the
// writing happens on the writer's thread. Destruction waits for the last write.
class ScreenshotHistoryWriter final {
public:
  ScreenshotHistoryWriter(QString historyPath, QString recoveryPath);
  ~ScreenshotHistoryWriter();
  ScreenshotHistoryWriter(const ScreenshotHistoryWriter &) = delete;
  ScreenshotHistoryWriter &operator=(const ScreenshotHistoryWriter &) = delete;

  // Before the next write: the file that could not be read is moved aside
  // (`moveFileAside`), and the records that could not be decoded are added to
  // the recovery file.
  void keepAsideBeforeNextWrite(bool moveFileAside, const QJsonArray &undecodableRecords);

  // Hands over the list to write; returns at once.
  void write(QList<ScreenshotHistoryItem> items);
  // True from a hand-over until the writer has nothing left to write.
  [[nodiscard]] bool isWriting() const;
  // Called on the writer's thread each time it has written everything handed
  // over (and before waitUntilWritten() returns for it); must only post work.
  void setIdleCallback(std::function<void()> callback);

  // Returns once every list handed over so far is written or has failed.
  void waitUntilWritten();

private:
  struct Shared;
  static void drain(Shared &shared);
  static std::optional<QString> writeOnce(Shared &shared, const QList<ScreenshotHistoryItem> &items, bool moveFileAside,
                                          const QJsonArray &undecodable);

  std::unique_ptr<Shared> d;
  // One thread: writes never overlap and happen in the order handed over.
  // Declared last, so that it is joined before the state it works on goes.
  std::unique_ptr<QThreadPool> m_pool;
};
