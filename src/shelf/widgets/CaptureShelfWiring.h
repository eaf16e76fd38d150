#pragma once

class CaptureShelf;
class PinnedScreenshotPresenter;
class QWidget;
class ScreenshotHistoryStore;

// Connects the shelf model to what lies around it: the capture services
// (files, history, settings), the dialogs, Quick Look, the pins and the shelf
// panel. The application calls install() once at start.
namespace CaptureShelfWiring {

void install(CaptureShelf &shelf, ScreenshotHistoryStore &history, PinnedScreenshotPresenter &pins);

// An editor window came up: the shelf stays tucked into the edge while any
// editor window is open.
void trackEditorWindow(QWidget *window);

}  // namespace CaptureShelfWiring
