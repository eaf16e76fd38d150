#pragma once

#include "studio/motion/RecordingTextOverlay.h"

#include <QPointF>

#include <cstdint>
#include <optional>
#include <vector>

// The animation arithmetic of text overlays: the order units start in, the
// fitting of both animations into the overlay's length, each unit's state
// and how a state is posed. Shared by every drawing of an overlay.
namespace RecordingTextOverlayMotion {

// The seeded hash of the random order (FNV-1a with the index in its basis, then mixed).
[[nodiscard]] std::uint32_t hash(const QString &text, qsizetype index);
// The rank of each of `count` units; random orders are fixed by the seed.
[[nodiscard]] std::vector<int> ranks(int count, RecordingTextAnimation::Order order, const QUuid &seed);

[[nodiscard]] double entryCurve(RecordingTextAnimation::Ease ease, double x);
[[nodiscard]] double exitCurve(RecordingTextAnimation::Ease ease, double x);

// An animation fitted into at most half of the overlay's length.
struct FittedAnimation {
  double span = 0;
  // Scales delays and durations together.
  double factor = 1;
};
[[nodiscard]] FittedAnimation fitted(const RecordingTextAnimation &animation, int count, double length);

struct UnitState {
  // 0 fully out, 1 fully in; the spring may pass 1.
  double value = 1;
  // Leaving, entering, or none once the entry is over.
  std::optional<bool> isExit;
  bool operator==(const UnitState &) const = default;
};

// The state of a unit of entry rank `rankIn` and exit rank `rankOut` at `local` seconds into an overlay.
[[nodiscard]] UnitState unitState(const RecordingTextOverlay &overlay, int rankIn, int countIn, int rankOut,
                                  int countOut, double local, double length);

struct Pose {
  double opacity = 1;
  QPointF offset;
  double scale = 1;
  double blurRadius = 0;
  bool clipsToLine = false;
};

[[nodiscard]] Pose pose(const RecordingTextOverlay &overlay, const UnitState &state, double lineHeight, double fontSize);

}  // namespace RecordingTextOverlayMotion
