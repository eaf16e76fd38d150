#pragma once

// Why a check offers nothing: the kind of the failure beneath a report of
// UpdateFailureKind::noUpdate.
enum class NoUpdateReason {
  onLatestVersion = 1,
  onNewerThanLatest = 2,
  systemTooOld = 3,
  systemTooNew = 4,
  machineUnsupported = 5,
};
