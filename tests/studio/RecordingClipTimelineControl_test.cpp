#include "studio/timeline/RecordingClipTimelineControl.h"
#include "studio/lanes/RecordingTimelineThumbnailStore.h"

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Control = RecordingClipTimelineControl;

// What the control reported, in order.
struct LaneReports {
  std::vector<QUuid> selections;
  std::vector<double> seeks;
  std::vector<std::optional<double>> hovers;
  std::vector<double> splits;
  int deletes = 0;
  std::vector<RecordingClipSegment> trims;
  std::vector<std::pair<double, double>> zooms;
  std::vector<double> steps;
  std::vector<std::pair<QUuid, double>> speeds;
  std::vector<bool> scrubbing;
  int resets = 0;

  void connect(Control &control, bool withReset = false) {
    control.selectionDidChange = [this](QUuid id) { selections.push_back(id); };
    control.playheadDidChange = [this](double t) { seeks.push_back(t); };
    control.hoverTimeDidChange = [this](std::optional<double> t) { hovers.push_back(t); };
    control.splitRequested = [this](double t) { splits.push_back(t); };
    control.deleteRequested = [this] { ++deletes; };
    control.trimDidCommit = [this](RecordingClipSegment s) { trims.push_back(s); };
    control.zoomRequested = [this](double f, double t) { zooms.emplace_back(f, t); };
    control.stepRequested = [this](double d) { steps.push_back(d); };
    control.speedRequested = [this](QUuid id, double v) { speeds.emplace_back(id, v); };
    control.scrubbingDidChange = [this](bool b) { scrubbing.push_back(b); };
    if (withReset) control.resetRequested = [this] { ++resets; };
  }
};

RecordingClipSegment laneClip(double start, double end, double speed = 1) {
  return {QUuid::createUuid(), start, end, speed};
}

// A lane 1000 pt wide (the widget is 1001 wide; the lane is inset by 0.5).
struct LaneFixture {
  Control control;
  LaneReports reports;
  RecordingClipTimeline timeline;

  explicit LaneFixture(RecordingClipTimeline clips, double sourceDuration = 10, bool withReset = false)
      : timeline(std::move(clips)) {
    control.resize(1001, 61);
    reports.connect(control, withReset);
    control.update(QStringLiteral("Demo recording"), timeline, sourceDuration, nullptr, std::nullopt, 0);
    control.show();
  }
  QPoint at(double x, double y = 30) const { return QPoint(int(std::lround(x)), int(y)); }
  // Pointer events at exact (fractional) positions in the widget.
  void send(QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPointF local(x, 30);
    QMouseEvent event(type, local, control.mapToGlobal(local), button, buttons, Qt::NoModifier);
    event.setTimestamp(m_clock += 20);
    QCoreApplication::sendEvent(&control, &event);
  }
  void press(double x) { send(QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton); }
  void drag(double x) { send(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton); }
  void hover(double x) { send(QEvent::MouseMove, x, Qt::NoButton, Qt::NoButton); }
  void release(double x) { send(QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton); }
  quint64 m_clock = 1000;
  void select(const QUuid &id) {
    control.update(QStringLiteral("Demo recording"), timeline, 10, nullptr, id, control.playheadTime());
  }
};

TEST(ClipLaneGeometry, ClipsAreSeparatedByFourPoints) {
  const auto a = laneClip(0, 4);
  const auto b = laneClip(4, 10);
  LaneFixture lane({{a, b}});
  const QRectF first = *lane.control.clipRect(a.id);
  const QRectF second = *lane.control.clipRect(b.id);
  EXPECT_DOUBLE_EQ(second.left() - first.right(), 4);
  EXPECT_DOUBLE_EQ(first.left(), 2.5);
  EXPECT_DOUBLE_EQ(first.top(), 2.5);
  EXPECT_DOUBLE_EQ(first.height(), 61 - 1 - 4);
  EXPECT_DOUBLE_EQ(lane.control.editorTime(400.5), 4);
  EXPECT_DOUBLE_EQ(lane.control.xPosition(4), 400.5);

  // A clip mapped to 5 pt or less is drawn 1 pt wide.
  const auto tiny = laneClip(0, 0.04);
  LaneFixture narrow({{tiny, laneClip(1, 100)}}, 100);
  EXPECT_DOUBLE_EQ(narrow.control.clipRect(tiny.id)->width(), 1);

  LaneFixture empty({});
  EXPECT_DOUBLE_EQ(empty.control.xPosition(5), 0.5);
  EXPECT_DOUBLE_EQ(empty.control.editorTime(300), 0);
}

TEST(ClipLaneGeometry, SelectionRingAndGrips) {
  const auto wide = laneClip(0, 5);
  const auto narrow = laneClip(5, 5.2);
  LaneFixture lane({{wide, narrow}}, 5.2);
  EXPECT_FALSE(lane.control.selectionGeometry());
  lane.control.update(std::nullopt, lane.timeline, 5.2, nullptr, wide.id, 0);
  const auto geometry = lane.control.selectionGeometry();
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->outer, geometry->video.adjusted(-3, -3, 3, 3).intersected(QRectF(0, 0, 1001, 61)));
  EXPECT_DOUBLE_EQ(geometry->radius, 9);
}

TEST(ClipLaneDrawing, TitlesBadgesAndDurations) {
  const auto plain = laneClip(0, 0.565);   // 56.5 pt → 52.5 pt tile: no title
  const auto titled = laneClip(1, 1.6);    // 60 pt → 56 pt tile
  const auto fast = laneClip(2, 3.2, 2);   // 60 pt → 56 pt tile with a speed badge
  const auto nearlyOne = laneClip(4, 8.002, 1.0005);  // 4 s of editor time
  const auto rest = laneClip(9, 13.235, 1);           // brings the timeline to 10 s
  LaneFixture lane({{plain, titled, fast, nearlyOne, rest}}, 20);
  ASSERT_NEAR(lane.control.clipRect(titled.id)->width(), 56, 0.5);
  bool title = true;
  (void)lane.control.badges(plain, &title);
  EXPECT_FALSE(title);
  EXPECT_TRUE(lane.control.badges(titled, &title).empty());
  EXPECT_TRUE(title);
  (void)lane.control.badges(fast, &title);
  EXPECT_FALSE(title) << "32 pt less the speed badge leaves no room for the title";
  EXPECT_TRUE(lane.control.badges(nearlyOne).empty());

  // A wide fast clip shows the badge "2×"; selected, also its duration.
  const auto big = laneClip(0, 10, 2);
  LaneFixture single({{big}});
  single.select(big.id);
  const auto badges = single.control.badges(big);
  ASSERT_EQ(badges.size(), 2u);
  EXPECT_EQ(badges[0].text, QString::fromUtf8("2×"));
  EXPECT_TRUE(badges[0].hasSymbol);
  EXPECT_EQ(badges[1].text, QStringLiteral("5.0s"));
  EXPECT_GE(badges[1].frame.left(), badges[0].frame.right());
}

struct DurationTextCase {
  const char *name;
  double seconds;
  const char *text;
};

const DurationTextCase kDurationTextCases[] = {
    {"tenths", 12.34, "12.3s"}, {"negative", -4, "0.0s"},  {"minute_rounds_half_up", 75.5, "1:16"},
    {"long", 95.5, "1:36"},     {"just_under_minute", 59.94, "59.9s"}, {"hour", 3600, "60:00"},
};

class ClipLaneDurationText : public testing::TestWithParam<DurationTextCase> {};

TEST_P(ClipLaneDurationText, Formats) {
  EXPECT_EQ(Control::durationText(GetParam().seconds), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Table, ClipLaneDurationText, testing::ValuesIn(kDurationTextCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ClipLaneDrawing, PlaceholderTiles) {
  const QRectF clip(0, 0, 100, 40);
  EXPECT_EQ(Control::tileIndices(clip, 100.0 / 3, clip), (std::pair{0, 3}));
  EXPECT_EQ(Control::tileIndices(QRectF(0, 0, 420, 40), 42, QRectF(100, 0, 50, 40)), (std::pair{2, 5}));
  EXPECT_EQ(Control::tileIndices(clip, 0, clip), (std::pair{0, 0}));
}

TEST(ClipLanePointer, PressNearAnEdgeTrimsAndInsideScrubs) {
  const auto a = laneClip(0, 4);
  const auto b = laneClip(4, 10);
  LaneFixture lane({{a, b}});
  lane.press(2.5 + 3);  // 3 pt inside A's left end
  EXPECT_EQ(lane.reports.selections, std::vector<QUuid>{a.id});
  EXPECT_TRUE(lane.reports.seeks.empty());
  EXPECT_TRUE(lane.reports.scrubbing.empty());
  EXPECT_TRUE(lane.control.isDragging());
  lane.release(2.5 + 3);
  EXPECT_TRUE(lane.reports.trims.empty()) << "a trim released where it began commits nothing";

  lane.press(700.5);  // middle of B
  EXPECT_EQ(lane.reports.selections.back(), b.id);
  ASSERT_EQ(lane.reports.seeks.size(), 1u);
  EXPECT_NEAR(lane.reports.seeks[0], 7, 1e-9);
  lane.drag(800.5);
  EXPECT_NEAR(lane.reports.seeks.back(), 8, 1e-9);
  lane.drag(5000);  // outside the view: clamped to the end
  EXPECT_NEAR(lane.reports.seeks.back(), 10, 1e-9);
  lane.release(800.5);
  EXPECT_EQ(lane.reports.scrubbing, (std::vector<bool>{true, false}));
  EXPECT_FALSE(lane.control.isDragging());
}

TEST(ClipLanePointer, BoundaryPressPrefersTheSelectedClip) {
  const auto a = laneClip(0, 4);
  const auto b = laneClip(4, 10);
  {
    LaneFixture lane({{a, b}});
    lane.select(b.id);
    lane.press(400.5);
    lane.drag(420.5);  // 20 pt = 0.2 s later start of B
    lane.release(420.5);
    ASSERT_EQ(lane.reports.trims.size(), 1u);
    EXPECT_EQ(lane.reports.trims[0].id, b.id);
    EXPECT_NEAR(lane.reports.trims[0].sourceStart, 4.2, 1e-9);
  }
  {
    LaneFixture lane({{a, b}});
    lane.press(400.5);
    lane.drag(380.5);
    lane.release(380.5);
    ASSERT_EQ(lane.reports.trims.size(), 1u);
    EXPECT_EQ(lane.reports.trims[0].id, a.id);
    EXPECT_NEAR(lane.reports.trims[0].sourceEnd, 3.8, 1e-9);
    EXPECT_TRUE(lane.reports.seeks.empty()) << "a trim never moves the playhead";
  }
}

TEST(ClipLanePointer, TrimsStopAtNeighboursAndTheShortestClip) {
  const auto a = laneClip(0, 3);
  const auto b = laneClip(5, 10);
  LaneFixture lane({{a, b}}, 12);
  const double aEnd = lane.control.clipRect(a.id)->right();
  lane.press(aEnd);
  lane.drag(aEnd + 900);
  EXPECT_DOUBLE_EQ(lane.control.timeline().segments[0].sourceEnd, 5);
  lane.drag(-500);
  EXPECT_DOUBLE_EQ(lane.control.timeline().segments[0].sourceEnd, 0.12);
  // While the trim runs the host's timeline is not taken.
  lane.control.update(std::nullopt, lane.timeline, 12, nullptr, a.id, 0);
  EXPECT_DOUBLE_EQ(lane.control.timeline().segments[0].sourceEnd, 0.12);
  lane.release(-500);
  ASSERT_EQ(lane.reports.trims.size(), 1u);
  lane.control.update(std::nullopt, lane.timeline, 12, nullptr, a.id, 0);
  EXPECT_EQ(lane.control.timeline(), lane.timeline);

  const double bEnd = lane.control.clipRect(b.id)->right();
  lane.press(bEnd);
  lane.drag(bEnd + 5000);
  EXPECT_DOUBLE_EQ(lane.control.timeline().segments[1].sourceEnd, 12);
  lane.release(bEnd + 5000);
}

TEST(ClipLanePointer, TrimDistanceFollowsTheClipSpeed) {
  // 20 s at 1 and 80 s at 2: a 60 s timeline over 1000 pt.
  const auto slow = laneClip(0, 20);
  const auto fast = laneClip(20, 100, 2);
  LaneFixture lane({{slow, fast}}, 200);
  const double end = lane.control.clipRect(fast.id)->right();
  lane.press(end);
  lane.drag(end - 10);
  lane.release(end - 10);
  ASSERT_EQ(lane.reports.trims.size(), 1u);
  EXPECT_NEAR(lane.reports.trims[0].sourceEnd, 98.8, 1e-9);
}

TEST(ClipLanePointer, HoverReportsAndLeaving) {
  const auto a = laneClip(0, 10);
  LaneFixture lane({{a}});
  lane.hover(500.5);
  ASSERT_FALSE(lane.reports.hovers.empty());
  EXPECT_NEAR(lane.reports.hovers.back().value(), 5, 1e-9);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&lane.control, &leave);
  EXPECT_EQ(lane.reports.hovers.back(), std::nullopt);
  const auto reported = lane.reports.hovers.size();
  QCoreApplication::sendEvent(&lane.control, &leave);
  EXPECT_EQ(lane.reports.hovers.size(), reported) << "an absent hover is reported once";
}

QWheelEvent wheel(QPointF at, QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers) {
  return QWheelEvent(at, at, pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
}

TEST(ClipLaneZoom, WheelWithCtrlAndPinch) {
  LaneFixture lane({{laneClip(0, 10)}});
  auto precise = wheel({250.5, 30}, {0, 220}, {0, 220}, Qt::ControlModifier);
  QCoreApplication::sendEvent(&lane.control, &precise);
  ASSERT_EQ(lane.reports.zooms.size(), 1u);
  EXPECT_DOUBLE_EQ(lane.reports.zooms[0].first, 2);
  EXPECT_DOUBLE_EQ(lane.reports.zooms[0].second, 2.5);
  auto notch = wheel({250.5, 30}, {}, {0, 120}, Qt::ControlModifier);
  QCoreApplication::sendEvent(&lane.control, &notch);
  EXPECT_DOUBLE_EQ(lane.reports.zooms.back().first, std::pow(2.0, 16.0 / 220));
  auto tiny = wheel({250.5, 30}, {}, {0, 0}, Qt::ControlModifier);
  QCoreApplication::sendEvent(&lane.control, &tiny);
  EXPECT_EQ(lane.reports.zooms.size(), 2u);
  auto scroll = wheel({250.5, 30}, {0, 220}, {0, 220}, Qt::NoModifier);
  QCoreApplication::sendEvent(&lane.control, &scroll);
  EXPECT_FALSE(scroll.isAccepted()) << "plain scrolling goes to the enclosing view";
  EXPECT_EQ(lane.reports.zooms.size(), 2u);

  QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, {500.5, 30},
                            {500.5, 30}, {500.5, 30}, 0.25, {}, 0);
  QCoreApplication::sendEvent(&lane.control, &pinch);
  EXPECT_DOUBLE_EQ(lane.reports.zooms.back().first, 1.25);
  EXPECT_DOUBLE_EQ(lane.reports.zooms.back().second, 5);
}

struct LaneKeyCase {
  const char *name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  bool hovering;
  const char *expected;  // "step:<d>", "split:<t>", "delete", or "ignored"
};

const LaneKeyCase kLaneKeyCases[] = {
    {"right_steps_a_frame", Qt::Key_Right, Qt::NoModifier, false, "step:0.0333333"},
    {"left_steps_back", Qt::Key_Left, Qt::NoModifier, false, "step:-0.0333333"},
    {"shift_right_steps_a_second", Qt::Key_Right, Qt::ShiftModifier, false, "step:1"},
    {"alt_right_passes_on", Qt::Key_Right, Qt::AltModifier, false, "ignored"},
    {"ctrl_left_passes_on", Qt::Key_Left, Qt::ControlModifier, false, "ignored"},
    {"s_splits_at_playhead", Qt::Key_S, Qt::NoModifier, false, "split:3"},
    {"shift_s_passes_on", Qt::Key_S, Qt::ShiftModifier, false, "ignored"},
    {"c_splits_at_pointer", Qt::Key_C, Qt::NoModifier, true, "split:7"},
    {"c_outside_passes_on", Qt::Key_C, Qt::NoModifier, false, "ignored"},
    {"backspace_deletes", Qt::Key_Backspace, Qt::NoModifier, false, "delete"},
    {"delete_deletes", Qt::Key_Delete, Qt::NoModifier, false, "delete"},
    {"shift_delete_passes_on", Qt::Key_Delete, Qt::ShiftModifier, false, "ignored"},
};

class ClipLaneKeys : public testing::TestWithParam<LaneKeyCase> {};

TEST_P(ClipLaneKeys, ReportsOrPassesOn) {
  const auto clip = laneClip(0, 10);
  LaneFixture lane({{clip}});
  lane.control.update(std::nullopt, lane.timeline, 10, nullptr, clip.id, 3);
  if (GetParam().hovering) lane.hover(700.5);
  QKeyEvent press(QEvent::KeyPress, GetParam().key, GetParam().modifiers);
  press.setAccepted(true);
  QCoreApplication::sendEvent(&lane.control, &press);
  const std::string expected = GetParam().expected;
  if (expected == "ignored") {
    EXPECT_FALSE(press.isAccepted());
    EXPECT_TRUE(lane.reports.steps.empty() && lane.reports.splits.empty() && lane.reports.deletes == 0);
  } else if (expected == "delete") {
    EXPECT_EQ(lane.reports.deletes, 1);
  } else if (expected.rfind("step:", 0) == 0) {
    ASSERT_EQ(lane.reports.steps.size(), 1u);
    EXPECT_NEAR(lane.reports.steps[0], std::stod(expected.substr(5)), 1e-6);
  } else {
    ASSERT_EQ(lane.reports.splits.size(), 1u);
    EXPECT_NEAR(lane.reports.splits[0], std::stod(expected.substr(6)), 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ClipLaneKeys, testing::ValuesIn(kLaneKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ClipLaneMenu, SelectsTheClipAndOffersItsSpeeds) {
  const auto a = laneClip(0, 4, 1.5);
  const auto b = laneClip(4, 10);
  LaneFixture lane({{a, b}});
  lane.select(b.id);
  auto menu = lane.control.menuFor({100.5, 30});
  ASSERT_TRUE(menu);
  EXPECT_EQ(lane.reports.selections, std::vector<QUuid>{a.id});
  QStringList titles;
  for (QAction *action : menu->actions())
    if (!action->isSeparator()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"Split Clip Here", QString::fromUtf8("Speed (1.5×)"), "Delete Clip"}));
  auto *speeds = menu->findChild<QMenu *>(QStringLiteral("speedMenu"));
  ASSERT_TRUE(speeds);
  QStringList checked;
  for (QAction *action : speeds->actions())
    if (action->isChecked()) checked << action->text();
  EXPECT_EQ(checked, QStringList{QString::fromUtf8("1.5×")});
  speeds->actions().last()->trigger();
  ASSERT_EQ(lane.reports.speeds.size(), 1u);
  EXPECT_EQ(lane.reports.speeds[0], (std::pair{a.id, 8.0}));
  menu->actions().first()->trigger();
  ASSERT_EQ(lane.reports.splits.size(), 1u);
  EXPECT_NEAR(lane.reports.splits[0], lane.timeline.duration() / 10, 1e-9) << "splits where the menu was opened";
  EXPECT_FALSE(lane.control.menuFor({1200, 30}));
}

TEST(ClipLaneMenu, DeleteAndResetAvailability) {
  const auto only = laneClip(0, 10);
  LaneFixture single({{only}});
  auto menu = single.control.menuFor({500.5, 30});
  ASSERT_TRUE(menu);
  QAction *remove = nullptr;
  for (QAction *action : menu->actions())
    if (action->text() == QStringLiteral("Delete Clip")) remove = action;
  ASSERT_TRUE(remove);
  EXPECT_FALSE(remove->isEnabled());
  EXPECT_EQ(menu->actions().size(), 5) << "no reset item without a reset callback";

  LaneFixture edited({{laneClip(0, 4), laneClip(6, 10)}}, 10, true);
  auto withReset = edited.control.menuFor({500.5, 30});
  ASSERT_TRUE(withReset);
  withReset->actions().last()->trigger();
  EXPECT_EQ(edited.reports.resets, 1);
}

TEST(ClipLaneUpdate, PlayheadIsClampedToTheTimeline) {
  LaneFixture lane({{laneClip(0, 10)}});
  for (const auto &[given, stored] : {std::pair{-3.0, 0.0}, std::pair{25.0, 10.0}, std::pair{double(NAN), 0.0}, std::pair{4.0, 4.0}}) {
    lane.control.update(std::nullopt, lane.timeline, 10, nullptr, std::nullopt, given);
    EXPECT_EQ(lane.control.playheadTime(), stored) << given;
  }
}

TEST(ClipLaneDrawing, PaintsTilesRingAndThumbnails) {
  const auto a = laneClip(0, 4);
  const auto b = laneClip(4, 10, 2);
  LaneFixture lane({{a, b}}, 10);
  RecordingTimelineThumbnailStore store;
  store.setDuration(10);
  std::vector<RecordingTimelineThumbnailStore::Sample> thumbnails;
  for (int index = 0; index < 32; ++index) {
    QImage thumbnail(160, 90, QImage::Format_RGB32);
    thumbnail.fill(QColor::fromHsv(index * 11, 160, 220));
    thumbnails.push_back({{0, index}, thumbnail});
  }
  store.absorb(thumbnails);
  lane.control.resize(700, 56);
  lane.control.update(QStringLiteral("Demo recording"), lane.timeline, 10, &store, a.id, 0);
  // The ring comes over to the selected clip with a quick spring.
  ASSERT_TRUE(testsupport::waitUntil([&] { return lane.control.selectionAmount() == 1; }, 5000));
  const QImage picture = lane.control.grab().toImage();
  picture.save(testsupport::outputDir(QStringLiteral("studio")) + QStringLiteral("/clip-lane.png"));
  const QRectF selected = *lane.control.clipRect(a.id);
  // The accent ring shows in the 3 pt margin; the selected clip shows a thumbnail undimmed.
  EXPECT_EQ(QColor(picture.pixel(int(selected.center().x()), int(selected.top()) - 2)),
            lane.control.palette().color(QPalette::Highlight));
  const QColor inside = picture.pixel(int(selected.left() + 30), int(selected.bottom() - 4));
  EXPECT_GT(inside.saturation(), 100);
  EXPECT_TRUE(store.pendingCount() == 0) << "every slot was cached";
}


// One picture for every slot of the store's first level: all of `colour`,
// or with its lower half clear.
std::vector<RecordingTimelineThumbnailStore::Sample> laneThumbnails(QColor colour, bool clearBelow) {
  std::vector<RecordingTimelineThumbnailStore::Sample> thumbnails;
  for (int index = 0; index < 32; ++index) {
    QImage thumbnail(160, 90, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(colour);
    if (clearBelow)
      for (int y = 45; y < 90; ++y) std::fill_n(reinterpret_cast<QRgb *>(thumbnail.scanLine(y)), 160, QRgb(0));
    thumbnails.push_back({{0, index}, thumbnail});
  }
  return thumbnails;
}

// How many pixels of two pictures differ by more than `tolerance` in a channel.
int differingPixels(const QImage &a, const QImage &b, int tolerance) {
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      count += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                         std::abs(qAlpha(p) - qAlpha(q))}) > tolerance;
    }
  return count;
}

QImage shownPicture(Control &control) {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  return control.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The placeholder tiles are left out only under thumbnail pixels that cover
// them outright: where a thumbnail is clear they show through, also once the
// store's opaque pictures of the same slots are replaced by clear ones.
TEST(ClipLaneDrawing, PlaceholderShowsWhereAThumbnailIsClear) {
  const auto clip = laneClip(0, 10);
  LaneFixture bare({{clip}}, 10);
  LaneFixture lane({{clip}}, 10);
  RecordingTimelineThumbnailStore store;
  store.setDuration(10);
  store.absorb(laneThumbnails(QColor(220, 40, 30), false));
  for (LaneFixture *each : {&bare, &lane}) each->control.resize(700, 56);
  lane.control.update(QStringLiteral("Demo recording"), lane.timeline, 10, &store, std::nullopt, 0);
  const QImage placeholder = shownPicture(bare.control);
  const QRectF rect = *lane.control.clipRect(clip.id);
  // Below the title's shade, in the lower half of the thumbnails, between two placeholder tiles' edges.
  const QPoint below(int(rect.left() + 60), int(rect.bottom() - 6));
  // The thumbnail's red, under the clips' faint dimming.
  const auto isThumbnail = [](QColor colour) { return colour.red() > 180 && colour.green() < 60 && colour.blue() < 60; };
  const QImage opaque = shownPicture(lane.control);
  EXPECT_TRUE(isThumbnail(opaque.pixel(below)));
  store.absorb(laneThumbnails(QColor(220, 40, 30), true));
  const QImage clear = shownPicture(lane.control);
  EXPECT_EQ(QColor(clear.pixel(below)), QColor(placeholder.pixel(below))) << "the placeholder shows through";
  const QPoint above(below.x(), int(rect.top() + rect.height() * 0.45));
  EXPECT_TRUE(isThumbnail(clear.pixel(above)));
}

// One picture of its own hue for every slot of the store's first level.
std::vector<RecordingTimelineThumbnailStore::Sample> hueThumbnails() {
  std::vector<RecordingTimelineThumbnailStore::Sample> thumbnails;
  for (int index = 0; index < 32; ++index) {
    QImage thumbnail(160, 90, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(QColor::fromHsv(index * 11, 160, 220));
    thumbnails.push_back({{0, index}, thumbnail});
  }
  return thumbnails;
}

// Repainting one clip alone, as the pointer passing over it does, draws the
// pixels it shares with its neighbour as painting the whole strip draws them:
// here the column the trimmed clip's left edge covers in part.
TEST(ClipLaneDrawing, RepaintingOneClipDrawsTheSharedColumnAsAWholePaint) {
  const auto a = laneClip(0, 4);
  auto b = laneClip(4, 10);
  b.sourceStart += 1.3;
  RecordingTimelineThumbnailStore store;
  store.setDuration(10);
  store.absorb(hueThumbnails());
  LaneFixture lane({{a, b}}, 10);
  lane.control.resize(700, 56);
  lane.control.update(QStringLiteral("Demo recording"), lane.timeline, 10, &store, std::nullopt, 0);
  ASSERT_GT(std::fmod(lane.control.clipRect(b.id)->left(), 1.0), 0.5) << "the edge covers a pixel in part";
  // The window's first events may bring the pointer in; take it out.
  shownPicture(lane.control);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&lane.control, &leave);
  // A change of title paints the whole strip again.
  lane.control.update(QStringLiteral("Demo"), lane.timeline, 10, &store, std::nullopt, 0);
  lane.control.update(QStringLiteral("Demo recording"), lane.timeline, 10, &store, std::nullopt, 0);
  const QImage whole = shownPicture(lane.control);
  lane.hover(lane.control.clipRect(a.id)->center().x());
  EXPECT_GT(differingPixels(shownPicture(lane.control), whole, 8), 1000) << "the hovered clip is dimmed less";
  QCoreApplication::sendEvent(&lane.control, &leave);
  EXPECT_EQ(differingPixels(shownPicture(lane.control), whole, 8), 0);
}

// The strip keeps its picture between paints: after a trim, its undo and the
// trim again it shows what a strip painted afresh shows (the title's glyphs may
// round a level apart). A fresh strip repaints its left clip alone while the
// ring comes over, so the column the next clip's edge covers in part is drawn
// once under a rectangular repaint and once without.
TEST(ClipLaneDrawing, AfterATrimAndItsUndoTheStripIsAsIfPaintedAfresh) {
  const auto a = laneClip(0, 4);
  const auto b = laneClip(4, 10);
  RecordingTimelineThumbnailStore store;
  store.setDuration(10);
  store.absorb(hueThumbnails());
  RecordingClipSegment trimmedB = b;
  trimmedB.sourceStart += 1.3;
  const RecordingClipTimeline original{{a, b}};
  const RecordingClipTimeline trimmed = original.replacing(trimmedB);
  LaneFixture kept({{a, b}}, 10);
  kept.control.resize(700, 56);
  kept.control.update(QStringLiteral("Demo recording"), original, 10, &store, a.id, 0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return kept.control.selectionAmount() == 1; }, 5000));
  QImage before = shownPicture(kept.control);
  for (const auto &[name, timeline] : {std::pair{"trimmed", &trimmed}, std::pair{"undone", &original}, std::pair{"trimmed again", &trimmed}}) {
    SCOPED_TRACE(name);
    kept.control.update(QStringLiteral("Demo recording"), *timeline, 10, &store, a.id, 0);
    LaneFixture fresh(*timeline, 10);
    fresh.control.resize(700, 56);
    fresh.control.update(QStringLiteral("Demo recording"), *timeline, 10, &store, a.id, 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return fresh.control.selectionAmount() == 1; }, 5000));
    const QImage shown = shownPicture(kept.control);
    EXPECT_GT(differingPixels(shown, before, 8), 1000) << "the clips moved";
    EXPECT_EQ(differingPixels(shown, shownPicture(fresh.control), 8), 0);
    before = shown;
  }
}

}  // namespace
