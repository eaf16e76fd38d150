// The timeline dock on a loaded ten-second project: gestures on the lanes
// become model edits, one undo step per gesture, and the controls act on
// the model.
#include "studio/timeline/RecordingClipTimelineControl.h"
#include "studio/ShownText.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/lanes/RecordingTimelineThumbnailStore.h"
#include "studio/timeline/StudioTimelineDock.h"
#include "studio/timeline/StudioTimelineLane.h"
#include "ui/GlassIconButton.h"

#include <QDropEvent>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QToolTip>

using namespace studiotest;

namespace {

class StudioTimelineDockTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;
  std::unique_ptr<StudioTimelineDock> dock;

  void SetUp() override {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
    dock = std::make_unique<StudioTimelineDock>(*model, services.defaults);
    dock->resize(1040, dock->minimumHeight());
    dock->show();
    ASSERT_EQ(dock->viewState().viewportWidth(), 1000);
  }

  StudioTimelineLane &lane(StudioTrack track) const { return *dock->lane(track); }
  // A lane x for an editor time (the lanes start unscrolled).
  double xAt(double time) const { return dock->scale().x(time); }
  QString undoName() const { return model->editUndoManager().undoActionName(); }

  static void drag(QWidget &widget, QPointF from, QPointF to, int steps = 6) {
    QTest::mousePress(&widget, Qt::LeftButton, {}, from.toPoint());
    for (int i = 1; i <= steps; ++i) {
      const QPointF at = from + (to - from) * (double(i) / steps);
      QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&widget, &move);
    }
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, to.toPoint());
  }
};

TEST_F(StudioTimelineDockTest, DraggingAZoomBlockChangesTheModelAsOneUndoStep) {
  model->addZoomCue(2, 4);
  ASSERT_EQ(model->zoomCues().size(), 1u);
  const ZoomCue before = model->zoomCues().front();
  const auto rect = lane(StudioTrack::zooms).blockRect(before.id);
  ASSERT_TRUE(rect);
  const int revision = model->undoRevision();
  // One second to the right in many small moves.
  drag(lane(StudioTrack::zooms), rect->center(), rect->center() + QPointF(dock->scale().pointsPerSecond(), 0), 12);
  const ZoomCue after = model->zoomCues().front();
  EXPECT_NEAR(after.start, before.start + 1, 0.02);
  EXPECT_NEAR(after.end - after.start, before.end - before.start, 1e-6);
  EXPECT_EQ(undoName(), "Move Zoom");
  EXPECT_EQ(model->undoRevision(), revision + 1) << "the live moves made no steps of their own";
  model->undo();
  EXPECT_EQ(model->zoomCues().front(), before);
}

TEST_F(StudioTimelineDockTest, AShortPressOnABlockSelectsWithoutAnEdit) {
  model->addZoomCue(2, 4);
  model->clearTimelineSelection();
  const QUuid id = model->zoomCues().front().id;
  const QRectF rect = *lane(StudioTrack::zooms).blockRect(id);
  const int revision = model->undoRevision();
  drag(lane(StudioTrack::zooms), rect.center(), rect.center() + QPointF(6, 0), 2);
  EXPECT_EQ(model->zoomLane().selectedID(), id);
  EXPECT_EQ(model->undoRevision(), revision);
  EXPECT_FALSE(model->zoomLane().isEditing());
}

TEST_F(StudioTimelineDockTest, DraggingTheTrailingEdgeResizes) {
  model->addZoomCue(2, 4);
  const ZoomCue before = model->zoomCues().front();
  const QRectF rect = *lane(StudioTrack::zooms).blockRect(before.id);
  drag(lane(StudioTrack::zooms), QPointF(rect.right() - 3, rect.center().y()),
       QPointF(rect.right() - 3 + 2 * dock->scale().pointsPerSecond(), rect.center().y()));
  EXPECT_NEAR(model->zoomCues().front().end, before.end + 2, 0.02);
  EXPECT_EQ(model->zoomCues().front().start, before.start);
  EXPECT_EQ(undoName(), "Resize Zoom");
}

TEST_F(StudioTimelineDockTest, DraggingAcrossAnEmptyLaneAddsOverThatRange) {
  struct Case {
    StudioTrack track;
    const char *undo;
  };
  for (const Case &c : {Case{StudioTrack::zooms, "Add Zoom"}, Case{StudioTrack::text, "Add Text"}}) {
    drag(lane(c.track), QPointF(xAt(6), 15), QPointF(xAt(8), 15));
    EXPECT_EQ(undoName(), c.undo);
    EXPECT_FALSE(lane(c.track).pendingRange()) << "the pending block goes on release";
  }
  ASSERT_EQ(model->textOverlays().size(), 1u);
  EXPECT_NEAR(model->textOverlays().front().start, 6, 0.02);
  EXPECT_NEAR(model->textOverlays().front().end, 8, 0.02);
  EXPECT_NEAR(model->zoomCues().back().start, 6, 0.02);
}

TEST_F(StudioTimelineDockTest, AClickOnAnEmptyLaneSeeksAndClearsTheSelection) {
  model->addText(1);
  ASSERT_TRUE(model->textLane().selectedID());
  drag(lane(StudioTrack::zooms), QPointF(xAt(7), 15), QPointF(xAt(7) + 3, 15), 1);
  EXPECT_FALSE(model->textLane().selectedID());
  EXPECT_TRUE(model->zoomCues().empty()) << "a drag within 4 points scrubs";
  EXPECT_NEAR(model->currentTime(), 7.03, 0.05);
}

TEST_F(StudioTimelineDockTest, MovingATextKeepsItsLengthAndClosesOneStep) {
  model->addText(1);
  const RecordingTextOverlay before = model->textOverlays().front();
  const QRectF rect = *lane(StudioTrack::text).blockRect(before.id);
  drag(lane(StudioTrack::text), rect.center(), rect.center() + QPointF(-3 * dock->scale().pointsPerSecond(), 0));
  const RecordingTextOverlay after = model->textOverlays().front();
  EXPECT_NEAR(after.start, 0, 1e-6) << "pinned at the start of the timeline";
  EXPECT_NEAR(after.end - after.start, before.end - before.start, 1e-6);
  EXPECT_EQ(undoName(), "Move Text");
}

TEST_F(StudioTimelineDockTest, DeleteRemovesOnlyTheFirstSelectedKind) {
  model->addZoomCue(5, 7);
  model->addText(1);
  model->zoomLane().setSelectedID(model->zoomCues().front().id);
  model->textLane().setSelectedID(model->textOverlays().front().id);
  ASSERT_TRUE(dock->canDeleteSelection());
  dock->deleteSelection();
  EXPECT_TRUE(model->textOverlays().empty());
  EXPECT_EQ(model->zoomCues().size(), 1u);
  EXPECT_EQ(undoName(), "Remove Text");
}

TEST_F(StudioTimelineDockTest, SplitUndoAndRedoButtonsActOnTheClips) {
  GlassIconButton *undo = dock->button(QStringLiteral("undo"));
  GlassIconButton *redo = dock->button(QStringLiteral("redo"));
  EXPECT_FALSE(undo->isEnabled());
  model->seek(4);
  dock->button(QStringLiteral("split"))->click();
  ASSERT_EQ(model->clipTimeline().segments.size(), 2u);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  undo->click();
  EXPECT_EQ(model->clipTimeline().segments.size(), 1u);
  EXPECT_TRUE(redo->isEnabled());
  redo->click();
  EXPECT_EQ(model->clipTimeline().segments.size(), 2u);
}

TEST_F(StudioTimelineDockTest, TheDeleteButtonShowsOnlyWithASelection) {
  QWidget *remove = dock->button(QStringLiteral("delete"));
  EXPECT_FALSE(remove->isVisible());
  model->addText(2);
  EXPECT_TRUE(remove->isVisible());
  static_cast<QAbstractButton *>(remove)->click();
  EXPECT_TRUE(model->textOverlays().empty());
  EXPECT_FALSE(remove->isVisible());
}

TEST_F(StudioTimelineDockTest, HintsShowOnlyInEmptyLanes) {
  EXPECT_EQ(dock->hint(StudioTrack::text), QStringLiteral("Drag across to add text"));
  EXPECT_EQ(dock->hint(StudioTrack::zooms), QStringLiteral("Drag across to add a zoom"));
  EXPECT_FALSE(dock->hint(StudioTrack::clips));
  model->addText(2);
  EXPECT_FALSE(dock->hint(StudioTrack::text));
  model->setZoomEnabled(false);
  EXPECT_FALSE(dock->hint(StudioTrack::zooms)) << "no zoom hint while zooms are off";
}

TEST_F(StudioTimelineDockTest, ZoomingKeepsTheAnchorInPlaceAndFitReturns) {
  model->seek(5);
  // The lane has drawn its filmstrip, which settles a level to hold.
  (void)dock->clipControl()->grab();
  const double before = xAt(5) - dock->viewState().scrollX();
  dock->applyZoom(1.6, 5);
  EXPECT_DOUBLE_EQ(dock->viewState().zoom(), 1.6);
  EXPECT_NEAR(xAt(5) - dock->viewState().scrollX(), before, 1);
  EXPECT_TRUE(model->timelineThumbnails().frozenLevel()) << "the filmstrip holds its level";
  EXPECT_EQ(lane(StudioTrack::zooms).width(), 1600);
  EXPECT_EQ(dock->clipControl()->width(), 1600);
  dock->fitTimeline();
  EXPECT_EQ(dock->viewState().zoom(), 1);
  EXPECT_EQ(dock->viewState().scrollX(), 0);
}

TEST_F(StudioTimelineDockTest, TheRulerScrubsAndPauses) {
  model->play();
  QTest::mousePress(dock->ruler(), Qt::LeftButton, {}, QPoint(int(xAt(3)), 25));
  EXPECT_FALSE(model->isPlaying());
  EXPECT_TRUE(dock->isScrubbing());
  EXPECT_NEAR(model->currentTime(), 3, 0.02);
  QTest::mouseRelease(dock->ruler(), Qt::LeftButton, {}, QPoint(int(xAt(3)), 25));
  EXPECT_FALSE(dock->isScrubbing());
}

TEST_F(StudioTimelineDockTest, ResizingTheTracksStoresTheHeightAndKeepsTheClipsInView) {
  dock->resizeTracks(80);
  EXPECT_EQ(services.defaults.doubleValue(StudioTimelineDock::kTracksHeightKey), 80);
  EXPECT_EQ(dock->tracksHeight(), 80);
  EXPECT_EQ(dock->scrollY(), 40) << "the clip lane (68 to 120) fully visible";
  dock->resizeTracks(10);
  EXPECT_EQ(dock->tracksHeight(), 64);
  dock->resizeTracks(dock->fullTracksHeight() - 0.4);
  EXPECT_EQ(services.defaults.doubleValue(StudioTimelineDock::kTracksHeightKey), 0);
}

TEST_F(StudioTimelineDockTest, DroppedFilesPreviewTheirLanesAndImportAtTheDropTime) {
  const QString picture = services.folder.filePath(QStringLiteral("badge.png"));
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(picture));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(picture)});
  const QPointF over(40 + xAt(3), dock->height() - 20);
  QDragEnterEvent enter(over.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dock.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent move(over.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dock.get(), &move);
  ASSERT_TRUE(dock->mediaDrop());
  EXPECT_EQ(dock->mediaDrop()->tracks, std::set<StudioTrack>{StudioTrack::overlay});
  EXPECT_NEAR(dock->mediaDrop()->time, 3, 0.02);

  QMimeData other;
  other.setUrls({QUrl::fromLocalFile(services.folder.filePath(QStringLiteral("notes.xyz")))});
  EXPECT_EQ(dock->mediaDropFor(&other, xAt(1))->tracks, (std::set<StudioTrack>{StudioTrack::overlay, StudioTrack::audio}));
  QMimeData text;
  text.setText(QStringLiteral("hello"));
  EXPECT_FALSE(dock->mediaDropFor(&text, xAt(1)));

  QDropEvent drop(over, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dock.get(), &drop);
  EXPECT_FALSE(dock->mediaDrop()) << "the preview goes at the drop";
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->imageOverlays().size() == 1; }, 5000));
  EXPECT_NEAR(model->imageOverlays().front().start, 3, 0.02);
}

TEST_F(StudioTimelineDockTest, FilesThatCouldNotBeAddedAreReportedUntilDismissed) {
  const QString broken = services.folder.filePath(QStringLiteral("broken.png"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();
  model->importMedia({QUrl::fromLocalFile(broken)}, 1);
  ASSERT_TRUE(testsupport::waitUntil([&] { return dock->importErrorAlert() != nullptr; }, 5000));
  EXPECT_EQ(dock->importErrorAlert()->text(), *model->mediaImportError());
  dock->importErrorAlert()->button(QMessageBox::Ok)->click();
  EXPECT_FALSE(model->mediaImportError());
}

// The names of refused files are outside text: the alert shows each as
// written, never as markup.
TEST_F(StudioTimelineDockTest, RefusedFilesAreNamedAsWrittenInTheAlert) {
  QList<QUrl> files;
  for (const QString &name : kMarkupFileNames) {
    const QString path = services.folder.filePath(name);
    testsupport::writeFile(path, "not a sound");
    files << QUrl::fromLocalFile(path);
  }
  model->importMedia(files, 1);
  ASSERT_TRUE(testsupport::waitUntil([&] { return dock->importErrorAlert() != nullptr; }, 10000));
  auto *label = dock->importErrorAlert()->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
  ASSERT_NE(label, nullptr);
  const QString shown = studiotest::shownText(*label);
  EXPECT_EQ(shown, *model->mediaImportError());
  for (const QString &name : kMarkupFileNames) EXPECT_TRUE(shown.contains(name)) << shown.toStdString();
  dock->importErrorAlert()->button(QMessageBox::Ok)->click();
}

// A sound's name on its lane block comes from its file: its tooltip shows it as written.
TEST_F(StudioTimelineDockTest, AnAudioBlocksTooltipShowsItsFileNameAsWritten) {
  testmovie::Recipe recipe;
  recipe.video = false;
  recipe.seconds = 2;
  const QString sound = services.folder.filePath(kMarkupFileNames.first());
  ASSERT_TRUE(testmovie::write(sound, recipe));
  model->importMedia({QUrl::fromLocalFile(sound)}, 1);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->audioClips().size() == 1; }, 10000));
  const RecordingAudioClip clip = model->audioClips().front();
  ASSERT_EQ(clip.displayName, QStringLiteral("<img src=x><b>bold"));
  QApplication::processEvents();
  const auto rect = lane(StudioTrack::audio).blockRect(clip.id);
  ASSERT_TRUE(rect);
  QHelpEvent help(QEvent::ToolTip, rect->center().toPoint(), lane(StudioTrack::audio).mapToGlobal(rect->center().toPoint()));
  QApplication::sendEvent(&lane(StudioTrack::audio), &help);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_TRUE(shownToolTip(QToolTip::text()).startsWith(clip.displayName)) << shownToolTip(QToolTip::text()).toStdString();
  QToolTip::hideText();
}

}  // namespace
