#pragma once

#include "mascot/PoboSideTabModel.h"

struct CaptureLibraryItem;
class CaptureLibraryModel;
class CaptureLibraryThumbnails;

// The quick panel's hand-offs to the rest of the application. Recent
// captures, their thumbnails and the search come from the capture library;
// the library opens through its installed opener; images and recordings open
// through the shelf's editor callbacks and the mascot host's image opener.
namespace PoboStandardServices {

[[nodiscard]] PoboPanelServices panel();

// The same hand-offs over a given library and thumbnail service.
[[nodiscard]] PoboPanelServices panel(CaptureLibraryModel &library, CaptureLibraryThumbnails &thumbnails);

// A library item as the panel shows it.
[[nodiscard]] PoboRecentItem recentItem(const CaptureLibraryItem &item);

}  // namespace PoboStandardServices
