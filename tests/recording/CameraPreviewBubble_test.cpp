#include "recording/widgets/CameraPreviewBubble.h"

#include "platform/AppWindowSharing.h"
#include "recording/CameraRecordingManager.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct BubblePlacementCase {
  const char *name;
  QRect visibleFrame;
  QRect expected;
};

class CameraPreviewBubblePlacement : public testing::TestWithParam<BubblePlacementCase> {};

TEST_P(CameraPreviewBubblePlacement, SitsInTheLowerRightCornerOfTheVisibleFrame) {
  EXPECT_EQ(CameraPreviewBubble::placement(GetParam().visibleFrame), GetParam().expected);
}

const BubblePlacementCase kBubblePlacementCases[] = {
    // A 1440 x 900 screen with a 25-point panel at the top.
    {"panel_on_top", QRect(0, 25, 1440, 875), QRect(1256, 716, 160, 160)},
    {"second_screen_to_the_right", QRect(1920, 0, 1280, 1024), QRect(3016, 840, 160, 160)},
    {"screen_above", QRect(0, -1080, 1920, 1080), QRect(1736, -184, 160, 160)},
};
INSTANTIATE_TEST_SUITE_P(Cases, CameraPreviewBubblePlacement, testing::ValuesIn(kBubblePlacementCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CameraPreviewBubble, ShowsThePictureFillingACircleWithAFaintRim) {
  CameraPreviewBubble bubble;
  QImage picture(640, 480, QImage::Format_RGB32);
  picture.fill(QColor(240, 120, 40));
  QPainter(&picture).fillRect(0, 0, 80, 480, Qt::blue);  // cropped away by the fill
  bubble.showPicture(picture);
  const QImage shot = bubble.grab().toImage();
  shot.save(testsupport::outputDir(QStringLiteral("recording")) + QStringLiteral("/camera-bubble.png"));
  ASSERT_EQ(shot.size(), QSize(160, 160));
  EXPECT_EQ(QColor(shot.pixel(80, 80)), QColor(240, 120, 40));
  EXPECT_EQ(QColor(shot.pixel(12, 80)), QColor(240, 120, 40)) << "the blue edge lies outside the circle's crop";
  EXPECT_FALSE(bubble.mask().contains(QPoint(3, 3))) << "the corners are not part of the window";
  EXPECT_TRUE(bubble.mask().contains(QPoint(80, 80)));
  EXPECT_TRUE(bubble.windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(bubble.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(CameraPreviewBubble, TheCameraRecorderShowsItOutOfCapturesAndHidesIt) {
  CameraPreviewBubbles presenter;
  CameraRecordingManager camera{presenter};
  presenter.showBubble(camera, std::nullopt);
  const auto bubbles = [] {
    QList<CameraPreviewBubble *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (auto *bubble = qobject_cast<CameraPreviewBubble *>(widget); bubble && bubble->isVisible()) found << bubble;
    return found;
  };
  ASSERT_EQ(bubbles().size(), 1);
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(bubbles().first()));
  presenter.showBubble(camera, std::nullopt);
  testsupport::waitUntil([&] { return bubbles().size() == 1; });
  EXPECT_EQ(bubbles().size(), 1) << "a new display rebuilds the one bubble";
  presenter.hideBubble();
  EXPECT_TRUE(testsupport::waitUntil([&] { return bubbles().isEmpty(); }));
}

}  // namespace
