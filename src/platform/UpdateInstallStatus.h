#pragma once

// The exit statuses of glimmora-update-install, read by PackageInstaller.
// Besides these: apt-get's own status when it failed, and pkexec's 126 and
// 127 when the password was not given. Plain C++: the helper runs as root
// and links nothing but libsodium.
enum class UpdateInstallStatus : int {
  installed = 0,
  aptFailed = 1,          // apt-get ended without a status of its own
  usage = 64,             // the arguments are not a version and a signature
  unreadable = 65,        // no private folder, or the package could not be copied into it
  tooLarge = 66,          // the package is larger than any release can be
  signatureMismatch = 67, // the maker's signature does not cover the copy
  notAPackage = 68,       // dpkg-deb cannot read the copy's fields
  otherProgram = 69,      // the package is not Glimmora's
  otherArchitecture = 70, // built for another machine
  otherVersion = 71,      // not the version the application was offered
  epoch = 72,             // the version carries an epoch
  notNewer = 73,          // not newer than the installed version
  noKey = 74,             // this build has no key to check with
};
