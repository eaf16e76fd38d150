#pragma once

#include <QString>

#include <optional>

// The version the settings show: the short version and the build number from
// the header the build generates.
namespace AppVersion {

// "2.4 (87)"; a missing short version reads "1.0.0" and a missing build "1".
[[nodiscard]] QString text(const std::optional<QString> &shortVersion, const std::optional<QString> &build);
// The running application's.
[[nodiscard]] QString current();
// "Version 2.4 (87)", the readiness card's line.
[[nodiscard]] QString readinessLine(const std::optional<QString> &shortVersion, const std::optional<QString> &build);

}  // namespace AppVersion
