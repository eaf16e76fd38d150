#include "AppEditorShelfTuck.h"

#include "shelf/CaptureShelf.h"

void AppEditorShelfTuck::tuckShelf() { m_shelf.tuck(CaptureShelf::TuckReason::editor); }

void AppEditorShelfTuck::untuckShelf() { m_shelf.untuck(CaptureShelf::TuckReason::editor); }
