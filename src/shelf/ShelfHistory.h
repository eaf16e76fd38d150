#pragma once

#include <QList>
#include <QUrl>
#include <QUuid>

#include <optional>

// The files of one capture-history record.
struct CaptureHistoryFiles {
  QUuid id;
  // What goes to the Trash with the record: the image with its base image and
  // annotation sidecar, or a recording's project folder.
  QList<QUrl> files;
};

// The capture history as the shelf's delete reaches it, and the editors that
// hold its files. GUI thread.
class ShelfHistory {
public:
  virtual ~ShelfHistory() = default;

  // The record that stands for `file`; none for a file the history does not hold.
  [[nodiscard]] virtual std::optional<CaptureHistoryFiles> historyFiles(const QUrl &file) const = 0;
  // Removes the record once its files went to the Trash.
  virtual void forgetHistoryRecord(const QUuid &id) = 0;
  // Whether an editor window has the file (or a folder around it) open.
  [[nodiscard]] virtual bool isEditing(const QUrl &file) const = 0;
};
