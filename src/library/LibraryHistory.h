#pragma once

#include "library/CaptureLibraryScanner.h"

#include <QSet>
#include <QString>
#include <QUuid>

// The capture history as the library scans and changes it, and the folders
// it keeps its images and recordings in. GUI thread.
class LibraryHistory {
public:
  virtual ~LibraryHistory() = default;

  // The records as they stand; a long list may come as a `read` for the scan's thread.
  [[nodiscard]] virtual CaptureLibraryHistory history() const = 0;
  [[nodiscard]] virtual QString historyDirectory() const = 0;
  [[nodiscard]] virtual QString recordingsDirectory() const = 0;
  // Gives the record a name of the user's.
  virtual void renameRecord(const QUuid &id, const QString &name) = 0;
  // Forgets the records whose files went to the Trash.
  virtual void forgetTrashedRecords(const QSet<QUuid> &ids) = 0;
};
