#include "recording/PointerActivityRecorder.h"

#include "RecordingFrames.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using recordingtest::streamFrame;

const RecordingInputMapping kPointerMapping{QRectF(100, 50, 800, 600), 800, 600};

XInputCapture::CursorImage cursorImage(quint32 serial, QColor colour, QPoint hotSpot = QPoint(2, 2)) {
  XInputCapture::CursorImage cursor;
  cursor.serial = serial;
  cursor.image = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
  cursor.image.fill(colour);
  cursor.hotSpot = hotSpot;
  return cursor;
}

class PointerRecorderTest : public testing::Test {
protected:
  void SetUp() override { recorder.beginCapturing(kPointerMapping, false, QPointF(500, 350)); }
  PointerActivityRecorder recorder;
};

TEST_F(PointerRecorderTest, PlacesPositionsOnTheRecordedFrame) {
  recorder.recordFrameGeometry(streamFrame(10));
  recorder.recordMotion(QPointF(100, 50), 10.5);
  recorder.recordMotion(QPointF(900, 650), 11);
  const auto capture = recorder.finish(10, 5);
  ASSERT_EQ(capture.travel.size(), 3);
  EXPECT_EQ(QPointF(capture.travel[0].x, capture.travel[0].y), QPointF(0.5, 0.5)) << "the first frame's sample";
  EXPECT_EQ(QPointF(capture.travel[1].x, capture.travel[1].y), QPointF(0, 0));
  EXPECT_EQ(QPointF(capture.travel[2].x, capture.travel[2].y), QPointF(1, 1));
  EXPECT_TRUE(capture.isSanitized);
  EXPECT_TRUE(capture.keystrokes.isEmpty());
}

struct ButtonCase {
  const char *name;
  int xButton;
  std::optional<int> recorded;
};

class PointerRecorderButtons : public testing::TestWithParam<ButtonCase> {};

TEST_P(PointerRecorderButtons, CountsButtonsAsTheCaptureFileDoes) {
  EXPECT_EQ(PointerActivityRecorder::buttonNumber(GetParam().xButton), GetParam().recorded);
  PointerActivityRecorder recorder;
  recorder.beginCapturing(kPointerMapping, false, QPointF(500, 350));
  recorder.recordButton(GetParam().xButton, true, QPointF(500, 350), 11);
  const auto presses = recorder.finish(10, 5).presses;
  ASSERT_EQ(presses.size(), GetParam().recorded ? 1 : 0);
  if (GetParam().recorded) {
    EXPECT_EQ(presses[0].button, *GetParam().recorded);
  }
}

const ButtonCase kButtonCases[] = {
    {"left", 1, 0},          {"right", 3, 1},         {"middle", 2, 2},        {"wheel_up", 4, std::nullopt},
    {"wheel_left", 6, std::nullopt}, {"back", 8, 3},  {"forward", 9, 4},
};
INSTANTIATE_TEST_SUITE_P(Cases, PointerRecorderButtons, testing::ValuesIn(kButtonCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PointerRecorderTest, APressReportedTwiceCountsOnceButTwoPressesCountTwice) {
  recorder.recordButton(1, true, QPointF(300, 300), 11.0);
  recorder.recordButton(1, true, QPointF(300.5, 300), 11.03);
  recorder.recordButton(1, false, QPointF(300, 300), 11.05);
  recorder.recordButton(1, true, QPointF(300, 300), 11.15);
  const auto presses = recorder.finish(10, 5).presses;
  ASSERT_EQ(presses.size(), 3);
  EXPECT_EQ(presses[0].phase, PointerPressEvent::PressPhase::down);
  EXPECT_EQ(presses[1].phase, PointerPressEvent::PressPhase::up);
  EXPECT_EQ(presses[2].phase, PointerPressEvent::PressPhase::down);
}

TEST_F(PointerRecorderTest, ARestingPointerGivesAboutOneSampleASecond) {
  for (int i = 0; i < 180; ++i) recorder.recordFrameGeometry(streamFrame(10 + i / 60.0));
  const auto travel = recorder.finish(10, 3).travel;
  EXPECT_GE(travel.size(), 3);
  EXPECT_LE(travel.size(), 4);
}

TEST_F(PointerRecorderTest, DraggingIsTravelWithAButtonHeld) {
  recorder.recordButton(1, true, QPointF(200, 200), 10.5);
  recorder.recordMotion(QPointF(400, 200), 10.6);
  recorder.recordButton(1, false, QPointF(400, 200), 10.7);
  recorder.recordMotion(QPointF(600, 200), 10.8);
  const auto travel = recorder.finish(10, 5).travel;
  ASSERT_EQ(travel.size(), 2);
  EXPECT_EQ(travel[0].kind, PointerTravelSample::PointerTravelKind::drag);
  EXPECT_EQ(travel[1].kind, PointerTravelSample::PointerTravelKind::move);
}

TEST_F(PointerRecorderTest, EachNewLookGetsOneArtworkAndAMarkerWhereItWasSeen) {
  recorder.recordCursor(cursorImage(1, Qt::black), 10.2);
  recorder.recordCursor(cursorImage(1, Qt::black), 10.25);  // the same cursor again: nothing
  recorder.recordCursor(cursorImage(2, Qt::blue), 10.4);
  recorder.recordMotion(QPointF(520, 350), 10.5);
  recorder.recordCursor(cursorImage(3, Qt::black), 10.6);  // a new cursor that looks like the first
  recorder.recordCursor(cursorImage(4, Qt::black, QPoint(3, 2)), 10.8);  // same picture, another hot spot
  const auto capture = recorder.finish(10, 5);
  ASSERT_EQ(capture.artwork.size(), 3);
  EXPECT_EQ(capture.artwork[0].artworkID, QStringLiteral("artwork-1"));
  EXPECT_EQ(capture.artwork[1].artworkID, QStringLiteral("artwork-2"));
  EXPECT_EQ(capture.artwork[2].artworkID, QStringLiteral("artwork-3"));
  EXPECT_EQ(capture.artwork[2].anchorPoint, (PointerArtwork::Point{3, 2}));
  QStringList ids;
  for (const auto &sample : capture.travel) ids << sample.artworkID.value_or(QStringLiteral("none"));
  EXPECT_EQ(ids, (QStringList{"artwork-1", "artwork-2", "artwork-2", "artwork-1", "artwork-3"}));
}

TEST_F(PointerRecorderTest, KeepsTravelFromTheFirstFrameToHalfASecondAfterTheEnd) {
  recorder.recordMotion(QPointF(110, 50), 9.9);
  recorder.recordMotion(QPointF(120, 50), 15.4);
  recorder.recordMotion(QPointF(130, 50), 15.6);
  const auto travel = recorder.finish(10, 5).travel;
  ASSERT_EQ(travel.size(), 1);
  EXPECT_DOUBLE_EQ(travel[0].time, 5);
  EXPECT_DOUBLE_EQ(travel[0].x, 20.0 / 800);
}

TEST_F(PointerRecorderTest, PausedSpansAreLeftOutAndNothingIsRecordedInThem) {
  recorder.recordMotion(QPointF(200, 100), 11);
  recorder.pause(12);
  recorder.recordMotion(QPointF(300, 100), 13);
  recorder.recordButton(1, true, QPointF(300, 100), 13.1);
  recorder.resume(14);
  recorder.recordMotion(QPointF(400, 100), 15);
  const auto capture = recorder.finish(10, 10);
  ASSERT_EQ(capture.travel.size(), 2);
  EXPECT_DOUBLE_EQ(capture.travel[1].time, 3);
  EXPECT_TRUE(capture.presses.isEmpty());
}

TEST(PointerRecorderWindow, AMovedWindowMapsThroughTheGeometryOfItsTime) {
  PointerActivityRecorder recorder;
  recorder.beginCapturing({QRectF(0, 0, 400, 300), 400, 300}, true, std::nullopt);
  auto frame = streamFrame(10, Qt::gray, QSize(400, 300));
  frame.screenRect = QRectF(100, 100, 400, 300);
  recorder.recordFrameGeometry(frame);
  frame.uptime = 12;
  frame.screenRect = QRectF(700, 100, 400, 300);
  recorder.recordFrameGeometry(frame);
  recorder.recordMotion(QPointF(300, 250), 9.95);  // older than every geometry: the first serves
  recorder.recordMotion(QPointF(300, 250), 11);
  recorder.recordMotion(QPointF(900, 250), 13);
  const auto travel = recorder.finish(9.9, 5).travel;
  ASSERT_EQ(travel.size(), 3);
  for (const auto &sample : travel) {
    EXPECT_DOUBLE_EQ(sample.x, 0.5);
    EXPECT_DOUBLE_EQ(sample.y, 0.5);
  }
}

TEST(PointerRecorderEmpty, AnEmptyCaptureRectangleRecordsNothingAndNoMappingGivesTheEmptyFile) {
  PointerActivityRecorder recorder;
  recorder.beginCapturing({QRectF(0, 0, 0, 0), 2, 2}, false, QPointF(1, 1));
  recorder.recordMotion(QPointF(5, 5), 1);
  recorder.recordButton(1, true, QPointF(5, 5), 1);
  const auto capture = recorder.finish(0, 5);
  EXPECT_TRUE(capture.travel.isEmpty());
  EXPECT_TRUE(capture.presses.isEmpty());

  PointerActivityRecorder idle;
  EXPECT_EQ(idle.finish(0, 5), PointerCaptureFile{});
}

}  // namespace
