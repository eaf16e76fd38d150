// The timeline dock inside the Studio window on screen: what its lanes show
// as the user switches zooms off, hides the camera, empties a text and edits
// the clips, each reached through the window's own model and dock.
#include "studio/RecordingStudioWindow.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/StudioWindowOnScreen.h"
#include "support/TestEnvironment.h"
#include "studio/timeline/RecordingClipTimelineControl.h"
#include "studio/timeline/StudioTimelineDock.h"
#include "studio/timeline/StudioTimelineLane.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

using namespace studiotest;

namespace {

TEST(StudioTimelineDockOnScreen, LanesFollowTheLookAndTheClipEditsOfTheOpenRecording) {
  Services services;
  ProjectFolder project;
  project.addCamera();
  RecordingStudioWindow window(project.url(), services.bundle(), services.policy);
  ASSERT_TRUE(studiotest::showLoadedOnScreen(window));
  RecordingStudioModel &model = window.model();
  StudioTimelineDock &dock = *window.dock();

  model.addZoomCue(1, 3);
  model.addLayoutCue(4, 8);
  model.addText(6);
  QTest::qWait(100);

  // Zooms off and the camera hidden: both lanes fade and keep their blocks.
  StudioTimelineLane &zooms = *dock.lane(StudioTrack::zooms);
  StudioTimelineLane &layouts = *dock.lane(StudioTrack::layouts);
  ASSERT_TRUE(layouts.isVisible());
  EXPECT_DOUBLE_EQ(zooms.shownOpacity(), 1);
  EXPECT_DOUBLE_EQ(layouts.shownOpacity(), 1);
  model.setZoomEnabled(false);
  RecordingStudioStyle style = model.style();
  style.camera.isVisible = false;
  model.setStyle(style);
  QTest::qWait(50);
  EXPECT_DOUBLE_EQ(zooms.shownOpacity(), 0.45);
  EXPECT_DOUBLE_EQ(layouts.shownOpacity(), 0.45);
  EXPECT_EQ(zooms.shownBlocks().size(), 1u);
  EXPECT_EQ(layouts.shownBlocks().size(), 1u);

  // The layout block at this window's scale shows what its width allows, over its blend ramp.
  const StudioLaneBlock &layout = layouts.shownBlocks().front();
  const double width = layouts.blockRect(layout).width();
  const StudioTimelineLane::Label label = layouts.label(layout, width);
  EXPECT_EQ(label.symbol, width >= 44);
  EXPECT_EQ(label.title, width >= 74);
  EXPECT_NEAR(layouts.blendRampWidth(width), std::min(0.6 * dock.scale().pointsPerSecond(), width / 2), 1e-9);

  // A text emptied in the inspector is titled "Text" on its lane.
  RecordingTextOverlay text = model.textOverlays().front();
  text.text.clear();
  model.setText(text);
  QTest::qWait(50);
  ASSERT_EQ(dock.lane(StudioTrack::text)->shownBlocks().size(), 1u);
  EXPECT_EQ(dock.lane(StudioTrack::text)->shownBlocks().front().title, "Text");

  // Resetting clips is offered once a clip was split, and confirmed in the dock's dialog.
  RecordingClipTimelineControl &clips = *dock.clipControl();
  EXPECT_FALSE(clips.resetRequested);
  model.splitClip(5);
  QTest::qWait(50);
  ASSERT_TRUE(clips.resetRequested);
  clips.resetRequested();
  QMessageBox *dialog = dock.resetClipsConfirmation();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  QAbstractButton *reset = nullptr;
  for (QAbstractButton *button : dialog->buttons())
    if (dialog->buttonRole(button) == QMessageBox::DestructiveRole) reset = button;
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->text(), "Reset Clips");
  reset->click();
  ASSERT_TRUE(testsupport::waitUntil([&] { return model.clipTimeline().segments.size() == 1; }, 5000));
  EXPECT_FALSE(dock.resetClipsConfirmation());
  EXPECT_FALSE(clips.resetRequested);
}

}  // namespace
