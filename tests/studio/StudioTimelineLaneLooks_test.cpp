// How the dock's lanes look on a ten-second recording with a camera: the
// labels and blend ramps of layout blocks, lanes faded while their items have
// no effect, and the lane grounds with a hovering drop.
#include "studio/StudioModelTestSupport.h"
#include "studio/timeline/RecordingClipTimelineControl.h"
#include "studio/timeline/StudioTimelineDock.h"
#include "studio/timeline/StudioTimelineLane.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"

#include <QDragMoveEvent>
#include <QAbstractButton>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>

using namespace studiotest;

namespace {

class StudioTimelineLaneLooksTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;
  std::unique_ptr<StudioTimelineDock> dock;

  void SetUp() override {
    project.addCamera();
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
    ASSERT_TRUE(model->hasCameraVideo());
    dock = std::make_unique<StudioTimelineDock>(*model, services.defaults);
    dock->resize(1040, dock->minimumHeight());
    dock->show();
    ASSERT_EQ(dock->viewState().viewportWidth(), 1000);
    ASSERT_DOUBLE_EQ(dock->scale().pointsPerSecond(), 100);
  }

  StudioTimelineLane &lane(StudioTrack track) const { return *dock->lane(track); }

  static void settle() {
    const auto moving = [] {
      for (QWidget *top : QApplication::topLevelWidgets())
        for (const SpringAnimator *spring : top->findChildren<SpringAnimator *>())
          if (spring->isRunning()) return true;
      return false;
    };
    EXPECT_TRUE(testsupport::waitUntil([&] { return !moving(); }, 10000));
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }

  static QImage picture(QWidget &widget) { return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

  // The one layout block, unselected and at rest.
  QRectF layoutBlock(double from, double to) {
    model->addLayoutCue(from, to);
    EXPECT_EQ(model->cameraLayoutCues().size(), 1u);
    model->clearTimelineSelection();
    settle();
    const auto rect = lane(StudioTrack::layouts).blockRect(model->cameraLayoutCues().front().id);
    EXPECT_TRUE(rect);
    return rect.value_or(QRectF());
  }

  static int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
  }
};

TEST_F(StudioTimelineLaneLooksTest, ResettingClipsIsOfferedOnceEditedAndConfirmedBeforeItRuns) {
  RecordingClipTimelineControl &clips = *dock->clipControl();
  EXPECT_FALSE(clips.resetRequested) << "an unedited recording has nothing to reset";
  model->splitClip(4);
  ASSERT_EQ(model->clipTimeline().segments.size(), 2u);
  ASSERT_TRUE(clips.resetRequested);
  const int revision = model->undoRevision();

  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    clips.resetRequested();
    QMessageBox *dialog = dock->resetClipsConfirmation();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->text(), "Reset all clip edits?");
    EXPECT_EQ(dialog->informativeText(),
              "Every split, trim, deletion and speed change goes back to the original recording. You can undo this.");
    QAbstractButton *reset = nullptr;
    for (QAbstractButton *button : dialog->buttons())
      if (dialog->buttonRole(button) == QMessageBox::DestructiveRole) reset = button;
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->text(), "Reset Clips");
    if (confirm)
      reset->click();
    else
      dialog->reject();
    QApplication::processEvents();
    EXPECT_FALSE(dock->resetClipsConfirmation()) << "the dialog closes either way";
    EXPECT_EQ(model->clipTimeline().segments.size(), confirm ? 1u : 2u);
    EXPECT_EQ(model->undoRevision(), confirm ? revision + 1 : revision);
  }
  EXPECT_FALSE(clips.resetRequested) << "nothing left to reset";
  model->undo();
  EXPECT_EQ(model->clipTimeline().segments.size(), 2u);
  EXPECT_TRUE(clips.resetRequested);
}

}  // namespace
