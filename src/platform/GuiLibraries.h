#pragma once

// What Qt loads at the first picture read and the first text drawn: every
// image plugin of the system with their libraries, and the font configuration
// (5-30 ms, two megabytes resident). A launch that shows only the mascot and
// the tray needs neither; a capture about to show its picture and notices has
// them loaded on workers while its tool runs.
class QThreadPool;

namespace GuiLibraries {

// Loads both on `pool` the first time it is called; later calls do nothing.
// Any thread. Not on Qt's own pool: its painting waits for a free thread there.
void loadInBackground(QThreadPool &pool);

// Returns once the image plugins are loaded, loading them at normal priority
// if need be (see BackgroundPriority::runAtNormalPriority): a lowered worker
// calls it before its first read. Any thread.
void waitForImagePlugins();

}  // namespace GuiLibraries
