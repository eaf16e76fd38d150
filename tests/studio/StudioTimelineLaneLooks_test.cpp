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

TEST_F(StudioTimelineLaneLooksTest, ALayoutBlockShowsItsIconFrom44PointsAndItsTitleFrom74) {
  layoutBlock(2, 6);
  const StudioTimelineLane &layouts = lane(StudioTrack::layouts);
  ASSERT_EQ(layouts.shownBlocks().size(), 1u);
  const StudioLaneBlock &block = layouts.shownBlocks().front();
  ASSERT_FALSE(block.systemImage.isEmpty());
  ASSERT_FALSE(block.title.isEmpty());
  struct Case {
    double width;
    bool symbol;
    bool title;
  };
  for (const Case &c : {Case{24, false, false}, Case{43.9, false, false}, Case{44, true, false},
                        Case{73.9, true, false}, Case{74, true, true}, Case{400, true, true}}) {
    SCOPED_TRACE(c.width);
    const StudioTimelineLane::Label label = layouts.label(block, c.width);
    EXPECT_EQ(label.symbol, c.symbol);
    EXPECT_EQ(label.title, c.title);
  }
}

TEST_F(StudioTimelineLaneLooksTest, ALayoutBlockShadesItsFirstSixTenthsOfASecond) {
  const QRectF rect = layoutBlock(2, 6);
  ASSERT_NEAR(rect.width(), 400, 0.5);
  EXPECT_NEAR(lane(StudioTrack::layouts).blendRampWidth(rect.width()), 60, 1e-9);
  const QImage shown = picture(lane(StudioTrack::layouts));
  // A row above the label, clear of the rounded corners.
  const int y = int(rect.top()) + 4;
  const QRgb body = shown.pixel(int(rect.right()) - 30, y);
  const int near = channelDistance(shown.pixel(int(rect.left()) + 12, y), body);
  const int midway = channelDistance(shown.pixel(int(rect.left()) + 35, y), body);
  EXPECT_GT(near, midway) << "the ramp fades towards the body";
  EXPECT_GT(midway, 0);
  EXPECT_EQ(channelDistance(shown.pixel(int(rect.left()) + 64, y), body), 0) << "past 0.6 s the bar is plain";
}

TEST_F(StudioTimelineLaneLooksTest, AShortLayoutBlocksRampCoversHalfOfIt) {
  const QRectF rect = layoutBlock(2, 2.5);
  ASSERT_NEAR(rect.width(), 50, 0.5);
  EXPECT_NEAR(lane(StudioTrack::layouts).blendRampWidth(rect.width()), 25, 1e-9);
  const QImage shown = picture(lane(StudioTrack::layouts));
  // Mid-height, past the centred icon: only the ramp can differ here.
  const int y = int(rect.center().y());
  const QRgb body = shown.pixel(int(rect.left()) + 42, y);
  EXPECT_EQ(channelDistance(shown.pixel(int(rect.left()) + 35, y), body), 0);
  EXPECT_GT(channelDistance(shown.pixel(int(rect.left()) + 3, int(rect.top()) + 11), body), 0);
}

// The icon, and from 74 points the title, sit in the middle of the bar, not
// at its leading edge.
TEST_F(StudioTimelineLaneLooksTest, ALayoutBlocksLabelIsCentredInItsBar) {
  struct Case {
    double seconds;
    double width;
  };
  for (const Case &c : {Case{4, 400}, Case{1.2, 120}, Case{0.5, 50}}) {
    SCOPED_TRACE(c.width);
    model->removeLayoutCue(model->cameraLayoutCues().empty() ? QUuid() : model->cameraLayoutCues().front().id);
    const QRectF rect = layoutBlock(2, 2 + c.seconds);
    ASSERT_NEAR(rect.width(), c.width, 0.5);
    const QImage shown = picture(lane(StudioTrack::layouts));
    // The ramp's strongest shade, in a row above the label: the label's ink is darker than that.
    const QRgb body = shown.pixel(int(rect.right()) - 9, int(rect.top()) + 4);
    const int ramp = channelDistance(shown.pixel(int(rect.left()) + 8, int(rect.top()) + 4), body);
    int first = -1;
    int last = -1;
    for (int y = int(rect.top()) + 5; y < int(rect.bottom()) - 5; ++y)
      for (int x = int(rect.left()) + 8; x < int(rect.right()) - 8; ++x)
        if (channelDistance(shown.pixel(x, y), shown.pixel(int(rect.right()) - 9, y)) > ramp + 24) {
          first = first < 0 ? x : std::min(first, x);
          last = std::max(last, x);
        }
    ASSERT_GE(first, 0) << "the label shows";
    EXPECT_NEAR((first + last + 1) / 2.0, rect.center().x(), 2.5);
    EXPECT_GE(first, rect.left() + 10) << "within the padding";
    EXPECT_LE(last + 1, rect.right() - 10);
  }
}

TEST_F(StudioTimelineLaneLooksTest, LanesWithoutEffectAreDrawnFadedAndStillEdit) {
  model->addZoomCue(2, 4);
  layoutBlock(5, 8);
  model->clearTimelineSelection();
  settle();
  struct Case {
    const char *name;
    StudioTrack track;
    std::function<void(bool)> turnOn;
  };
  const Case cases[] = {
      {"zooms", StudioTrack::zooms, [&](bool on) { model->setZoomEnabled(on); }},
      {"camera", StudioTrack::layouts, [&](bool on) {
         RecordingStudioStyle style = model->style();
         style.camera.isVisible = on;
         model->setStyle(style);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    StudioTimelineLane &faded = lane(c.track);
    EXPECT_DOUBLE_EQ(faded.shownOpacity(), 1);
    const QRectF block = faded.blockRect(faded.shownBlocks().front());
    const QPoint at(int(block.right()) - 20, int(block.top()) + 4);
    // The empty lane at the right shows what lies behind it.
    const QPoint empty(faded.width() - 10, at.y());
    const QImage before = picture(faded);
    const QColor full = before.pixelColor(at);
    const QColor behind = before.pixelColor(empty);
    c.turnOn(false);
    settle();
    EXPECT_DOUBLE_EQ(faded.shownOpacity(), 0.45);
    const QImage after = picture(faded);
    const QColor dim = after.pixelColor(at);
    EXPECT_EQ(after.pixelColor(empty), behind);
    ASSERT_GT(std::abs(full.red() - behind.red()) + std::abs(full.green() - behind.green()) + std::abs(full.blue() - behind.blue()), 40);
    for (auto channel : {&QColor::red, &QColor::green, &QColor::blue})
      EXPECT_NEAR((dim.*channel)(), (behind.*channel)() + 0.45 * ((full.*channel)() - (behind.*channel)()), 1.5);
    // Faded, the lane still moves its block.
    const int revision = model->undoRevision();
    QTest::mousePress(&faded, Qt::LeftButton, {}, block.center().toPoint());
    for (int dx : {5, 12, 30}) {
      const QPointF p = block.center() + QPointF(dx, 0);
      QMouseEvent move(QEvent::MouseMove, p, faded.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&faded, &move);
    }
    QTest::mouseRelease(&faded, Qt::LeftButton, {}, (block.center() + QPointF(30, 0)).toPoint());
    EXPECT_EQ(model->undoRevision(), revision + 1);
    c.turnOn(true);
    settle();
    EXPECT_DOUBLE_EQ(faded.shownOpacity(), 1);
  }
}

TEST_F(StudioTimelineLaneLooksTest, TheLaneGroundIsFourPercentAndAHoveringDropTintsItsLanes) {
  QWidget &lanes = *dock->lanesViewport();
  const auto inLanes = [&](StudioTrack track) {
    return QRect(lane(track).mapTo(&lanes, QPoint(0, 0)), lane(track).size());
  };
  const QRect textLane = inLanes(StudioTrack::text);
  const QRect overlayLane = inLanes(StudioTrack::overlay);
  ASSERT_GT(overlayLane.top(), textLane.bottom());
  const int x = lanes.width() - 40;
  // The grounds alone over nothing: a pixel's alpha is the ground's own opacity.
  const auto groundAt = [&](const QRect &laneRect) {
    QImage shown(lanes.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    lanes.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    return shown.pixelColor(x, laneRect.center().y());
  };
  const QColor label = Palette::label().resolve(false);
  const QColor highlight = Palette::highlight().resolve(false);
  EXPECT_NEAR(groundAt(overlayLane).alpha(), 0.04 * label.alphaF() * 255, 0.6);
  const QString picturePath = services.folder.filePath(QStringLiteral("badge.png"));
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(picturePath));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(picturePath)});
  const QPoint over = lanes.mapTo(dock.get(), QPoint(300, overlayLane.center().y()));
  QDragEnterEvent enter(over, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dock.get(), &enter);
  QDragMoveEvent move(over, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dock.get(), &move);
  ASSERT_TRUE(dock->mediaDrop());
  ASSERT_EQ(dock->mediaDrop()->tracks, std::set<StudioTrack>{StudioTrack::overlay});
  const QColor tinted = groundAt(overlayLane);
  EXPECT_NEAR(tinted.alpha(), 0.12 * highlight.alphaF() * 255, 1) << "the lane the drop fills";
  EXPECT_NEAR(tinted.blueF(), highlight.blueF(), 0.05);
  EXPECT_NEAR(groundAt(textLane).alpha(), 0.04 * label.alphaF() * 255, 0.6) << "other lanes";
  // The insertion line runs the lane's full height, centred on the drop's x.
  const QImage shown = picture(lanes);
  const int lineX = int(std::lround(dock->scale().x(dock->mediaDrop()->time)));
  for (int y : {overlayLane.top() + 1, overlayLane.center().y(), overlayLane.bottom() - 1})
    EXPECT_LE(channelDistance(shown.pixel(lineX, y), highlight.rgba()), 40) << "row " << y;
  // Zoomed in about the end, the drop time lies left of the view: the line stays at the lane's edge.
  dock->applyZoom(4, 9.5);
  settle();
  ASSERT_LT(dock->scale().x(dock->mediaDrop()->time) - dock->viewState().scrollX(), 0);
  const QImage zoomed = picture(lanes);
  EXPECT_LE(channelDistance(zoomed.pixel(0, overlayLane.center().y()), highlight.rgba()), 40);
  QDragLeaveEvent leave;
  QApplication::sendEvent(dock.get(), &leave);
}

TEST_F(StudioTimelineLaneLooksTest, ATextBlockIsTitledWithItsLinesOrTextWhenEmpty) {
  model->addText(1);
  RecordingTextOverlay text = model->textOverlays().front();
  struct Case {
    const char *text;
    const char *title;
  };
  for (const Case &c : {Case{"", "Text"}, Case{"One\nTwo", "One Two"}, Case{"Hello  there", "Hello  there"}}) {
    SCOPED_TRACE(c.text);
    text.text = QString::fromUtf8(c.text);
    model->setText(text);
    QApplication::processEvents();
    ASSERT_EQ(lane(StudioTrack::text).shownBlocks().size(), 1u);
    EXPECT_EQ(lane(StudioTrack::text).shownBlocks().front().title, QString::fromUtf8(c.title));
  }
}

TEST_F(StudioTimelineLaneLooksTest, ATextIsAddedOnlyOverARangeLongerThanAFiftiethOfASecond) {
  StudioTimelineLane &texts = lane(StudioTrack::text);
  const auto dragOut = [&](double fromX, double toX) {
    QTest::mousePress(&texts, Qt::LeftButton, {}, QPoint(int(fromX), 15));
    for (double x : {fromX + (toX - fromX) / 2, toX}) {
      const QPointF p(x, 15);
      QMouseEvent move(QEvent::MouseMove, p, texts.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&texts, &move);
    }
    QTest::mouseRelease(&texts, Qt::LeftButton, {}, QPoint(int(toX), 15));
  };
  // 100 points a second: 5 points are 0.05 s.
  dragOut(600, 605);
  EXPECT_TRUE(model->textOverlays().empty());
  dragOut(300, 307);
  ASSERT_EQ(model->textOverlays().size(), 1u);
  EXPECT_NEAR(model->textOverlays().front().start, 3, 0.01);
}

TEST_F(StudioTimelineLaneLooksTest, AnAudioBlockMovesPastTheEndOfTheRecording) {
  testmovie::Recipe recipe;
  recipe.video = false;
  recipe.seconds = 2;
  const QString sound = services.folder.filePath(QStringLiteral("tone.m4a"));
  ASSERT_TRUE(testmovie::write(sound, recipe));
  model->importMedia({QUrl::fromLocalFile(sound)}, 7);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->audioClips().size() == 1; }, 10000));
  QApplication::processEvents();
  StudioTimelineLane &audio = lane(StudioTrack::audio);
  const RecordingAudioClip clip = model->audioClips().front();
  const QRectF rect = *audio.blockRect(clip.id);
  EXPECT_NEAR(rect.right(), 900, 1) << "two seconds at 100 points a second";
  const QPointF from(rect.left() + 30, rect.center().y());
  QTest::mousePress(&audio, Qt::LeftButton, {}, from.toPoint());
  for (double dx : {20.0, 200.0, 450.0}) {
    const QPointF p = from + QPointF(dx, 0);
    QMouseEvent move(QEvent::MouseMove, p, audio.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&audio, &move);
  }
  QTest::mouseRelease(&audio, Qt::LeftButton, {}, (from + QPointF(450, 0)).toPoint());
  EXPECT_NEAR(model->audioClips().front().start, clip.start + 4.5, 0.02) << "no stop at the end of the recording";
}

TEST_F(StudioTimelineLaneLooksTest, AWideZoomBlockNamesItsFocusUnlessItFollowsThePointer) {
  model->addZoomCue(2, 6);
  StudioTimelineLane &zooms = lane(StudioTrack::zooms);
  ZoomCue cue = model->zoomCues().front();
  struct Case {
    const char *name;
    ZoomAnchorMode mode;
    bool isEnabled;
    double width;
    const char *detail;
  };
  const Case cases[] = {
      {"smart_wide", ZoomAnchorMode::smartAnchor, true, 120, "Smart"},
      {"fixed_wide", ZoomAnchorMode::pinnedAnchor, true, 130, "Fixed"},
      {"smart_narrow", ZoomAnchorMode::smartAnchor, true, 119.9, nullptr},
      {"pointer_wide", ZoomAnchorMode::pointerAnchor, true, 300, nullptr},
      {"off_wide", ZoomAnchorMode::smartAnchor, false, 300, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    cue.anchorMode = c.mode;
    cue.isEnabled = c.isEnabled;
    model->zoomLane().beginEdit();
    model->updateZoomCue(cue);
    model->zoomLane().commitEdit(QStringLiteral("Change"));
    QApplication::processEvents();
    ASSERT_EQ(zooms.shownBlocks().size(), 1u);
    const StudioLaneBlock &block = zooms.shownBlocks().front();
    const StudioTimelineLane::Label label = zooms.label(block, c.width);
    EXPECT_TRUE(label.title) << "the value shows from 44 points";
    EXPECT_EQ(label.detail, c.detail != nullptr);
    if (c.detail) {
      EXPECT_EQ(block.detail, QString::fromLatin1(c.detail));
    }
  }
  // 70 points: the icon and the value only; 50: the value only.
  const StudioLaneBlock &block = zooms.shownBlocks().front();
  EXPECT_EQ(zooms.label(block, 70), (StudioTimelineLane::Label{true, true, false}));
  EXPECT_EQ(zooms.label(block, 50), (StudioTimelineLane::Label{false, true, false}));
}

TEST_F(StudioTimelineLaneLooksTest, AZoomBlocksMenuShowsItsSymbols) {
  model->addZoomCue(2, 6);
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    ZoomCue cue = model->zoomCues().front();
    cue.isEnabled = enabled;
    model->updateZoomCue(cue);
    QMenu menu;
    lane(StudioTrack::zooms).source().fillMenu(menu, cue.id);
    QStringList withIcons;
    for (QAction *action : menu.actions())
      if (!action->icon().isNull()) withIcons << action->text();
    EXPECT_EQ(withIcons, (QStringList{enabled ? "Turn Off This Zoom" : "Turn On This Zoom", "Remove Zoom"}));
  }
}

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
