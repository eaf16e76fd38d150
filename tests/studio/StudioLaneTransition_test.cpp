#include "studio/timeline/StudioLaneTransition.h"

#include "ui/Motion.h"

#include <QObject>

#include <gtest/gtest.h>

#include <map>

namespace {

// A lane of named blocks: each drawn where the transition places it, covering its rectangle.
struct FakeLane {
  QObject owner;
  std::map<QUuid, QRectF> targets;  // the blocks' places; a leaving block has none
  QRegion redrawn;
  int ends = 0;
  StudioLaneTransition transition{owner,
                                  {[this](const QUuid &id) -> std::optional<QRect> {
                                     const auto it = targets.find(id);
                                     const auto place = transition.place(
                                         id, it == targets.end() ? std::nullopt : std::optional(it->second));
                                     if (!place) return std::nullopt;
                                     return place->rect.toAlignedRect();
                                   },
                                   [this](const QRegion &region) { redrawn += region; },
                                   [this] { ++ends; }}};
};

}  // namespace

TEST(StudioLaneTransition, BlocksStartWhereDrawnComeFromNothingAndPruneToThoseStillDrawn) {
  FakeLane lane;
  const QUuid staying = QUuid::createUuid(), moving = QUuid::createUuid(), coming = QUuid::createUuid(),
              going = QUuid::createUuid();
  const QRectF still(0, 0, 10, 20), was(20, 0, 10, 20), now(40, 0, 30, 20), at(80, 0, 10, 20), gone(100, 0, 10, 20);
  lane.targets = {{staying, still}, {moving, now}, {coming, at}};

  lane.transition.restart();
  lane.transition.glide(staying, StudioLaneTransition::Place{still, 1}, still);
  lane.transition.glide(moving, StudioLaneTransition::Place{was, 1}, now);
  lane.transition.glide(coming, std::nullopt, at);
  lane.transition.fade(going, {gone, 1});
  ASSERT_TRUE(lane.transition.isRunning());

  // Before the spring moves: every way at its start.
  const auto stays = lane.transition.place(staying, still);
  EXPECT_EQ(stays->rect, still) << "a block already in place has no way";
  EXPECT_EQ(stays->presence, 1);
  EXPECT_EQ(lane.transition.place(moving, now)->rect, was);
  EXPECT_EQ(lane.transition.place(coming, at)->presence, 0) << "a new block grows in at its place";
  EXPECT_EQ(lane.transition.place(coming, at)->rect, at);
  EXPECT_EQ(lane.transition.place(going, std::nullopt)->rect, gone) << "a leaving block fades where it was";
  EXPECT_FALSE(lane.transition.place(QUuid::createUuid(), std::nullopt)) << "neither drawn nor leaving";

  // A change that does not animate: the leaving block is no longer drawn, the others glide on.
  lane.transition.prune([&](const QUuid &id) { return id != going; }, [](const QUuid &) { return true; });
  EXPECT_FALSE(lane.transition.place(going, std::nullopt));
  EXPECT_EQ(lane.transition.place(moving, now)->rect, was);
  EXPECT_EQ(lane.ends, 0);

  lane.transition.end();
  EXPECT_EQ(lane.ends, 1);
  EXPECT_FALSE(lane.transition.isRunning());
  EXPECT_EQ(lane.transition.place(moving, now)->rect, now);
  EXPECT_TRUE(lane.redrawn.contains(was.toAlignedRect())) << "where the moving block was drawn is cleared";
  EXPECT_TRUE(lane.redrawn.contains(at.toAlignedRect()));

  // Nothing to glide: no spring, and a prune of nothing ends at once.
  lane.transition.restart();
  lane.transition.glide(staying, StudioLaneTransition::Place{still, 1}, still);
  EXPECT_FALSE(lane.transition.run(Animation::morphQuick()));
  lane.transition.fade(going, {gone, 0.5});
  lane.transition.prune([](const QUuid &) { return false; }, [](const QUuid &) { return false; });
  EXPECT_FALSE(lane.transition.isRunning());
  EXPECT_EQ(lane.ends, 2);
}
