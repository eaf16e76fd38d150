#pragma once

#include "library/LibraryHistory.h"

class ScreenshotHistoryStore;

// The capture history store, as the library scans and changes it.
class AppLibraryHistory final : public LibraryHistory {
public:
  explicit AppLibraryHistory(ScreenshotHistoryStore &store) : m_store(store) {}

  [[nodiscard]] CaptureLibraryHistory history() const override;
  [[nodiscard]] QString historyDirectory() const override;
  [[nodiscard]] QString recordingsDirectory() const override;
  void renameRecord(const QUuid &id, const QString &name) override;
  void forgetTrashedRecords(const QSet<QUuid> &ids) override;

private:
  ScreenshotHistoryStore &m_store;
};
