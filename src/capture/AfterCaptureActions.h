#pragma once

#include "platform/EnumNames.h"

#include <QString>

class UserDefaults;

// What happens on its own after a capture: one switch per kind and action.
enum class AfterCaptureType { screenshot, recording };

enum class AfterCaptureAction { showOverlay, copy, save, annotate, pin, openVideoEditor };

// The raw values name the switches' settings keys.
template <>
struct EnumNames<AfterCaptureType> {
  static constexpr std::array names{"screenshot", "recording"};
};

template <>
struct EnumNames<AfterCaptureAction> {
  static constexpr std::array names{"showOverlay", "copy", "save", "annotate", "pin", "openVideoEditor"};
};

// The settings title of an action.
[[nodiscard]] QString title(AfterCaptureAction action);
[[nodiscard]] bool defaultValue(AfterCaptureAction action);
// The settings key of a switch: the two flat keys for copying and saving
// screenshots, "afterCapture.<kind>.<action>" for every other pair.
[[nodiscard]] QString storageKey(AfterCaptureAction action, AfterCaptureType type);

namespace AfterCaptureActions {
// Any stored value decides, read as a Boolean; nothing stored gives the default.
[[nodiscard]] bool isEnabled(AfterCaptureAction action, AfterCaptureType type, const UserDefaults &defaults);
}  // namespace AfterCaptureActions
