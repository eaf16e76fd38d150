#pragma once

#include "library/CaptureAnalysis.h"
#include "library/CaptureLibraryScanner.h"

#include <QImage>
#include <QRect>

#include <functional>
#include <vector>

class ScreenshotHistoryStore;

// The library's reading of the capture history and the capture folder's text
// recognition. Lives beside the views only because the capture folder still
// links widgets.
namespace CaptureLibraryHookup {

// A copy of the history's records as the store holds them (never read from
// its file here), and whether its file was read completely.
[[nodiscard]] CaptureLibraryHistory historyOf(const ScreenshotHistoryStore &store);
// The same, with the records made later by its `read` from a shared copy of
// the store's list: what the library scans, so the GUI thread copies nothing.
[[nodiscard]] CaptureLibraryHistory deferredHistoryOf(const ScreenshotHistoryStore &store);

// The text lines of `regions` of an image, each read as the text capture
// reads an area (same recogniser, same enlargement of small text), in reading
// order, boxes normalised to the image with the origin at the top left. The
// one place the library reaches the text recogniser.
[[nodiscard]] std::vector<CaptureTextLine> recognizeLines(const QImage &image, const std::vector<QRect> &regions,
                                                          const std::function<bool()> &cancelled);

}  // namespace CaptureLibraryHookup
