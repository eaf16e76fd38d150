#pragma once

#include "mascot/PoboSideTabModel.h"

struct ScreenshotHistoryItem;

// The quick panel's hand-offs to the rest of the application. Recent
// captures come from the capture history; thumbnails are decoded on the
// thread pool, at most 640 pixels on the longer side; the library opens
// through its installed opener; images and recordings open through the
// shelf's editor callbacks and the mascot host's image opener.
namespace PoboStandardServices {

[[nodiscard]] PoboPanelServices panel();

// A history record as the panel shows it.
[[nodiscard]] PoboRecentItem recentItem(const ScreenshotHistoryItem &item, const QString &historyDirectory);

}  // namespace PoboStandardServices
