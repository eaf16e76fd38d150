#pragma once

class CaptureShelf;
class PinnedScreenshotPresenter;
class RecordingProjectStore;
class QWidget;
class ScreenshotHistoryStore;

// Connects the shelf model to what lies around it: the capture services
// (files, history, settings), the dialogs, Quick Look, the pins and the shelf
// panel. The application calls install() once at start; a recording's
// record that goes reloads `projects`.
namespace CaptureShelfWiring {

void install(CaptureShelf &shelf, ScreenshotHistoryStore &history, RecordingProjectStore &projects,
             PinnedScreenshotPresenter &pins);

// An editor window came up: the shelf stays tucked into the edge while any
// editor window is open.
void trackEditorWindow(QWidget *window);

}  // namespace CaptureShelfWiring
