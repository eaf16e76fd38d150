#pragma once

// Why the updater reports a failure to its user driver: the kind of the
// Failure it hands over. A failed transfer lies beneath feedFailed and
// downloadFailed (its kind an UpdateTransfer::FailureKind), and why nothing is
// offered beneath noUpdate (a NoUpdateReason). The numbers are those the log shows.
enum class UpdateFailureKind {
  noUpdate = 1001,
  feedFailed = 1002,        // the feed could not be loaded
  runsFromDiskImage = 1003,
  runsTranslocated = 1005,
  downloadFailed = 2001,    // the package could not be downloaded whole
  signatureFailed = 3001,   // the package's signature does not match
  validationFailed = 3002,  // the package is not the one announced
  preparationFailed = 4000, // no private file for the download
  installFailed = 4005,     // the package manager did not install it
  invalidUpdate = 4009,     // the feed or its offer failed a check
};
