#pragma once

#include <QString>

#include <optional>

// Small operations on captured texts.
namespace CapturedText {

// The first non-empty line with its white space collapsed, at most `limit`
// characters (a longer line ends in "…"); the whole text when no line has content.
[[nodiscard]] QString summary(const QString &text, int limit);

// The host of a page address without a leading "www."; nothing for a string
// that is no address or has no host.
[[nodiscard]] std::optional<QString> host(const QString &address);

}  // namespace CapturedText
