#pragma once

#include <QString>

#include <optional>

// The snapshot of the mascot that the resting look is chosen from.
struct PetState {
  bool recording = false;
  bool paused = false;
  // The long job shown, absent when none ("export" for the video export).
  std::optional<QString> task;
  bool indexing = false;
  bool asleep = false;
  bool docked = false;
  bool popped = false;
  int lookDir = 0;  // -1 left, 0 straight, 1 right
  bool blink = false;
  // Towards the middle of the mascot's screen: -1 when the mascot stands right of it.
  int inward = 1;

  bool operator==(const PetState &) const = default;
};
