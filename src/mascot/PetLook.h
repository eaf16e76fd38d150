#pragma once

#include "mascot/PoboDot.h"

#include <QString>

// What the mascot shows: a pose of the artwork, the status dot's colour and
// the horizontal direction it should face (1 right, -1 left, 0 as drawn).
struct PetLook {
  QString pose;
  PoboDot dot = PoboDot::green;
  int face = 0;

  bool operator==(const PetLook &) const = default;
};

// A short-lived look shown in answer to a notice.
struct PetReaction {
  QString pose;
  PoboDot dot = PoboDot::green;
  bool hop = false;
  int millis = 0;

  bool operator==(const PetReaction &) const = default;

  [[nodiscard]] PetLook look() const { return PetLook{pose, dot, 0}; }
};
