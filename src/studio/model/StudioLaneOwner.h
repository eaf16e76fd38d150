#pragma once

#include <QString>

#include <functional>
#include <vector>

// What a lane needs of the model that holds it: the model's undo manager and
// the follow-up work of a change of the lane (rebuilds, the draft). GUI thread only.
template <typename Item>
class StudioLaneOwner {
public:
  virtual ~StudioLaneOwner() = default;
  // Puts `items` in the lane with the work a change of it brings, registering
  // the way back under `actionName`; nothing when they equal the lane's.
  virtual void applyLane(std::vector<Item> items, const QString &actionName) = 0;
  // Adds `undo` to the undo step named `actionName`.
  virtual void registerLaneUndo(const QString &actionName, std::function<void()> undo) = 0;
};
