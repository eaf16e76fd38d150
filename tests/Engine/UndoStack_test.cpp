#include "Engine/UndoStack.h"

#include <gtest/gtest.h>

#include <memory>

using Engine::UndoStack;

namespace {

// A value changed the way every editor changes its model: the setter registers
// the inverse, also while the stack undoes or redoes it.
struct Counter {
  UndoStack &stack;
  int value = 0;
  std::size_t stepCost = 0;

  void set(int next, const QString &name = {}) {
    stack.registerUndo([this, previous = value, name] { set(previous, name); }, stepCost);
    if (!name.isEmpty()) stack.setActionName(name);
    value = next;
  }
};

// Alive as long as some step holds it.
struct Held {
  std::weak_ptr<int> watch;
  UndoStack::Action action() {
    auto token = std::make_shared<int>(0);
    watch = token;
    return [token] {};
  }
};

}  // namespace

TEST(UndoStack, RegistrationsOutsideAnEventAreStepsOfTheirOwn) {
  UndoStack stack;
  Counter counter{stack};
  counter.set(1);
  counter.set(2);
  EXPECT_EQ(stack.undoCount(), 2u);
  stack.undo();
  EXPECT_EQ(counter.value, 1);
  stack.undo();
  EXPECT_EQ(counter.value, 0);
  EXPECT_FALSE(stack.canUndo());
  stack.redo();
  stack.redo();
  EXPECT_EQ(counter.value, 2);
  EXPECT_FALSE(stack.canRedo());
}

TEST(UndoStack, AnEventIsOneStepHoweverDeepItsOperations) {
  UndoStack stack;
  Counter a{stack};
  Counter b{stack};
  {
    UndoStack::Event outer(stack);
    a.set(1);
    {
      UndoStack::Event inner(stack);
      b.set(5);
      a.set(2);
    }
    EXPECT_EQ(stack.undoCount(), 1u) << "the open step counts";
    EXPECT_TRUE(stack.canUndo());
  }
  EXPECT_EQ(stack.undoCount(), 1u);
  stack.undo();
  EXPECT_EQ(a.value, 0) << "undone last action first, back to the start";
  EXPECT_EQ(b.value, 0);
  stack.redo();
  EXPECT_EQ(a.value, 2);
  EXPECT_EQ(b.value, 5);
  EXPECT_EQ(stack.undoCount(), 1u);
}

TEST(UndoStack, NamesTravelWithTheStepBetweenUndoAndRedo) {
  UndoStack stack;
  Counter counter{stack};
  counter.set(1, QStringLiteral("Crop"));
  {
    UndoStack::Event event(stack);
    counter.set(2);
    stack.setActionName(QStringLiteral("Move"));
    EXPECT_EQ(stack.undoActionName(), QStringLiteral("Move"));
  }
  stack.undo();
  EXPECT_EQ(stack.undoActionName(), QStringLiteral("Crop"));
  EXPECT_EQ(stack.redoActionName(), QStringLiteral("Move"));
  stack.redo();
  EXPECT_EQ(stack.undoActionName(), QStringLiteral("Move"));
  EXPECT_TRUE(stack.redoActionName().isEmpty());
}

TEST(UndoStack, ANewEditClearsTheRedoStepsButUndoingDoesNot) {
  UndoStack stack;
  Counter counter{stack};
  Held held;
  counter.set(1);
  stack.registerUndo(held.action());
  stack.undo();  // registers nothing: the step is gone both ways
  EXPECT_TRUE(held.watch.expired());
  counter.set(2);
  stack.undo();
  EXPECT_TRUE(stack.canRedo()) << "the inverse registered while undoing is the redo step";
  counter.set(3);
  EXPECT_FALSE(stack.canRedo());
  EXPECT_EQ(stack.undoCount(), 2u);
  stack.undo();
  EXPECT_EQ(counter.value, 1);
}

TEST(UndoStack, UndoAndRedoWithNothingToDoChangeNothing) {
  UndoStack stack;
  stack.undo();
  stack.redo();
  EXPECT_FALSE(stack.canUndo() || stack.canRedo());
  stack.registerUndo({});
  EXPECT_FALSE(stack.canUndo()) << "an empty action is no step";
}

TEST(UndoStack, TheStepLimitDropsTheOldestStepsWithWhatTheyHold) {
  UndoStack stack(UndoStack::Limits{.steps = 3});
  Counter counter{stack};
  Held oldest;
  stack.registerUndo(oldest.action());
  for (int i = 1; i <= 3; ++i) counter.set(i);
  EXPECT_EQ(stack.undoCount(), 3u);
  EXPECT_TRUE(oldest.watch.expired());
  for (int i = 0; i < 5; ++i) stack.undo();
  EXPECT_EQ(counter.value, 0) << "the three newest steps are all there";
  EXPECT_EQ(stack.redoCount(), 3u);
}

TEST(UndoStack, TheCostLimitKeepsTheNewestUndoStepWhateverItCosts) {
  UndoStack stack(UndoStack::Limits{.cost = 100});
  Counter counter{stack};
  counter.stepCost = 40;
  counter.set(1);
  counter.set(2);
  EXPECT_EQ(stack.cost(), 80u);
  counter.set(3);
  EXPECT_EQ(stack.undoCount(), 2u);
  EXPECT_EQ(stack.cost(), 80u);
  counter.stepCost = 500;
  counter.set(4);
  EXPECT_EQ(stack.undoCount(), 1u);
  EXPECT_EQ(stack.cost(), 500u);
  stack.undo();
  EXPECT_EQ(counter.value, 3);
  EXPECT_FALSE(stack.canRedo()) << "a redo step beyond the limit goes at once";
  EXPECT_EQ(stack.cost(), 0u);
}

TEST(UndoStack, RedoStepsGoOldestFirstWhenTheUndoSideHasNoneToGive) {
  UndoStack stack(UndoStack::Limits{.cost = 100});
  Counter counter{stack};
  counter.stepCost = 40;
  counter.set(1);
  counter.set(2);
  counter.stepCost = 60;  // what the inverses cost
  stack.undo();
  EXPECT_EQ(stack.cost(), 100u);
  stack.undo();
  EXPECT_EQ(stack.redoCount(), 1u);
  EXPECT_EQ(stack.cost(), 60u);
  stack.redo();
  EXPECT_EQ(counter.value, 1);
  EXPECT_FALSE(stack.canRedo()) << "the redo back to 2 was the oldest";
}

TEST(UndoStack, RemovingEverythingReleasesEveryStep) {
  UndoStack stack;
  Held undoSide;
  Held redoSide;
  stack.registerUndo(undoSide.action(), 3);
  stack.registerUndo([&] { stack.registerUndo(redoSide.action(), 5); }, 2);
  stack.undo();
  EXPECT_FALSE(redoSide.watch.expired());
  EXPECT_EQ(stack.cost(), 8u);
  stack.removeAllActions();
  EXPECT_TRUE(undoSide.watch.expired());
  EXPECT_TRUE(redoSide.watch.expired());
  EXPECT_EQ(stack.cost(), 0u);
  EXPECT_FALSE(stack.canUndo() || stack.canRedo());
}

TEST(UndoStack, UndoingInsideAnActionIsRefused) {
  UndoStack stack;
  int runs = 0;
  stack.registerUndo([&] {
    ++runs;
    stack.undo();
  });
  stack.registerUndo([&] { ++runs; });
  stack.undo();
  EXPECT_EQ(runs, 1);
  stack.undo();
  EXPECT_EQ(runs, 2) << "the nested undo ran nothing";
  EXPECT_FALSE(stack.canUndo());
}
