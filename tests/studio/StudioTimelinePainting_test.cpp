// The dock's lanes keep their picture between paints: whatever changed on a
// lane, the picture a lane shows after the playhead has swept over it is the
// one a dock painting from scratch shows. And the playhead's pin: where it
// sits, how it grows, and its handle scrubbing. And how strongly a block's
// label symbol is inked.
#include "studio/timeline/RecordingClipTimelineControl.h"
#include "studio/timeline/StudioBlockStyle.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/timeline/StudioPlayheadPin.h"
#include "studio/timeline/StudioLaneSources.h"
#include "studio/timeline/StudioTimelineDock.h"
#include "studio/timeline/StudioTimelineLane.h"
#include "ui/AppearanceScope.h"
#include "ui/SymbolImage.h"
#include "ui/SpringAnimator.h"

#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <functional>

using namespace studiotest;

namespace {

// Where two pictures differ: how many pixels, within which rectangle.
std::string pictureDifference(const QImage &a, const QImage &b) {
  if (a.size() != b.size()) return "sizes differ";
  int count = 0;
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++count;
        box |= QRect(x, y, 1, 1);
      }
  if (count == 0) return {};
  return QStringLiteral("%1 pixels differ within %2,%3 %4x%5")
      .arg(count)
      .arg(box.x())
      .arg(box.y())
      .arg(box.width())
      .arg(box.height())
      .toStdString();
}

// The largest difference of one colour channel between two pictures.
int largestPictureDifference(const QImage &a, const QImage &b) {
  if (a.size() != b.size()) return 255;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  return largest;
}

class StudioTimelinePaintingTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;
  std::unique_ptr<StudioTimelineDock> dock;

  void SetUp() override {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
    dock = makeDock();
  }

  std::unique_ptr<StudioTimelineDock> makeDock(std::optional<bool> dark = std::nullopt, double zoom = 1,
                                               double anchor = 0) {
    auto made = std::make_unique<StudioTimelineDock>(*model, services.defaults);
    AppearanceScope::setForcedDark(made.get(), dark);
    made->resize(1040, made->minimumHeight());
    made->show();
    if (zoom != 1) {
      made->applyZoom(zoom, anchor);
      // Where the kept dock was scrolled to by following the playhead.
      made->findChild<QScrollBar *>(QStringLiteral("StudioTimelineScroll"))->setValue(int(dock->viewState().scrollX()));
    }
    settle();
    return made;
  }

  // Springs of selections and handles come to rest first: the kept pictures
  // are compared at rest with ones painted afresh.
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

  // The playhead passes over every lane: each lane paints only strips.
  void sweep() const {
    for (double t : {0.2, 2.5, 4.1, 6.6, 9.3, 1.0}) {
      model->seek(t);
      settle();
    }
  }

  static QImage visiblePicture(QWidget &widget) {
    return widget.grab(widget.visibleRegion().boundingRect()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }

  // Every lane and the filmstrip of `dock` against a dock painted afresh.
  void expectSameAsFresh(StudioTimelineDock &fresh, const char *step) const {
    SCOPED_TRACE(step);
    ASSERT_DOUBLE_EQ(dock->viewState().scrollX(), fresh.viewState().scrollX());
    ASSERT_DOUBLE_EQ(dock->viewState().zoom(), fresh.viewState().zoom());
    for (StudioTrack track : {StudioTrack::text, StudioTrack::overlay, StudioTrack::zooms, StudioTrack::audio}) {
      const QImage kept = visiblePicture(*dock->lane(track));
      const QImage painted = visiblePicture(*fresh.lane(track));
      ASSERT_FALSE(kept.isNull());
      EXPECT_EQ(pictureDifference(kept, painted), "") << "lane " << StudioTracks::rawValue(track).toStdString();
    }
    EXPECT_EQ(pictureDifference(visiblePicture(*dock->clipControl()), visiblePicture(*fresh.clipControl())), "") << "filmstrip";
  }
};

TEST_F(StudioTimelinePaintingTest, KeptLanePicturesFollowEveryKindOfChange) {
  struct Step {
    const char *name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"items added", [&] {
         model->addZoomCue(1, 3);
         model->addRedaction(4, RecordingRedaction::Style::blur);
         model->addText(6);
       }},
      {"a selection", [&] { model->selectZoomCue(model->zoomCues().front().id); }},
      {"an item moved", [&] {
         ZoomCue cue = model->zoomCues().front();
         cue.start += 2;
         cue.end += 2;
         model->zoomLane().beginEdit();
         model->updateZoomCue(cue);
         model->zoomLane().commitEdit(QStringLiteral("Move Zoom"));
       }},
      {"undone", [&] { model->undo(); }},
      {"a clip split and selected", [&] {
         model->splitClip(5);
         model->selectClip(model->clipTimeline().segments.back().id);
       }},
      {"selection cleared", [&] { model->clearTimelineSelection(); }},

      // Clips and blocks that came, went or glided leave no trace in the kept pictures.
      {"a clip split along the spring", [&] { dock->animated([&] { model->splitClip(7); }); }},
      {"a clip deleted along the spring", [&] {
         model->selectClip(model->clipTimeline().segments.at(1).id);
         dock->animated([&] { model->deleteSelectedClip(); });
       }},
      {"a zoom removed along the spring", [&] {
         dock->animated([&] { model->removeZoomCue(model->zoomCues().front().id); });
       }},
  };
  for (const Step &step : steps) {
    sweep();
    step.change();
    settle();
    sweep();
    auto fresh = makeDock();
    expectSameAsFresh(*fresh, step.name);
  }
}

// A trim moves every block after it and changes the scale of the whole
// timeline: each lane's kept picture is drawn again from its new blocks.
TEST_F(StudioTimelinePaintingTest, KeptLanePicturesFollowATrimAndItsUndo) {
  model->addZoomCue(6, 8);
  model->addRedaction(7, RecordingRedaction::Style::blur);
  model->addText(8);
  model->splitClip(5);
  settle();
  const auto trim = [&] {
    RecordingClipSegment first = model->clipTimeline().segments.front();
    first.sourceStart += 0.7;
    model->trimClip(first);
  };
  for (const auto &[name, change] :
       std::initializer_list<std::pair<const char *, std::function<void()>>>{{"trimmed", trim}, {"undone", [&] { model->undo(); }}}) {
    SCOPED_TRACE(name);
    sweep();
    const QImage before = visiblePicture(*dock->lane(StudioTrack::zooms));
    change();
    settle();
    sweep();
    auto fresh = makeDock();
    EXPECT_NE(visiblePicture(*dock->lane(StudioTrack::zooms)), before) << "the blocks moved";
    for (StudioTrack track : {StudioTrack::text, StudioTrack::overlay, StudioTrack::zooms}) {
      const QImage kept = visiblePicture(*dock->lane(track));
      EXPECT_EQ(pictureDifference(kept, visiblePicture(*fresh->lane(track))), "") << StudioTracks::rawValue(track).toStdString();
    }
  }
}

// Blocks of one size share one outline in a paint: each block still fills
// its own span, a long one to its end and a short one no further.
TEST_F(StudioTimelinePaintingTest, BlocksOfDifferentLengthsEachFillTheirOwnSpan) {
  model->addZoomCue(1, 2);
  model->addZoomCue(3, 4);
  model->addZoomCue(5, 9);
  model->clearTimelineSelection();
  settle();
  StudioTimelineLane &zooms = *dock->lane(StudioTrack::zooms);
  const QImage picture = zooms.grab().toImage();
  const QRgb ground = picture.pixel(int(zooms.blockRect(model->zoomCues().at(0).id)->right() + 6), 15);
  for (const ZoomCue &cue : model->zoomCues()) {
    const QRectF rect = *zooms.blockRect(cue.id);
    SCOPED_TRACE(cue.end - cue.start);
    EXPECT_NE(picture.pixel(int(rect.right() - 3), int(rect.center().y())), ground) << "filled to its end";
    EXPECT_EQ(picture.pixel(int(rect.right() + 3), int(rect.center().y())), ground) << "and no further";
  }
}

TEST_F(StudioTimelinePaintingTest, KeptPicturesFollowZoomScrollAndAppearance) {
  model->addZoomCue(1, 3);
  model->addRedaction(4, RecordingRedaction::Style::pixelate);
  settle();
  sweep();
  dock->applyZoom(3, 5);
  settle();
  sweep();
  {
    auto fresh = makeDock(std::nullopt, 3, 5);
    expectSameAsFresh(*fresh, "zoomed in");
  }
  AppearanceScope::setForcedDark(dock.get(), true);
  settle();
  sweep();
  auto fresh = makeDock(true, 3, 5);
  expectSameAsFresh(*fresh, "dark");
}

TEST_F(StudioTimelinePaintingTest, HoveringABlockRepaintsItInTheKeptPicture) {
  model->addZoomCue(2, 5);
  model->clearTimelineSelection();
  settle();
  sweep();
  StudioTimelineLane &zooms = *dock->lane(StudioTrack::zooms);
  const QImage before = visiblePicture(zooms);
  const QPointF centre = zooms.blockRect(model->zoomCues().front().id)->center();
  QMouseEvent move(QEvent::MouseMove, centre, zooms.mapToGlobal(centre), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&zooms, &move);
  settle();
  sweep();
  EXPECT_NE(visiblePicture(zooms), before) << "the hovered block is lighter and shows its handles";
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&zooms, &leave);
  settle();
  sweep();
  EXPECT_EQ(visiblePicture(zooms), before);
}

TEST_F(StudioTimelinePaintingTest, TheKeptPictureIsTheDirectPaint) {
  // A lane out of any window paints straight onto the target; a shown one
  // through its kept picture. Both must give the same pixels.
  model->addZoomCue(1, 3);
  model->addRedaction(4, RecordingRedaction::Style::blur);
  model->addText(6);
  model->selectZoomCue(model->zoomCues().front().id);
  const StudioTimelineScale scale = dock->scale();
  using Make = std::unique_ptr<StudioLaneSource> (*)(RecordingStudioModel &, MotionTransaction &);
  MotionTransaction motion;
  struct Case {
    const char *name;
    Make make;
    // Translucent hatching over a translucent block rounds up to two levels apart
    // when the two are joined first and then laid on the ground.
    int tolerance;
  };
  const Case cases[] = {{"zooms", &StudioLaneSources::zooms, 0},
                        {"overlays", &StudioLaneSources::overlays, 2},
                        {"texts", &StudioLaneSources::texts, 0}};
  for (const auto &[name, make, tolerance] : cases) {
    SCOPED_TRACE(name);
    StudioTimelineLane shown(*model, make(*model, motion), motion);
    StudioTimelineLane direct(*model, make(*model, motion), motion);
    for (StudioTimelineLane *lane : {&shown, &direct}) {
      lane->resize(int(scale.contentWidth()), lane->height());
      lane->setScale(scale, 0);
      lane->refresh();
    }
    shown.show();
    settle();
    const QRect all(QPoint(), shown.size());
    ASSERT_EQ(shown.visibleRegion().boundingRect(), all);
    ASSERT_TRUE(direct.visibleRegion().isEmpty());
    const QImage kept = shown.grab(all).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage painted = direct.grab(all).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (tolerance == 0)
      EXPECT_EQ(pictureDifference(kept, painted), "");
    else
      EXPECT_LE(largestPictureDifference(kept, painted), tolerance) << pictureDifference(kept, painted);
  }
}

TEST(StudioPlayheadPin, StaysInsideTheAreaAndHidesOutsideIt) {
  struct Case {
    double x;
    double growth;
    double pinX;
    bool visible;
  };
  // An area from 40 (the lanes' edge) to 1000.
  const Case cases[] = {
      {500, 0, 500, true},                      // in the middle the head is centred on the time
      {1000, 0, 1000 - 8.5, true},              // at the right end the head is pulled in
      {1000, 1, 1000 - 28, true},               // the grown head too
      {1001.5, 0, 1000 - 8.5, true},            // just outside: still shown
      {1002.5, 0, 1000 - 8.5, false},           // more than 2 points outside: hidden
      {37.5, 0, 37.5, false},                   // left of the lanes
      {38.5, 0, 38.5, true},
  };
  for (const Case &each : cases) {
    SCOPED_TRACE(each.x);
    const StudioPlayheadPin pin = StudioPlayheadPin::place(each.x, 40, 1000, each.growth);
    EXPECT_DOUBLE_EQ(pin.pinX, each.pinX);
    EXPECT_EQ(pin.isVisible, each.visible);
    EXPECT_DOUBLE_EQ(pin.width, each.growth > 0 ? 56 : 17);
    EXPECT_DOUBLE_EQ(pin.headHeight, each.growth > 0 ? 17 : 12);
  }
}

TEST(StudioPlayheadPin, TheStemHangsUnderTheTimeWithinTheHead) {
  const QRectF frame(100, 5, 56, 80);
  const struct {
    double offset;
    double stemCentre;
  } cases[] = {{0, 128}, {20, 148}, {40, 156 - 4 - 1}, {-40, 100 + 4 + 1}};
  for (const auto &each : cases) {
    SCOPED_TRACE(each.offset);
    const QPainterPath path = StudioPlayheadPin::path(frame, 17, each.offset);
    EXPECT_TRUE(path.boundingRect().adjusted(-0.01, -0.01, 0.01, 0.01).contains(frame));
    const double low = frame.bottom() - 2;
    EXPECT_TRUE(path.contains(QPointF(each.stemCentre, low)));
    EXPECT_FALSE(path.contains(QPointF(each.stemCentre - 2, low)));
    EXPECT_FALSE(path.contains(QPointF(each.stemCentre + 2, low)));
    // The whole head is filled.
    EXPECT_TRUE(path.contains(QPointF(frame.left() + 6, frame.top() + 8)));
    EXPECT_TRUE(path.contains(QPointF(frame.right() - 6, frame.top() + 8)));
  }
  // A concave fillet joins the stem to the head.
  const QPainterPath middle = StudioPlayheadPin::path(frame, 17, 0);
  EXPECT_TRUE(middle.contains(QPointF(128 + 1.6, frame.top() + 17 + 0.3)));
  EXPECT_FALSE(middle.contains(QPointF(128 + 3.4, frame.top() + 17 + 3.4)));
}

// The pin is painted as a head and a stem: together they give the picture of
// the whole outline, with its two shadows, on any device scale and place.
TEST(StudioPlayheadPin, TheSplitPinPaintsWhatTheWholeOutlinePaints) {
  const auto paint = [](const QTransform &toDevice, QSize size, const std::function<void(QPainter &)> &draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 30, 34));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(toDevice);
    draw(painter);
    return image;
  };
  const auto fillWith = [](const auto &fill) {
    fill(QPointF(0, 0.5), QColor::fromRgbF(0, 0, 0, 0.14f));
    fill(QPointF(0, 1), QColor::fromRgbF(0, 0, 0, 0.08f));
    fill(QPointF(), QColor(10, 132, 255));
  };
  const struct {
    double x;
    double growth;
    QTransform toDevice;
  } cases[] = {
      {200, 0, QTransform()},
      {200.3, 0, QTransform()},
      {200.75, 1, QTransform()},
      {200.5, 0, QTransform::fromScale(2, 2)},
      {200.4, 1, QTransform(1.25, 0, 0, 1.25, 0.5, 0.75)},  // a fractional scale, placed off the pixel grid
      {996, 0, QTransform()},                                // at the area's end the stem leaves the middle
  };
  const double height = 240;
  for (const auto &each : cases) {
    SCOPED_TRACE(each.x);
    const StudioPlayheadPin pin = StudioPlayheadPin::place(each.x, 40, 1000, each.growth);
    const QRectF frame = pin.frame(height);
    const StudioPlayheadPin::Split split = StudioPlayheadPin::split(frame, pin.headHeight, pin.x - pin.pinX, each.toDevice);
    ASSERT_FALSE(split.stem.isEmpty());
    const double cutRow = split.stem.top() * each.toDevice.m22() + each.toDevice.dy();
    EXPECT_NEAR(cutRow, std::round(cutRow), 1e-9);
    EXPECT_DOUBLE_EQ(split.stem.bottom(), frame.bottom());
    EXPECT_LT(split.head.boundingRect().height(), 40);
    const QSize size = each.toDevice.mapRect(QRectF(0, 0, 1010, height + 2)).toAlignedRect().size();
    const QPainterPath outline = StudioPlayheadPin::path(frame, pin.headHeight, pin.x - pin.pinX);
    const QImage whole = paint(each.toDevice, size, [&](QPainter &painter) {
      fillWith([&](QPointF by, QColor colour) { painter.fillPath(outline.translated(by), colour); });
    });
    const QImage cut = paint(each.toDevice, size, [&](QPainter &painter) {
      fillWith([&](QPointF by, QColor colour) {
        painter.fillPath(split.head.translated(by), colour);
        painter.fillRect(split.stem.translated(by), colour);
      });
    });
    EXPECT_LE(largestPictureDifference(whole, cut), 4) << pictureDifference(whole, cut);
  }
  // A pin too short to cut is the whole outline.
  const StudioPlayheadPin pin = StudioPlayheadPin::place(300, 40, 1000, 0);
  const QRectF shortFrame = pin.frame(20);
  const StudioPlayheadPin::Split uncut = StudioPlayheadPin::split(shortFrame, pin.headHeight, 0, QTransform());
  EXPECT_TRUE(uncut.stem.isEmpty());
  EXPECT_EQ(uncut.head, StudioPlayheadPin::path(shortFrame, pin.headHeight, 0));
}

TEST_F(StudioTimelinePaintingTest, ThePlayheadHandleGrowsThePinAndScrubs) {
  model->seek(5);
  settle();
  QWidget &handle = *dock->playheadHandle();
  ASSERT_TRUE(handle.isVisible());
  EXPECT_FALSE(dock->isPlayheadActive());
  EXPECT_NEAR(handle.geometry().center().x(), dock->playheadPinFrame().center().x(), 1);
  EXPECT_EQ(handle.width(), 28);

  QEnterEvent enter(QPointF(5, 5), handle.mapToGlobal(QPointF(5, 5)), handle.mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(&handle, &enter);
  EXPECT_TRUE(dock->isPlayheadActive());
  EXPECT_EQ(handle.width(), 56);
  QTRY_COMPARE_WITH_TIMEOUT(dock->playheadPinFrame().width(), 56.0, 2000);

  // Dragging scrubs: paused, clamped to the recording at both ends.
  model->play();
  const QPoint from = handle.rect().center();
  QTest::mousePress(&handle, Qt::LeftButton, {}, from);
  EXPECT_FALSE(model->isPlaying());
  struct Case {
    int dx;
    double expected;
  };
  const double pointsPerSecond = dock->scale().pointsPerSecond();
  const Case cases[] = {{int(pointsPerSecond * 2), 7}, {-5000, 0}, {5000, model->duration()}};
  for (const Case &each : cases) {
    const QPointF at = QPointF(from) + QPointF(each.dx, 0);
    QMouseEvent move(QEvent::MouseMove, at, handle.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&handle, &move);
    EXPECT_NEAR(model->currentTime(), each.expected, 0.05) << each.dx;
  }
  QTest::mouseRelease(&handle, Qt::LeftButton, {}, from);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&handle, &leave);
  EXPECT_FALSE(dock->isPlayheadActive());
  QTRY_COMPARE_WITH_TIMEOUT(dock->playheadPinFrame().width(), 17.0, 2000);
}

TEST_F(StudioTimelinePaintingTest, ScrubbingOnTheRulerAlsoGrowsThePin) {
  QWidget &ruler = *dock->ruler();
  QTest::mousePress(&ruler, Qt::LeftButton, {}, QPoint(300, 30));
  EXPECT_TRUE(dock->isPlayheadActive());
  QTest::mouseRelease(&ruler, Qt::LeftButton, {}, QPoint(300, 30));
  EXPECT_FALSE(dock->isPlayheadActive());
}

TEST_F(StudioTimelinePaintingTest, TheHandleHidesWithThePinWhenScrolledAway) {
  model->seek(1);
  dock->applyZoom(8, 9);
  settle();
  EXPECT_FALSE(dock->playheadHandle()->isVisible());
  model->seek(9);
  settle();
  EXPECT_TRUE(dock->playheadHandle()->isVisible());
}

}  // namespace

namespace {

// How strongly a block's label symbol is inked: the largest share of the way
// from the block's fill to its ink that a pixel of the block reaches, away
// from the blend ramp and the edge handles, over the largest coverage of the
// symbol's own mask. `across` limits the look to the label's first points,
// where a symbol followed by a title stands alone.
double strongestInk(StudioTimelineLane &lane, const StudioLaneBlock &block, double skipLeading,
                    double across = 1e9) {
  QImage picture(lane.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  lane.render(&picture);
  const QRectF rect = lane.blockRect(block);
  const QColor fill = picture.pixelColor(int(rect.right() - 14), int(rect.top() + 3));
  const QColor ink = block.style->ink(block.isSelected).resolve(AppearanceScope::isDark(&lane));
  const double dr = ink.redF() - fill.redF(), dg = ink.greenF() - fill.greenF(), db = ink.blueF() - fill.blueF();
  const double span = dr * dr + dg * dg + db * db;
  EXPECT_GT(span, 0.05) << "the ink stands apart from the fill";
  double strongest = 0;
  for (int y = int(rect.top() + 2); y < int(rect.bottom() - 2); ++y)
    for (int x = int(rect.left() + std::max(skipLeading, 10.0) + 1);
         x < int(std::min(rect.right() - 11, rect.left() + std::max(skipLeading, 10.0) + 1 + across)); ++x) {
      const QColor p = picture.pixelColor(x, y);
      const double share =
          ((p.redF() - fill.redF()) * dr + (p.greenF() - fill.greenF()) * dg + (p.blueF() - fill.blueF()) * db) / span;
      strongest = std::max(strongest, share);
    }
  const QImage mask = SymbolImage::mask(block.systemImage, 9, QFont::Bold, 1);
  int coverage = 0;
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) coverage = std::max(coverage, qAlpha(mask.pixel(x, y)));
  EXPECT_GT(coverage, 128);
  return strongest / ink.alphaF() / (coverage / 255.0);
}

// A layout block narrow enough to show only its icon, and a zoom block's
// symbol before its scale, are drawn in the block's ink; the other lanes'
// symbols stay set back to 80 %.
TEST(StudioLaneSymbols, LayoutAndZoomSymbolsAreInkedLikeTheirTitlesOtherSymbolsAtEightyPercent) {
  Services services;
  ProjectFolder project;
  project.addCamera();
  auto model = openedModel(services, project.url());
  ASSERT_TRUE(model->isLoaded());
  model->addLayoutCue(4, 6);
  model->addText(1, 2.5);
  model->addZoomCue(7, 9);
  MotionTransaction motion;
  struct Case {
    const char *name;
    std::unique_ptr<StudioLaneSource> (*make)(RecordingStudioModel &, MotionTransaction &);
    double width;  // past the symbol's threshold and, but for zooms, short of the title's
    bool title;
    double expected;
  };
  const Case cases[] = {{"layouts", &StudioLaneSources::layouts, 60, false, 1.0},
                        {"texts", &StudioLaneSources::texts, 45, false, 0.8},
                        {"zooms", &StudioLaneSources::zooms, 80, true, 1.0}};
  for (const auto &[name, make, width, title, expected] : cases) {
    SCOPED_TRACE(name);
    StudioTimelineLane lane(*model, make(*model, motion), motion);
    AppearanceScope::setForcedDark(&lane, false);
    lane.refresh();
    ASSERT_EQ(lane.shownBlocks().size(), 1u);
    const StudioLaneBlock block = lane.shownBlocks().front();
    const double pointsPerSecond = width / (block.editorEnd - block.editorStart);
    const StudioTimelineScale scale{pointsPerSecond * model->duration(), model->duration(), 1};
    lane.resize(int(std::ceil(scale.contentWidth())), lane.height());
    lane.setScale(scale, 0);
    lane.refresh();
    ASSERT_NEAR(lane.blockRect(block).width(), width, 0.5);
    const StudioTimelineLane::Label label = lane.label(block, width);
    ASSERT_TRUE(label.symbol);
    ASSERT_EQ(label.title, title);
    ASSERT_DOUBLE_EQ(lane.shownOpacity(), 1);
    EXPECT_NEAR(strongestInk(lane, block, lane.blendRampWidth(width), title ? 10 : 1e9), expected, 0.06);
  }
}

}  // namespace
