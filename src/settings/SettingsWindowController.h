#pragma once

#include <optional>

enum class SettingsTab { general, screenshots, video, about };

class QWidget;

// The one settings window.
namespace SettingsWindowController {
// Selects the tab (none keeps the current one), creates the window on first use and shows it.
void show(std::optional<SettingsTab> tab);
// The open settings window, if any.
QWidget *window();
}  // namespace SettingsWindowController
