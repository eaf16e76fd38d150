#pragma once

// What keeps the application from being reopened into a new version now.
// The order is the order in which they are named to the user: a recording first.
enum class RelaunchHold {
  none,
  recording,      // a screen recording is being prepared, made or saved
  unsavedEditor,  // an editor window holds changes not saved yet
  exporting,      // a video export is running
};
