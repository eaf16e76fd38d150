#include "recording/bar/BarTooltipModel.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A clock that only moves when the test says so.
class TooltipTestClock {
public:
  BarTooltipModel::Scheduler scheduler() {
    return [this](int milliseconds, std::function<void()> task) { m_tasks.emplace(m_now + milliseconds, std::move(task)); };
  }
  void advance(int milliseconds) {
    const int until = m_now + milliseconds;
    while (!m_tasks.empty() && m_tasks.begin()->first <= until) {
      auto task = std::move(m_tasks.begin()->second);
      m_now = m_tasks.begin()->first;
      m_tasks.erase(m_tasks.begin());
      task();
    }
    m_now = until;
  }

private:
  int m_now = 0;
  std::multimap<int, std::function<void()>> m_tasks;
};

QString shownText(const BarTooltipModel &model) { return model.visible() ? model.visible()->text : QString(); }

const QRectF kTooltipCell(40, 6, 40, 40);

TEST(BarTooltipModel, ShowsAfterARestAndStaysWarmForTheNeighbours) {
  TooltipTestClock clock;
  BarTooltipModel model(clock.scheduler());
  model.hover(QStringLiteral("stop"), QStringLiteral("Stop and save"), kTooltipCell);
  clock.advance(159);
  EXPECT_FALSE(model.visible()) << "not before 0.16 s";
  clock.advance(1);
  EXPECT_EQ(shownText(model), QStringLiteral("Stop and save"));
  EXPECT_EQ(model.visible()->frame, kTooltipCell);

  // Over to the neighbour within the warm period: at once.
  model.endHover(QStringLiteral("stop"));
  EXPECT_FALSE(model.visible()) << "leaving hides it at once";
  clock.advance(400);
  model.hover(QStringLiteral("discard"), QStringLiteral("Discard recording"), kTooltipCell);
  EXPECT_EQ(shownText(model), QStringLiteral("Discard recording"));

  // More than 0.5 s off every control: cold again.
  model.endHover(QStringLiteral("discard"));
  clock.advance(501);
  model.hover(QStringLiteral("stop"), QStringLiteral("Stop and save"), kTooltipCell);
  EXPECT_FALSE(model.visible());
  clock.advance(160);
  EXPECT_TRUE(model.visible());
}

TEST(BarTooltipModel, AQuickCrossingShowsNothingAndALateExitKeepsTheNextTooltip) {
  TooltipTestClock clock;
  BarTooltipModel model(clock.scheduler());
  model.hover(QStringLiteral("area"), QStringLiteral("Area"), kTooltipCell);
  clock.advance(100);
  model.endHover(QStringLiteral("area"));
  clock.advance(200);
  EXPECT_FALSE(model.visible()) << "crossed in under 0.16 s";

  model.hover(QStringLiteral("display"), QStringLiteral("Display"), kTooltipCell);
  clock.advance(160);
  model.hover(QStringLiteral("window"), QStringLiteral("Window"), kTooltipCell);
  model.endHover(QStringLiteral("display"));  // the exit arrives after the next enter
  EXPECT_EQ(shownText(model), QStringLiteral("Window"));
}

TEST(BarTooltipModel, APressHidesTheTooltipWithoutItsFadeAndKeepsItWarm) {
  TooltipTestClock clock;
  BarTooltipModel model(clock.scheduler());
  QList<bool> animations;
  QObject::connect(&model, &BarTooltipModel::visibleChanged, &model, [&](bool animated) { animations << animated; });
  model.hover(QStringLiteral("pauseResume"), QStringLiteral("Pause recording"), kTooltipCell);
  clock.advance(160);
  model.dismiss();
  EXPECT_FALSE(model.visible());
  EXPECT_EQ(animations, (QList<bool>{true, false}));
  clock.advance(1000);
  EXPECT_FALSE(model.visible()) << "no tooltip returns on its own";
  // The title flips on the hovered button: still warm, so at once.
  model.hover(QStringLiteral("pauseResume"), QStringLiteral("Resume recording"), kTooltipCell);
  EXPECT_EQ(shownText(model), QStringLiteral("Resume recording"));
}

}  // namespace
