#pragma once

#include "capture/ScreenshotHistoryRecordings.h"
#include "capture/ScreenshotHistoryStore.h"

namespace testsupport {

// For histories of stills: no folder is a recording project.
class StillsOnlyRecordings final : public ScreenshotHistoryRecordings {
public:
  [[nodiscard]] bool isProject(const QString &) const override { return false; }
  [[nodiscard]] QUrl movieURL(const QString &) const override { return {}; }
  [[nodiscard]] std::optional<Manifest> manifest(const QString &) const override { return std::nullopt; }
  void recordDeleted(const QString &) override {}
};

// A capture history of stills over `root`, for tests whose windows need one.
struct StillsHistory {
  explicit StillsHistory(const QString &root) : store(root, recordings) {}
  StillsOnlyRecordings recordings;
  ScreenshotHistoryStore store;
};

}  // namespace testsupport
