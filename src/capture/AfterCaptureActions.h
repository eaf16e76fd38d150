#pragma once

#include <QString>

#include <array>
#include <optional>

class UserDefaults;

// What happens on its own after a capture: one switch per kind and action.
enum class AfterCaptureType { screenshot, recording };

enum class AfterCaptureAction { showOverlay, copy, save, annotate, pin, openVideoEditor };

inline constexpr std::array kAllAfterCaptureActions{
    AfterCaptureAction::showOverlay, AfterCaptureAction::copy, AfterCaptureAction::save,
    AfterCaptureAction::annotate,    AfterCaptureAction::pin,  AfterCaptureAction::openVideoEditor};

[[nodiscard]] QString toString(AfterCaptureType type);
[[nodiscard]] std::optional<AfterCaptureType> afterCaptureTypeFromString(const QString &raw);
[[nodiscard]] QString toString(AfterCaptureAction action);
// Exact, case-sensitive.
[[nodiscard]] std::optional<AfterCaptureAction> afterCaptureActionFromString(const QString &raw);

// The settings title of an action.
[[nodiscard]] QString title(AfterCaptureAction action);
[[nodiscard]] bool defaultValue(AfterCaptureAction action);
// The settings key of a switch: the two flat keys for copying and saving
// screenshots, "afterCapture.<kind>.<action>" for every other pair.
[[nodiscard]] QString storageKey(AfterCaptureAction action, AfterCaptureType type);

namespace AfterCaptureActions {
// Any stored value decides, read as a Boolean; nothing stored gives the default.
[[nodiscard]] bool isEnabled(AfterCaptureAction action, AfterCaptureType type);
[[nodiscard]] bool isEnabled(AfterCaptureAction action, AfterCaptureType type, const UserDefaults &defaults);
}  // namespace AfterCaptureActions
