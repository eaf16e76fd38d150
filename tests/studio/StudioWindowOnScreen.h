#pragma once

#include "studio/RecordingStudioWindow.h"
#include "studio/model/RecordingStudioModel.h"
#include "support/TestEnvironment.h"

#include <QTest>

namespace studiotest {

// Shows the Studio window at the size its tests use and waits until its
// opening has ended, loaded or failed.
inline bool showUntilOpened(RecordingStudioWindow &window) {
  window.resize(1360, 860);
  window.show();
  return testsupport::waitUntil([&] { return window.model().isLoaded() || window.model().loadError(); }, 10000);
}

// Shows the Studio window at the size its tests on screen use, with the
// pointer moved off it, and waits until its project has loaded.
inline bool showLoadedOnScreen(RecordingStudioWindow &window) {
  window.resize(1360, 860);
  window.show();
  return QTest::qWaitForWindowExposed(&window) && testsupport::movePointerOutside(window) &&
         testsupport::waitUntil([&] { return window.model().isLoaded(); }, 10000);
}

}  // namespace studiotest
