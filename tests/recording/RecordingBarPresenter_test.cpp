#include "recording/RecordingBarPresenter.h"
#include "RecordingBarCapture.h"
#include "recording/CameraRecordingManager.h"
#include "recording/widgets/RecordingBarWindow.h"

#include "platform/AppWindowSharing.h"
#include "platform/UserDefaults.h"
#include "support/FakeRecordingPorts.h"
#include "support/FakeRecordingServices.h"
#include "support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A stand-in panel and neighbours that write down what the presenter asks.
class RecordingBarPresenterTest : public testing::Test {
protected:
  void SetUp() override {
    fakes.desktop.frontDisplay = 7;
    presenter.hide();
    countdownsCancelled = 0;
  }
  void TearDown() override { presenter.hide(); }

  testsupport::FakeRecordingServices fakes;
  // A catalog that lists nothing: these tests are about the bar alone.
  RecordingSourceCatalog catalog{[] { return Result<RecordingSourceCatalog::Content>(RecordingSourceCatalog::Content{}); }, 0,
                                 fakes.defaults};
  testsupport::FakeCameraPreview cameraPreview;
  CameraRecordingManager camera{cameraPreview};
  ScreenRecordingManager recorder{camera,       fakes.desktop, fakes.shelf, fakes.naming, fakes.teleprompter,
                                  fakes.alerts, fakes.shortcutKeys, fakes.defaults};
  RecordingBarPresenter presenter{recorder, catalog, camera, fakes.desktop, fakes.countdown, fakes.targeting,
                                  fakes.barPanel, fakes.defaults};
  bool &visible = fakes.barPanel.visible;
  bool &targeting = fakes.targeting.targeting;
  std::optional<quint32> &standingOn = fakes.barPanel.standingOn;
  QList<quint32> &placedOn = fakes.barPanel.placedOn;
  int &countdownsCancelled = fakes.countdown.cancels;
};

TEST_F(RecordingBarPresenterTest, TheHotKeyShowsAndHidesThePickerOnTheActiveDisplay) {
  presenter.toggle();
  EXPECT_TRUE(visible);
  EXPECT_EQ(presenter.mode(), RecordingBarPresenter::Mode::picker);
  EXPECT_EQ(placedOn, QList<quint32>{7});
  presenter.toggle();
  EXPECT_FALSE(visible);
  EXPECT_EQ(countdownsCancelled, 1) << "a start countdown ends with the picker";
}

TEST_F(RecordingBarPresenterTest, EscapeGoesBackOneStepPerPress) {
  presenter.showPicker();
  presenter.toggleTeleprompter();
  targeting = true;
  presenter.cancelOperation();
  EXPECT_FALSE(presenter.isTeleprompterOpen());
  EXPECT_TRUE(targeting);
  presenter.cancelOperation();
  EXPECT_FALSE(targeting);
  EXPECT_TRUE(visible);
  presenter.cancelOperation();
  EXPECT_FALSE(visible);

  presenter.showRecording(7);
  presenter.cancelOperation();
  EXPECT_TRUE(visible) << "Esc never hides a running recording's controls";
  EXPECT_EQ(presenter.mode(), RecordingBarPresenter::Mode::recording);
}

TEST_F(RecordingBarPresenterTest, TheRecordingRowAnimatesInPlaceOnlyOnTheRecordedDisplay) {
  QList<bool> animations;
  QObject::connect(&presenter, &RecordingBarPresenter::modeChanged, &presenter,
                   [&](bool animated) { animations.append(animated); });
  presenter.showPicker();
  standingOn = 7;
  placedOn.clear();
  presenter.showRecording(7);
  EXPECT_EQ(animations.last(), true);
  EXPECT_TRUE(placedOn.isEmpty()) << "the bar stays where it is";

  presenter.hide();
  presenter.showPicker();
  placedOn.clear();
  presenter.showRecording(9);
  EXPECT_EQ(animations.last(), false);
  EXPECT_EQ(placedOn, QList<quint32>{9}) << "it jumps to the recorded display";
  presenter.hide();
  EXPECT_EQ(presenter.mode(), RecordingBarPresenter::Mode::picker);
  QObject::disconnect(&presenter, &RecordingBarPresenter::modeChanged, &presenter, nullptr);
}

TEST_F(RecordingBarPresenterTest, OnlyTheBarAndInPickerModeItsBannerTakeClicks) {
  presenter.setBarFrameInPanel(QRectF(200, 300, 360, 52));
  presenter.setVisibilityBannerFrameInPanel(QRectF(214, 344, 332, 36));
  fakes.defaults.setBool(AppWindowSharing::kIncludeInCapturesKey, false);
  presenter.showPicker();
  EXPECT_TRUE(presenter.containsPanelPoint({210, 310}));
  EXPECT_FALSE(presenter.containsPanelPoint({220, 370})) << "no banner while the setting is off";
  EXPECT_FALSE(presenter.containsPanelPoint({20, 20}));
  fakes.defaults.setBool(AppWindowSharing::kIncludeInCapturesKey, true);
  EXPECT_TRUE(presenter.containsPanelPoint({220, 370}));
  presenter.showRecording(7);
  EXPECT_FALSE(presenter.containsPanelPoint({220, 370}));
  fakes.defaults.setBool(AppWindowSharing::kIncludeInCapturesKey, false);
}

TEST(RecordingBarWindow, StandsCentredNearTheBottomOfTheVisibleFrame) {
  struct Row {
    QRect visible;
    QRect expected;
  };
  const Row rows[] = {
      {{0, 0, 1920, 1080}, {580, 680, 760, 408}},
      {{0, 25, 1440, 875}, {340, 500, 760, 408}},
      {{1920, 0, 1280, 1024}, {2180, 624, 760, 408}},
  };
  for (const auto &row : rows) {
    const QRect panel = RecordingBarWindow::placement(row.visible);
    EXPECT_EQ(panel, row.expected);
    // The bar's bottom edge is 48 above the visible bottom.
    EXPECT_EQ(panel.bottom() + 1 - RecordingBarWindow::kSpaceUnderBar, row.visible.bottom() + 1 - 48);
  }
}

// While recording, the bar (and the room for its tooltip) stands outside
// what is recorded, on some screen, or nowhere.
TEST(RecordingBarWindow, StandsOutsideTheRecordedAreaOrNowhere) {
  struct Row {
    const char *name;
    QRectF recorded;
    QList<QRect> frames;
    std::optional<QPoint> expected;
  };
  const QRect barInPanel(230, 300, 300, 52);
  const QRect display(0, 0, 1920, 1080);
  const QRect second(1920, 0, 1280, 1024);
  const Row rows[] = {
      {"small_area_keeps_the_usual_place", {100, 100, 400, 300}, {display}, QPoint(580, 680)},
      {"area_over_the_usual_place_puts_it_above", {600, 800, 700, 200}, {display}, QPoint(569, 436)},
      {"area_at_the_top_puts_it_below", {0, 0, 1920, 960}, {display}, QPoint(579, 696)},
      {"whole_display_leaves_no_room", {0, 0, 1920, 1080}, {display}, std::nullopt},
      {"whole_display_with_a_second_screen", {0, 0, 1920, 1080}, {display, second}, QPoint(2180, 624)},
  };
  for (const Row &row : rows) {
    const auto origin = RecordingBarWindow::placementOutside(barInPanel, row.recorded, row.frames);
    EXPECT_EQ(origin, row.expected) << row.name;
    if (!origin) continue;
    const QRect bar = barInPanel.translated(*origin);
    EXPECT_FALSE(QRectF(bar).intersects(row.recorded)) << row.name;
    EXPECT_TRUE(std::any_of(row.frames.cbegin(), row.frames.cend(), [&](const QRect &frame) { return frame.contains(bar); }))
        << row.name;
  }
}

TEST(RecordingBarWindow, ShowsThePickerOutOfCapturesAndLetsClicksBesideTheBarThrough) {
  recordingtest::installBar();
  RecordingBarPresenter &presenter = recordingtest::barObjects().bar;
  presenter.showPicker();
  RecordingBarWindow *window = nullptr;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *bar = qobject_cast<RecordingBarWindow *>(widget)) window = bar;
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(window));
  EXPECT_TRUE(window->pickerControls()->isVisible());
  EXPECT_FALSE(window->sessionControls()->isVisible());
  const QRect bar = window->bar()->geometry();
  // No compositor here: the window is cut to the bar's rounded shape, so that
  // its corners show what lies behind rather than black.
  EXPECT_EQ(window->mask().boundingRect(), bar);
  EXPECT_TRUE(window->mask().contains(bar.center()));
  for (const QPoint corner : {bar.topLeft(), bar.topRight(), bar.bottomLeft(), bar.bottomRight()})
    EXPECT_FALSE(window->mask().contains(corner)) << corner.x() << "," << corner.y();
  EXPECT_EQ(window->pickerControls()->area->title(), QStringLiteral("Drag to select a region"));
  EXPECT_EQ(bar.bottom() + 1, window->height() - RecordingBarWindow::kSpaceUnderBar);
  EXPECT_NEAR(bar.center().x(), window->width() / 2, 1);
  // A tooltip over a control stands above the row and takes its place in the mask.
  RecordingBarButton *area = window->pickerControls()->area;
  window->tooltip()->hover(QStringLiteral("area"), area->title(), QRectF(QRect(area->mapTo(window, QPoint()), area->size())));
  ASSERT_TRUE(testsupport::waitUntil([&] { return window->tooltip()->visible().has_value(); }));
  const QRect pill = window->tooltipRect();
  EXPECT_NEAR(pill.center().y(), bar.top() - 20, 1);
  EXPECT_NEAR(pill.center().x(), area->mapTo(window, area->rect().center()).x(), 1);
  EXPECT_TRUE(window->mask().contains(pill.center()));
  const QImage shot = window->grab(bar.united(pill).adjusted(-20, -20, 20, 20)).toImage();
  shot.save(testsupport::outputDir(QStringLiteral("recording")) + QStringLiteral("/recording-bar-picker.png"));
  window->tooltip()->endHover(QStringLiteral("area"));
  EXPECT_EQ(window->mask().boundingRect(), bar);

  presenter.showRecording(std::nullopt);
  EXPECT_TRUE(window->sessionControls()->isVisible());
  EXPECT_FALSE(window->pickerControls()->isVisible());
  window->grab(window->bar()->geometry().adjusted(-20, -20, 20, 20))
      .save(testsupport::outputDir(QStringLiteral("recording")) + QStringLiteral("/recording-bar-session.png"));
  presenter.hide();
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
