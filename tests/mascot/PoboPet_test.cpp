#include "MascotWorld.h"

#include "capture/Notices.h"
#include "mascot/PetPlacement.h"
#include "mascot/PoboTimer.h"
#include "mascot/widgets/NoticePill.h"
#include "mascot/widgets/PoboBubble.h"
#include "mascot/widgets/PoboChip.h"
#include "mascot/widgets/PoboPanel.h"
#include "mascot/widgets/PoboPetView.h"
#include "platform/AppWindowSharing.h"

namespace {

class PoboPetTest : public MascotWorld {
protected:
  PoboPet *startPet() {
    store->setBool(PoboPreferences::kSideTab, false);
    store->setBool(PoboPreferences::kEnabled, true);
    host->syncPet();
    return host->pet();
  }
};

TEST_F(PoboPetTest, StandsDockedAtRestAndGoesWhenTurnedOff) {
  store->setBool(PoboPreferences::kSideTab, true);
  store->setBool(PoboPreferences::kEnabled, true);
  host->syncPet();
  PoboPet *pet = host->pet();
  ASSERT_NE(pet, nullptr);
  EXPECT_EQ(pet->stage(), QSizeF(168, 129));
  EXPECT_EQ(pet->panel()->pos(),
            PetPlacement::dockedOrigin(screenFrame(), visibleFrame(), pet->stage(), 0.4, false).toPoint());
  EXPECT_EQ(pet->look().pose, QStringLiteral("giro34")) << "a resting docked mascot shows its three-quarter turn";
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(pet->panel()));
  EXPECT_FALSE(pet->view()->breathing()) << "a resting docked pet does not breathe";

  store->setString(PoboPreferences::kSize, QStringLiteral("small"));
  host->syncPet();
  EXPECT_EQ(pet->panel()->size(), QSize(132, 101));

  store->setBool(PoboPreferences::kEnabled, false);
  host->syncPet();
  EXPECT_EQ(host->pet(), nullptr);
}

TEST_F(PoboPetTest, WithoutTheSideTabTheMascotStandsFree) {
  PoboPet *pet = startPet();
  ASSERT_NE(pet, nullptr);
  EXPECT_EQ(pet->panel()->pos(), PetPlacement::freeOrigin(visibleFrame(), pet->stage(), -1, -1).toPoint());
  EXPECT_TRUE(pet->view()->breathing());
}

// Idle for five minutes, the pet dozes and then sleeps: a doze in progress is
// not started again by every life tick.
TEST_F(PoboPetTest, DozingReachesSleep) {
  PoboPet *pet = startPet();
  ASSERT_NE(pet, nullptr);
  ahead = 400;
  ASSERT_TRUE(testsupport::waitUntil([&] { return pet->asleep; }, 4000));
  EXPECT_EQ(pet->look().pose, QStringLiteral("dormindo"));
  // Any touch wakes it with a short surprise.
  pet->wake();
  EXPECT_FALSE(pet->asleep);
  EXPECT_EQ(pet->look().pose, QStringLiteral("surpreso"));
}

TEST_F(PoboPetTest, SleepSettingOffKeepsItAwake) {
  store->setBool(PoboPreferences::kSleep, false);
  PoboPet *pet = startPet();
  ahead = 400;
  pass(1800);
  EXPECT_FALSE(pet->asleep);
}

TEST_F(PoboPetTest, NoticesReactSpeakOrGoToThePill) {
  PoboPet *pet = startPet();
  ASSERT_NE(pet, nullptr);
  host->present(Notice{NoticeKind::success, QStringLiteral("Copied 3 lines."), QStringLiteral("Build"),
                       QStringLiteral("documento")});
  ASSERT_NE(pet->bubble(), nullptr);
  EXPECT_TRUE(pet->bubble()->isShown());
  EXPECT_EQ(pet->bubble()->content().title, QStringLiteral("Copied 3 lines."));
  EXPECT_EQ(pet->look().pose, QStringLiteral("documento"));
  EXPECT_TRUE(pet->view()->hopping());

  store->setString(PoboPreferences::kBalloons, QStringLiteral("none"));
  pet->bubble()->close();
  host->present(Notice{NoticeKind::success, QStringLiteral("Captured.")});
  EXPECT_FALSE(pet->bubble()->isShown()) << "no balloon, only the reaction";
  EXPECT_EQ(pet->look().pose, QStringLiteral("feliz"));

  const QString lastPillTitle = QStringLiteral("Could not save.");
  host->present(Notice{NoticeKind::error, lastPillTitle});
  EXPECT_EQ(host->noticePill().model().title(), lastPillTitle);
  EXPECT_EQ(pet->look().pose, QStringLiteral("feliz")) << "an error in the pill leaves the mascot alone";
}

TEST_F(PoboPetTest, ReducedMotionMeansNoHopAndNoBreath) {
  reducedMotion = true;
  PoboPet *pet = startPet();
  ASSERT_NE(pet, nullptr);
  EXPECT_FALSE(pet->view()->breathing());
  pet->react(PetLook{QStringLiteral("feliz"), PoboDot::green, 0}, 1.5, true);
  EXPECT_FALSE(pet->view()->hopping());
}

TEST_F(PoboPetTest, FullScreenElsewhereSendsItAwayAndErrorsToThePill) {
  PoboPet *pet = startPet();
  ASSERT_NE(pet, nullptr);
  fullScreen = true;
  pet->tickLife();
  EXPECT_TRUE(pet->suspended);
  EXPECT_TRUE(pet->away);
  EXPECT_FALSE(pet->panel()->isVisible());
  host->present(Notice{NoticeKind::warning, QStringLiteral("Disk full.")});
  EXPECT_EQ(host->noticePill().model().title(), QStringLiteral("Disk full."));
  host->present(Notice{NoticeKind::success, QStringLiteral("Captured.")});
  EXPECT_NE(host->noticePill().model().title(), QStringLiteral("Captured."));
  EXPECT_EQ(pet->look().pose, QStringLiteral("feliz"));
  fullScreen = false;
  pet->tickLife();
  EXPECT_FALSE(pet->away);
  EXPECT_TRUE(pet->panel()->isVisible());
}

TEST_F(PoboPetTest, ReleasingADragStoresWhereItStands) {
  store->setBool(PoboPreferences::kEnabled, true);
  store->setBool(PoboPreferences::kSideTab, true);
  host->syncPet();
  PoboPet *pet = host->pet();
  ASSERT_NE(pet, nullptr);
  const QPointF grab = pet->panel()->frame().center();

  // Dragged into the middle of the screen: free, stored as fractions.
  pet->mousePressed(grab);
  const QPointF middle = screenFrame().center();
  pet->mouseDragged(grab + QPointF(-2, 0));
  EXPECT_FALSE(pet->dragging) << "under 5 points a press stays a click";
  pet->mouseDragged(middle);
  EXPECT_TRUE(pet->dragging);
  EXPECT_EQ(pet->look().pose, QStringLiteral("surpreso"));
  pet->mouseUp();
  EXPECT_FALSE(store->boolValue(PoboPreferences::kDocked));
  EXPECT_EQ(store->string(PoboPreferences::kDisplay), QGuiApplication::primaryScreen()->name());
  const QPointF fractions = PetPlacement::freeFractions(pet->panel()->frame(), visibleFrame());
  EXPECT_NEAR(store->doubleValue(PoboPreferences::kX), fractions.x(), 0.02);

  // Dragged back against the right edge: docked again.
  const QPointF from = pet->panel()->frame().center();
  pet->mousePressed(from);
  pet->mouseDragged(QPointF(screenFrame().right() - 10, from.y()));
  pet->mouseUp();
  EXPECT_TRUE(store->boolValue(PoboPreferences::kDocked));
  const double dockY = store->doubleValue(PoboPreferences::kDockY);
  EXPECT_GE(dockY, 0.05);
  EXPECT_LE(dockY, 0.9);
}

TEST_F(PoboPetTest, ChipShowsRecordingExportAndReading) {
  PoboPet *pet = startPet();
  ASSERT_NE(pet, nullptr);
  recordingOn = true;
  recordedSeconds = 75.9;
  pet->syncRecording();
  ASSERT_NE(pet->chip(), nullptr);
  EXPECT_EQ(pet->chip()->view()->content(), (PoboChipContent{QStringLiteral("Recording 1:15"), PoboDot::red, std::nullopt}));
  EXPECT_EQ(pet->look().pose, QStringLiteral("correndo"));
  recordingPaused = true;
  pet->syncRecording();
  EXPECT_EQ(pet->chip()->view()->content().text, QStringLiteral("Paused 1:15"));
  EXPECT_EQ(pet->chip()->view()->content().dot, PoboDot::gray);
  EXPECT_EQ(pet->look(), (PetLook{QStringLiteral("normal"), PoboDot::gray, 0}));
  recordingOn = recordingPaused = false;
  pet->syncRecording();

  exportProgress = 0.125;
  pet->tickLife();
  EXPECT_EQ(pet->chip()->view()->content(), (PoboChipContent{QStringLiteral("Exporting the video 13%"), PoboDot::green, 0.125}));
  exportProgress = 1.0;
  pet->tickLife();
  EXPECT_FALSE(pet->task.has_value()) << "a progress of exactly 1 is no export";

  // The reading count is watched: a change reaches the pet on the next turn,
  // with no life tick in between.
  ASSERT_NE(readingWatch, nullptr);
  const auto readingBecomes = [this](int count) {
    readingCount = count;
    readingWatch->changed();
    pass(50);
  };
  readingBecomes(2);
  EXPECT_FALSE(pet->indexing) << "two images waiting do not start the chip";
  readingBecomes(3);
  EXPECT_TRUE(pet->indexing);
  EXPECT_EQ(pet->chip()->view()->content().text, QStringLiteral("Reading the text in the images\u2026 3 to go"));
  readingBecomes(1);
  EXPECT_TRUE(pet->indexing) << "it ends only when none is left";
  readingBecomes(0);
  EXPECT_FALSE(pet->indexing);
  EXPECT_EQ(pet->look().pose, QStringLiteral("checklist"));
}

TEST(PoboPetClock, MinutesAndSecondsNeverNegative) {
  EXPECT_EQ(PoboPet::clock(75), QStringLiteral("1:15"));
  EXPECT_EQ(PoboPet::clock(-3), QStringLiteral("0:00"));
  EXPECT_EQ(PoboPet::clock(3599.9), QStringLiteral("59:59"));
}

}  // namespace
