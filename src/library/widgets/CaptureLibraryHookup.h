#pragma once

#include "library/CaptureAnalysis.h"
#include "library/CaptureLibraryScanner.h"

#include <QImage>

#include <functional>
#include <vector>

class CaptureLibraryIndex;
class CaptureLibraryModel;
class ScreenshotHistoryStore;

// Connects the library to the capture history and to the capture folder's
// image loading and text recognition. Lives beside the views only because the
// capture folder still links widgets.
namespace CaptureLibraryHookup {

// Once at start, before the index starts.
void install(CaptureLibraryModel &model, CaptureLibraryIndex &index);

// A copy of the history's records as the store holds them (never read from
// its file here), and whether its file was read completely.
[[nodiscard]] CaptureLibraryHistory historyOf(const ScreenshotHistoryStore &store);

// The text lines of a prepared image, in reading order, boxes with the origin
// at the top left. The one place the library reaches the text recogniser.
// The capture folder's recogniser enlarges images below 8 megapixels twice.
inline constexpr double kRecognizerScale = 2.0;
[[nodiscard]] std::vector<CaptureTextLine> recognizeLines(const QImage &prepared, const std::function<bool()> &cancelled);

}  // namespace CaptureLibraryHookup
