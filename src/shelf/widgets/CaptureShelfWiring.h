#pragma once

class CaptureShelf;
class CaptureShelfPresenter;
class PinnedScreenshotPresenter;
class QuickLookPreviewPresenter;
class RecordingProjectStore;
class ScreenshotHistoryStore;

// Connects the shelf model to what lies around it: the capture services
// (files, history, settings), the dialogs, Quick Look, the pins and the shelf
// panel. The application calls install() once at start; a recording's
// record that goes reloads `projects`.
namespace CaptureShelfWiring {

void install(CaptureShelf &shelf, ScreenshotHistoryStore &history, RecordingProjectStore &projects,
             PinnedScreenshotPresenter &pins, CaptureShelfPresenter &presenter, QuickLookPreviewPresenter &quickLook);

}  // namespace CaptureShelfWiring
