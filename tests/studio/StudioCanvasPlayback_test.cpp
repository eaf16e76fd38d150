// The preview's paints while a recording of our recorder's shape plays on the
// test's own clock: one paint for each new picture where the screen moves,
// none where the recording holds a still picture and nothing over it moves,
// the pointer's moves over a still picture, none while paused.
#include "studio/RecordingStudioWindow.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/StudioWindowOnScreen.h"
#include "studio/canvas/StudioCanvas.h"

#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace canvas_playback_test {

using namespace studiotest;

// Counts the canvas's paints, and the screen pictures they showed.
class PaintCounter final : public QObject {
public:
  PaintCounter(StudioCanvas &canvas, RecordingStudioModel &model) : m_model(model) { canvas.installEventFilter(this); }
  int paints = 0;
  int pictures = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      const MovieMicros shown = m_model.player().frame().screenTime;
      if (shown != m_lastShown) ++pictures;
      m_lastShown = shown;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  RecordingStudioModel &m_model;
  MovieMicros m_lastShown{-2};
};

class CanvasPlayback : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioWindow> window;

  void SetUp() override { openWindow(); }

  void openWindow() {
    window = std::make_unique<RecordingStudioWindow>(project.url(), services.bundle(), services.policy);
    ASSERT_TRUE(studiotest::showUntilOpened(*window));
    ASSERT_TRUE(model().isLoaded());
  }

  RecordingStudioModel &model() const { return window->model(); }
  StudioCanvas &canvas() const { return *window->canvas(); }
  double shownSeconds() const { return double(model().player().frame().screenTime.count()) / 1e6; }

  // Moves to `seconds` and waits until its frame is on the canvas and nothing more is on its way.
  void settleAt(double seconds) {
    model().seek(seconds);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
          canvas().repaint();
          return std::abs(shownSeconds() - seconds) < 0.02 && canvas().composition().lastFrameIsCurrent();
        },
        10000));
    QTest::qWait(200);
  }

  // Moves the clock on until the player shows its next picture; false when none comes.
  bool step() {
    const MovieMicros before = model().player().frame().screenTime;
    services.clock->advance(1.0 / 60);
    for (int k = 0; k < 40; ++k) {
      if (testsupport::waitUntil([&] { return model().player().frame().screenTime != before; }, 200)) return true;
      services.clock->advance(1.0 / 240);
    }
    return false;
  }
};

TEST_F(CanvasPlayback, EachNewPictureWhereTheScreenMovesIsPaintedOnce) {
  settleAt(0.5);
  PaintCounter counter(canvas(), model());
  model().play();
  // Starting to play shows its own state once.
  QTest::qWait(100);
  const int atStart = counter.paints;
  EXPECT_LE(atStart, 1);
  constexpr int kSteps = 40;
  for (int k = 0; k < kSteps; ++k) {
    const int before = counter.paints;
    ASSERT_TRUE(step()) << "step " << k;
    // The picture's frame is composed on the pool, then painted.
    ASSERT_TRUE(testsupport::waitUntil([&] { return counter.paints > before; }, 3000)) << "step " << k;
    QTest::qWait(40);
  }
  EXPECT_EQ(counter.paints - atStart, kSteps) << counter.pictures << " pictures shown";
  EXPECT_EQ(counter.pictures, kSteps + (atStart > 0 ? 1 : 0)) << "every paint shows a new picture";
  model().pause();
}

TEST_F(CanvasPlayback, APictureTheRecordingHoldsIsNotPaintedAgain) {
  // From 3 s to 7 s the screen is still: the recording holds a picture a second.
  settleAt(4.1);
  PaintCounter counter(canvas(), model());
  model().play();
  QTest::qWait(100);
  const int atStart = counter.paints;
  int steps = 0;
  while (shownSeconds() < 4.6) {
    ASSERT_TRUE(step()) << "step " << steps;
    ++steps;
    QTest::qWait(30);
  }
  QTest::qWait(200);
  EXPECT_GE(steps, 10);
  EXPECT_LT(shownSeconds(), 5);
  EXPECT_EQ(counter.paints - atStart, 0) << "the held picture was painted again";
  model().pause();
}

// The pointer moves across the still stretch, as the recorder captures it beside the picture.
class CanvasPlaybackWithPointer : public CanvasPlayback {
protected:
  void SetUp() override {
    // As the recorder leaves it: the pointer is left out of the pictures and drawn from its own track.
    project.writeManifest([](CaptureManifest &manifest) {
      manifest.pointerSynthesized = true;
      manifest.pressEffectsBaked = false;
    });
    PointerCaptureFile capture;
    for (double t = 0; t <= 10; t += 0.02) capture.travel.append(PointerTravelSample{t, 0.1 + 0.08 * t, 0.5});
    project.writeInput(capture);
    openWindow();
  }
};

TEST_F(CanvasPlaybackWithPointer, APointerMovingOverAHeldPictureIsPaintedAsItMoves) {
  settleAt(4.1);
  PaintCounter counter(canvas(), model());
  model().play();
  QTest::qWait(100);
  const int atStart = counter.paints;
  // Half a second at the display's pace, within the held picture.
  for (int k = 0; k < 30; ++k) {
    services.clock->advance(1.0 / 60);
    QTest::qWait(40);
  }
  QTest::qWait(200);
  EXPECT_LT(shownSeconds(), 5) << "still the held picture";
  // The player shows the held picture again at each step; the pointer drawn over it moves on screen.
  EXPECT_GE(counter.paints - atStart, 15);
  EXPECT_LE(counter.paints - atStart, 31) << "one paint at most for each step of the clock";
  model().pause();
}

TEST_F(CanvasPlayback, NothingIsPaintedWhilePausedAndStill) {
  settleAt(1.0);
  model().play();
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(step());
  model().pause();
  QTest::qWait(300);
  PaintCounter counter(canvas(), model());
  services.clock->advance(1.0);
  QTest::qWait(600);
  EXPECT_EQ(counter.paints, 0);
  // A move while paused is painted once its frame is composed.
  model().seek(2.0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return counter.paints > 0; }, 5000));
  QTest::qWait(300);
  // The playhead's move itself, and the frame of the picture there.
  EXPECT_LE(counter.paints, 2);
  EXPECT_NEAR(shownSeconds(), 2.0, 0.02);
}

}  // namespace canvas_playback_test
