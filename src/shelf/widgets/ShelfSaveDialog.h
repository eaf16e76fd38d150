#pragma once

#include "shelf/ShelfDialogs.h"

#include <QUrl>

#include <functional>
#include <optional>

// The save panel of the shelf and the pins: a free-standing file dialog (not
// modal) that may create folders; `done` gets the chosen file, or nothing
// when the user cancels.
namespace ShelfSaveDialog {

void choose(const SavePanelRequest &request, std::function<void(std::optional<QUrl>)> done);

}  // namespace ShelfSaveDialog
