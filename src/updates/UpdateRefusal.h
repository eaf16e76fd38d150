#pragma once

// Why an update was refused: the kind of the failure beneath a report of
// UpdateFailureKind::signatureFailed, validationFailed or invalidUpdate. The
// update window says each cause in its own words.
enum class UpdateRefusal {
  signatureMismatch = 1, // the maker's signature does not cover the package
  unsignedOffer,         // the feed offers the release without a signature
  notAPackage,
  otherProgram,          // a package, but not of this program
  otherArchitecture,
  otherVersion,          // not the version offered
  epoch,                 // the package's version carries an epoch
  notNewer,              // not newer than the installed version
  offSiteAddress,        // the offer names a package on another site
  offSiteRedirect,       // the feed or the download was sent on to another site
  unreadableFeed,        // the feed is no list of releases, or too large
  unusableSize,          // the offer gives no size, or one beyond bounds
};
