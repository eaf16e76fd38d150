#pragma once

#include "platform/Result.h"

#include <QString>
#include <QUrl>

#include <optional>

// Why a still capture was not made although nobody cancelled it: the kind of
// the Failure a capture road ends with. Each reaches a caller over D-Bus as
// an error of its own.
enum class CaptureFailureKind {
  notSaved = 1,       // taken, but it could not be stored in the history
  noTemporaryFolder,  // no private folder to take the capture into
  toolMissing,        // the screen-capture tool is not installed
  toolFailed,         // the tool could not grab the screen or write its file (a full disk)
  countdownRunning,   // another capture's countdown is on screen
  selectionEnded,     // a newer capture request ended the selection that waited for a click
  selectionTimedOut,  // the selection waited too long for a click
  tooManyWaiting,     // so many captures already wait their turn that this one was refused
};

// What a run of the capture tool ends with: the file it wrote; nothing when
// the user cancelled; or why no capture was made.
using CaptureToolOutcome = Result<std::optional<QString>>;

// What a still road ends with: the stored capture; nothing when the user
// cancelled (or the countdown was); or why there is none.
using StillCaptureOutcome = Result<std::optional<QUrl>>;
