// The Studio window on screen, driven by the keys a user presses: a split
// while the recording plays, its right part deleted, and playing on: the
// playback goes on over the edit's new item and ends where the edit ends.
#include "studio/RecordingStudioWindow.h"
#include "studio/StudioModelTestSupport.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QTest>

#include <cmath>

using namespace studiotest;

namespace {

// Keys typed on the X server, to the window that has the focus.
bool typeKeys(const QString &keys) {
  const int code = QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
  QTest::qWait(50);
  return code == 0;
}

// Moves the playback clock on in steps, as a frame clock would.
void playFor(Services &services, double seconds) {
  for (double played = 0; played < seconds - 1e-9; played += 0.1) {
    services.clock->advance(0.1);
    QTest::qWait(15);
  }
}

TEST(StudioPlayerItemsOnScreen, ASplitWhilePlayingKeepsPlayingAndEndsOnTheEditedTimeline) {
  Services services;
  ProjectFolder project;
  RecordingStudioWindow window(project.url(), services.bundle(), services.policy);
  window.resize(1360, 860);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(testsupport::movePointerOutside(window));
  RecordingStudioModel &model = window.model();
  ASSERT_TRUE(testsupport::waitUntil([&] { return model.isLoaded() && !model.player().frame().screen.isNull(); }, 10000));

  ASSERT_TRUE(typeKeys(QStringLiteral("space")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model.isPlaying(); }, 5000));
  playFor(services, 2.5);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model.currentTime() >= 2.4; }, 5000));

  // Ctrl+B splits at the playhead; Delete takes the part after it, which the split selected.
  ASSERT_TRUE(typeKeys(QStringLiteral("ctrl+b")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model.clipTimeline().segments.size() == 2; }, 5000));
  const double splitAt = model.clipTimeline().segments.front().sourceEnd;
  EXPECT_GT(splitAt, 2.3);
  ASSERT_TRUE(typeKeys(QStringLiteral("Delete")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model.clipTimeline().segments.size() == 1; }, 5000));
  EXPECT_DOUBLE_EQ(model.duration(), splitAt);

  // Played again at once, from the start, whether or not the edit's item is open yet.
  ASSERT_TRUE(typeKeys(QStringLiteral("space")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model.isPlaying(); }, 5000));
  double last = model.currentTime();
  EXPECT_LT(last, 0.5) << "playing from the end starts over";
  bool wentBack = false;
  double playedTo = 0;
  for (int step = 0; step < 60 && model.isPlaying(); ++step) {
    playedTo = model.currentTime();
    playFor(services, 0.1);
    wentBack = wentBack || model.currentTime() < last - 1e-9;
    last = model.currentTime();
  }
  EXPECT_FALSE(wentBack) << "the playhead never jumped back";
  EXPECT_GT(playedTo, splitAt - 0.3) << "the playback kept going over the edit's item up to the end";
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model.isPlaying(); }, 5000));
  EXPECT_DOUBLE_EQ(model.currentTime(), splitAt) << "the playback ended where the edit ends, not at the recording's end";
  EXPECT_TRUE(model.isPlayerCurrent());
  EXPECT_EQ(model.player().duration(), MovieMicros(std::llround(splitAt * 1e6)));
  // The last picture is the recording's at the split, not a later one of the deleted part.
  model.seek(splitAt - 0.05);
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return model.player().frame().screenTime == MovieMicros(std::llround((splitAt - 0.05) * 1e6)); }, 5000));
  EXPECT_EQ(recordedmovie::frameIndex(model.player().frame().screen), tenSecondRecording().frameShownAt(splitAt - 0.05));
  model.teardown();
}

}  // namespace
