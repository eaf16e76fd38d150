#pragma once

class QWidget;

// The first-run welcome window.
namespace WelcomeWindowController {
// Creates the window on first use and shows it; a second call only brings it
// forward. Closing it marks the welcome as done ("glimmora.welcomeDone") and,
// when `opensLibraryOnClose`, opens the library.
void show(bool opensLibraryOnClose, bool resuming);
// The open welcome window, if any.
QWidget *window();
}  // namespace WelcomeWindowController
