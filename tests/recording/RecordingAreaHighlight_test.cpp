#include "recording/widgets/RecordingAreaHighlight.h"

#include "platform/AppWindowSharing.h"
#include "recording/CameraRecordingManager.h"
#include "recording/ScreenRecordingManager.h"
#include "support/FakeRecordingPorts.h"
#include "support/FakeRecordingServices.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

TEST(RecordingAreaHighlight, DimsAroundTheAreaAndLeavesItClear) {
  RecordingAreaHighlight veil(QRect(100, 80, 300, 200), true);
  veil.resize(800, 600);
  const QImage shot = veil.grab().toImage();
  shot.save(testsupport::outputDir(QStringLiteral("recording")) + QStringLiteral("/area-highlight.png"));
  EXPECT_EQ(qAlpha(shot.pixel(250, 180)), 0) << "the recorded area is untouched";
  EXPECT_EQ(qAlpha(shot.pixel(99, 180)), qAlpha(shot.pixel(10, 10)));
  EXPECT_NEAR(qAlpha(shot.pixel(10, 10)), 71, 2) << "black at 28 % in the light appearance";
  EXPECT_TRUE(veil.windowFlags() & Qt::WindowTransparentForInput) << "clicks reach the windows beneath";
}

TEST(RecordingAreaHighlight, WithoutACompositorOnlyAFrameOutsideTheAreaIsShown) {
  RecordingAreaHighlight frame(QRect(100, 80, 300, 200), false);
  frame.resize(800, 600);
  const QRegion mask = frame.mask();
  EXPECT_TRUE(mask.contains(QPoint(99, 150)));
  EXPECT_TRUE(mask.contains(QPoint(400, 279)));
  EXPECT_FALSE(mask.contains(QPoint(100, 80))) << "nothing of it lies inside the recorded area";
  EXPECT_FALSE(mask.contains(QPoint(250, 180)));
  EXPECT_FALSE(mask.contains(QPoint(10, 10))) << "nor over the rest of the screen";
}

TEST(RecordingAreaHighlight, TheRecorderShowsOneVeilOutOfCapturesAndRemovesIt) {
  testsupport::FakeCameraPreview cameraPreview;
  CameraRecordingManager camera{cameraPreview};
  testsupport::FakeRecordingServices fakes;
  ScreenRecordingManager recorder{camera, fakes.desktop, fakes.shelf, fakes.naming, fakes.teleprompter, fakes.defaults};
  RecordingAreaHighlight::install(recorder);
  const auto veils = [] {
    QList<RecordingAreaHighlight *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (auto *veil = qobject_cast<RecordingAreaHighlight *>(widget); veil && veil->isVisible()) found << veil;
    return found;
  };
  Q_EMIT recorder.areaChosen(0, QRectF(10, 20, 200, 100));
  Q_EMIT recorder.areaChosen(0, QRectF(30, 40, 300, 150));
  ASSERT_EQ(veils().size(), 1);
  RecordingAreaHighlight *veil = veils().first();
  EXPECT_EQ(veil->area().size(), QSize(300, 150)) << "the second area wins";
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(veil));
  Q_EMIT recorder.recordingClosed();
  EXPECT_TRUE(testsupport::waitUntil([&] { return veils().isEmpty(); }));
}

}  // namespace

TEST(RecordingAreaHighlight, TheVeilGoesWithItsRecorder) {
  QPointer<RecordingAreaHighlight> veil;
  {
    testsupport::FakeCameraPreview cameraPreview;
    CameraRecordingManager camera{cameraPreview};
    testsupport::FakeRecordingServices fakes;
    ScreenRecordingManager recorder{camera, fakes.desktop, fakes.shelf, fakes.naming, fakes.teleprompter, fakes.defaults};
    RecordingAreaHighlight::install(recorder);
    Q_EMIT recorder.areaChosen(0, QRectF(10, 20, 200, 100));
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (auto *shown = qobject_cast<RecordingAreaHighlight *>(widget); shown && shown->isVisible()) veil = shown;
    ASSERT_TRUE(veil);
  }
  EXPECT_TRUE(!veil || !veil->isVisible()) << "no veil stays on the screen once its recorder is gone";
}
