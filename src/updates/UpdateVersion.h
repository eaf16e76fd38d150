#pragma once

#include <QString>

#include <optional>

// Release versions as the feed and the package name them: dot-separated
// whole numbers ("1", "1.2", "1.2.10"), compared part by part with missing
// parts read as 0 ("1.2" equals "1.2.0").
namespace UpdateVersion {

[[nodiscard]] bool isValid(const QString &version);
// Negative, 0 or positive as `a` is older than, equal to or newer than `b`;
// nothing when either is not a valid version.
[[nodiscard]] std::optional<int> compare(const QString &a, const QString &b);
// True only when both are valid and `candidate` is strictly newer than `running`.
[[nodiscard]] bool isNewer(const QString &candidate, const QString &running);
// The upstream part of a Debian package version: the epoch ("2:") and the
// revision ("-1") taken off.
[[nodiscard]] QString upstreamOf(const QString &packageVersion);

}  // namespace UpdateVersion
