#pragma once

class CaptureShelf;
class CaptureShelfPresenter;
class PinnedScreenshotPresenter;
class QuickLookPreviewPresenter;
class ScreenshotHistoryStore;

// Connects the shelf model to what lies around it: the capture services
// (files, history, settings), the dialogs, Quick Look, the pins and the shelf
// panel. The application calls install() once at start.
namespace CaptureShelfWiring {

void install(CaptureShelf &shelf, ScreenshotHistoryStore &history, PinnedScreenshotPresenter &pins,
             CaptureShelfPresenter &presenter, QuickLookPreviewPresenter &quickLook);

}  // namespace CaptureShelfWiring
