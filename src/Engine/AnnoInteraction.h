#pragma once

#include "Engine/AnnoDocument.h"
#include "Engine/AnnoSelection.h"

#include <QHash>

#include <variant>

namespace Engine {

// The states of the pointer state machine; positions in page space.
namespace Interaction {
struct Idle {};
struct Drawing {  // a freehand stroke
  AnnoShapeID id;
  Vec origin;
};
struct CreatingGeo {  // a box-like shape being sized
  AnnoShapeID id;
  Vec origin;
};
struct CreatingArrow {  // a new arrow whose end follows the pointer
  AnnoShapeID id;
};
struct Brushing {  // marquee selection
  Vec origin;
};
struct Translating {
  Vec origin;
  QHash<AnnoShapeID, Vec> initial;  // position of every moved shape at the press
};
struct Resizing {
  AnnoSelectionHandle handle;
  AnnoSelectionBounds bounds;
  AnnoDocument::Snapshot initial;
};
struct Rotating {
  Vec center;
  double startAngle = 0;
  AnnoDocument::Snapshot initial;
};
struct DraggingArrowHandle {
  AnnoShapeID id;
  AnnoSelectionHandle handle;
};
}  // namespace Interaction

using AnnoInteraction =
    std::variant<Interaction::Idle, Interaction::Drawing, Interaction::CreatingGeo, Interaction::CreatingArrow,
                 Interaction::Brushing, Interaction::Translating, Interaction::Resizing, Interaction::Rotating,
                 Interaction::DraggingArrowHandle>;

}  // namespace Engine
