#pragma once

#include "studio/model/StudioLane.h"

#include <QString>

#include <functional>
#include <vector>

// A lane with the owner port kept in a list: every registered undo is a step
// of its own, and a return to earlier items is the lane's own replace.
template <typename Traits>
class FakeStudioLaneOwner final : public StudioLaneOwner<typename Traits::Item> {
public:
  using Item = typename Traits::Item;
  struct Step {
    QString name;
    std::function<void()> undo;
  };

  StudioLane<Traits> lane{*this};
  std::vector<Step> steps;
  int applied = 0;

  void applyLane(std::vector<Item> items, const QString &actionName) override {
    ++applied;
    lane.replace(std::move(items), actionName);
  }
  void registerLaneUndo(const QString &actionName, std::function<void()> undo) override {
    steps.push_back({actionName, std::move(undo)});
  }
  // Runs the newest step, which registers its own way back as a new one.
  void undoLast() {
    Step step = std::move(steps.back());
    steps.pop_back();
    step.undo();
  }
};
