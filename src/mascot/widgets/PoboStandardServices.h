#pragma once

#include "mascot/PoboSideTabModel.h"

struct CaptureLibraryItem;
class CaptureLibraryModel;
class CaptureLibraryThumbnails;

// The quick panel's hand-offs to the capture library: recent captures, their
// thumbnails, the search, and the library window through its installed
// opener. The editors and the image opener are the application's to add.
namespace PoboStandardServices {

[[nodiscard]] PoboPanelServices panel(CaptureLibraryModel &library, CaptureLibraryThumbnails &thumbnails);

// A library item as the panel shows it.
[[nodiscard]] PoboRecentItem recentItem(const CaptureLibraryItem &item);

}  // namespace PoboStandardServices
