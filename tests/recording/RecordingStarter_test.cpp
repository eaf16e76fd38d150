#include "recording/RecordingStarter.h"

#include "platform/UserDefaults.h"
#include "recording/RecordingAreaSelectionPresenter.h"
#include "support/FakeRecordingServices.h"

#include <gtest/gtest.h>

namespace {

// The selection window as the displays it was shown on.
class ShownSelections final : public RecordingAreaSelectionView {
public:
  bool show(quint32 displayID, RecordingAreaSelectionPresenter &) override {
    displays << displayID;
    return true;
  }
  void hide() override {}

  QList<quint32> displays;
};

// A starter over fakes; the area selection is the real presenter, its view a recorder.
struct StarterHarness {
  testsupport::FakeRecordingServices fakes;
  testsupport::FakeScreenRecordingStart recorder;
  ShownSelections selections;
  RecordingAreaSelectionPresenter areaSelection{selections};
  RecordingStarter starter{recorder, fakes.countdown, fakes.desktop, areaSelection, fakes.defaults};
  QList<quint32> &selectionsShown = selections.displays;
};

}  // namespace

TEST(RecordingStarter, RecordingStartsWaitForTheirCountdown) {
  StarterHarness h;
  h.fakes.desktop.pointerDisplay = 6;
  h.fakes.defaults.setInteger(QStringLiteral("recordingStartDelaySeconds"), 2);
  h.starter.recordFullscreen(4);
  h.starter.recordWindow(77);
  const QList<ScreenRecordingSource> &recordings = h.recorder.started;
  ASSERT_EQ(recordings.size(), 2);
  using Run = std::pair<int, std::optional<quint32>>;
  // The window's countdown shows under the pointer.
  EXPECT_EQ(h.fakes.countdown.runs, (QList<Run>{{2, 4u}, {2, 6u}}));
  EXPECT_EQ(recordings[0].kind, ScreenRecordingSource::Kind::fullscreen);
  EXPECT_EQ(recordings[0].displayID, 4u);
  EXPECT_EQ(recordings[1].kind, ScreenRecordingSource::Kind::window);
  EXPECT_EQ(recordings[1].windowID, 77u);

  h.fakes.countdown.proceed = false;
  h.starter.recordFullscreen(4);
  h.starter.recordWindow(77);
  EXPECT_EQ(recordings.size(), 2) << "a countdown that was ended or refused starts nothing";
  h.fakes.defaults.remove(QStringLiteral("recordingStartDelaySeconds"));
}

TEST(RecordingStarter, AreaRecordingNeedsAnArea) {
  StarterHarness h;
  h.starter.recordArea(3);
  EXPECT_EQ(h.selectionsShown, QList<quint32>{3});
  h.areaSelection.finish(std::nullopt);
  EXPECT_TRUE(h.fakes.countdown.runs.isEmpty());
  EXPECT_TRUE(h.recorder.started.isEmpty());

  const QRectF chosen(10, 20, 300, 200);
  h.starter.recordArea(3);
  h.areaSelection.finish(chosen);
  ASSERT_EQ(h.recorder.started.size(), 1);
  EXPECT_EQ(h.recorder.started[0].kind, ScreenRecordingSource::Kind::area);
  EXPECT_EQ(h.recorder.started[0].rect, chosen);
  EXPECT_EQ(h.recorder.started[0].displayID, 3u);
  ASSERT_EQ(h.fakes.countdown.runs.size(), 1);
  EXPECT_EQ(h.fakes.countdown.runs[0].second, 3u) << "the countdown shows on the area's display";
}
