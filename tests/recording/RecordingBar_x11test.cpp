#include "recording/RecordingBarPresenter.h"
#include "recording/ScreenRecordingManager.h"
#include "RecordingBarCapture.h"
#include "recording/widgets/RecordingBarWindow.h"
#include "recording/widgets/RecordingBarTeleprompter.h"

#include "platform/AppWindowSharing.h"
#include "platform/Displays.h"
#include "platform/UserDefaults.h"
#include "ui/AppearanceScope.h"
#include "ui/InspectorToggle.h"
#include "recording/RecordingAlert.h"
#include "recording/RecordingSession.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// The bar follows the recorder as the application connects them, once.
ScreenRecordingManager &recorderWithBar() {
  auto &manager = recordingtest::barObjects().recorder;
  static const bool connected = [&manager] {
    RecordingBarPresenter &bar = recordingtest::barObjects().bar;
    QObject::connect(&manager, &ScreenRecordingManager::displayChosen, &bar,
                     [&bar](std::optional<quint32> displayID) { bar.showRecording(displayID); });
    QObject::connect(&manager, &ScreenRecordingManager::recordingClosed, &bar, [&bar] { bar.hide(); });
    return true;
  }();
  (void)connected;
  return manager;
}

RecordingBarWindow *recordingBarWindow() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *bar = qobject_cast<RecordingBarWindow *>(widget)) return bar;
  return nullptr;
}

TEST(RecordingBar, TheSessionRowSteersARecordingThatTheHotKeyNeverReplaces) {
  for (const char *key : {"recordingSystemAudio", "recordingMicrophoneDeviceID", "recordingCameraDeviceID"})
    UserDefaults::standard().remove(QString::fromLatin1(key));
  QList<RecordingAlert> &alerts = recordingtest::barObjects().fakes.alerts.shown;
  alerts.clear();
  recordingtest::installBar();
  auto &manager = recorderWithBar();
  RecordingBarPresenter &presenter = recordingtest::barObjects().bar;
  const auto displays = Displays::list();
  ASSERT_FALSE(displays.isEmpty());

  // An area over the bar's usual place, with room above it.
  const QRect screen = displays.first().bounds;
  const QRectF area(screen.x() + 200, screen.bottom() - 500, 900, 480);
  manager.startRecording({ScreenRecordingSource::Kind::area, displays.first().id, 0, area});
  RecordingBarWindow *bar = recordingBarWindow();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(presenter.mode(), RecordingBarPresenter::Mode::recording);
  EXPECT_FALSE(presenter.hasGivenWay());
  EXPECT_FALSE(QRectF(bar->bar()->geometry().translated(bar->pos())).intersects(area)) << "the bar is not recorded";
  RecordingSessionControls *row = bar->sessionControls();
  if (manager.state() == ScreenRecordingState::starting) {
    EXPECT_FALSE(row->pauseResume->isEnabled());
    EXPECT_FALSE(row->discard->isEnabled());
  }
  ASSERT_TRUE(testsupport::waitUntil([&] { return manager.state() == ScreenRecordingState::recording; }, 15000));
  EXPECT_TRUE(row->pauseResume->isEnabled());
  EXPECT_TRUE(row->stop->isEnabled());
  const auto folder = manager.activeSessionDirectoryURL();
  ASSERT_TRUE(folder);

  // The recording hot key keeps the running recording's controls on screen.
  presenter.toggle();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(presenter.mode(), RecordingBarPresenter::Mode::recording);
  EXPECT_TRUE(row->isVisible());
  presenter.toggle();
  EXPECT_TRUE(bar->isVisible());

  row->pauseResume->click();
  EXPECT_EQ(manager.state(), ScreenRecordingState::paused);
  EXPECT_EQ(row->pauseResume->title(), QStringLiteral("Resume recording"));
  EXPECT_TRUE(row->elapsed->accessibleName().startsWith(QStringLiteral("Recording paused at ")));
  bar->grab(bar->bar()->geometry().adjusted(-12, -12, 12, 12))
      .save(testsupport::outputDir(QStringLiteral("recording")) + QStringLiteral("/recording-bar-paused.png"));
  row->pauseResume->click();
  EXPECT_EQ(manager.state(), ScreenRecordingState::recording);
  EXPECT_EQ(row->pauseResume->title(), QStringLiteral("Pause recording"));

  row->discard->click();
  ASSERT_TRUE(testsupport::waitUntil([&] { return manager.state() == ScreenRecordingState::idle; }, 20000));
  EXPECT_TRUE(testsupport::waitUntil([&] { return !bar->isVisible(); }));
  EXPECT_EQ(presenter.mode(), RecordingBarPresenter::Mode::picker);
  EXPECT_FALSE(QFileInfo::exists(folder->toLocalFile()));
  EXPECT_TRUE(alerts.isEmpty()) << (alerts.isEmpty() ? QString() : alerts.first().message + QLatin1Char(' ') + alerts.first().information).toStdString();
}

// A whole display leaves the bar no room: it gives way, and the hot key stops the recording.
TEST(RecordingBar, AWholeDisplayRecordingTakesTheBarAwayAndTheHotKeyStopsIt) {
  for (const char *key : {"recordingSystemAudio", "recordingMicrophoneDeviceID", "recordingCameraDeviceID"})
    UserDefaults::standard().remove(QString::fromLatin1(key));
  recordingtest::installBar();
  auto &manager = recorderWithBar();
  RecordingBarPresenter &presenter = recordingtest::barObjects().bar;
  QList<RecordingSession> finished;
  manager.setOnFinishRecording([&](const RecordingSession &session, std::optional<quint32>) { finished << session; });
  const auto displays = Displays::list();
  ASSERT_FALSE(displays.isEmpty());
  presenter.showPicker();
  manager.startRecording({ScreenRecordingSource::Kind::fullscreen, displays.first().id, 0, {}});
  RecordingBarWindow *bar = recordingBarWindow();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(presenter.hasGivenWay());
  EXPECT_FALSE(bar->isVisible());
  ASSERT_TRUE(testsupport::waitUntil([&] { return manager.state() == ScreenRecordingState::recording; }, 15000));
  testsupport::waitUntil([] { return false; }, 600);
  presenter.toggle();
  EXPECT_FALSE(bar->isVisible()) << "the hot key does not bring the bar over the recording";
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.size() == 1; }, 20000)) << "the hot key stops the recording";
  EXPECT_FALSE(presenter.hasGivenWay());
  manager.setOnFinishRecording({});
  RecordingSessionStore::deleteSession(finished.first());
}

}  // namespace

namespace {

TEST(RecordingBar, TheBannerShowsWhileOwnWindowsAreCapturedAndItsSwitchHidesThem) {
  const QString key = AppWindowSharing::kIncludeInCapturesKey;
  UserDefaults::standard().setBool(key, true);
  recordingtest::installBar();
  RecordingBarPresenter &presenter = recordingtest::barObjects().bar;
  presenter.showPicker();
  RecordingBarWindow *bar = recordingBarWindow();
  ASSERT_NE(bar, nullptr);
  RecordingBarBanner *banner = bar->banner();
  ASSERT_TRUE(testsupport::waitUntil([&] { return banner->isVisible(); }));
  const QPointF below = QRectF(banner->geometry()).center() + QPointF(0, 8);
  EXPECT_FALSE(bar->bar()->geometry().contains(below.toPoint()));
  EXPECT_TRUE(presenter.containsPanelPoint(below)) << "the banner takes clicks";
  bar->grab(bar->bar()->geometry().united(banner->geometry()).adjusted(-12, -12, 12, 12))
      .save(testsupport::outputDir(QStringLiteral("recording")) + QStringLiteral("/recording-bar-banner.png"));

  banner->toggle()->click();
  EXPECT_FALSE(UserDefaults::standard().boolValue(key));
  EXPECT_TRUE(testsupport::waitUntil([&] { return !banner->isVisible(); }));
  EXPECT_FALSE(presenter.containsPanelPoint(below)) << "clicks below the bar pass through again";
  presenter.hide();
}

TEST(RecordingBar, TheTimerMenuStoresTheDelayAndTheControlFollowsIt) {
  UserDefaults::standard().setInteger(QStringLiteral("recordingStartDelaySeconds"), 0);
  recordingtest::installBar();
  recordingtest::barObjects().bar.showPicker();
  RecordingBarWindow *bar = recordingBarWindow();
  ASSERT_NE(bar, nullptr);
  RecordingPickerControls *row = bar->pickerControls();
  EXPECT_EQ(row->timer->title(), QStringLiteral("Timer off"));
  QMenu *menu = row->makeTimerMenu();
  QStringList labels;
  for (QAction *action : menu->actions()) labels << action->text();
  EXPECT_EQ(labels, (QStringList{QStringLiteral("None"), QStringLiteral("1 second"), QStringLiteral("3 seconds"),
                                 QStringLiteral("5 seconds")}));
  EXPECT_TRUE(menu->actions().first()->isChecked());
  menu->actions().at(2)->trigger();
  EXPECT_EQ(UserDefaults::standard().integerValue(QStringLiteral("recordingStartDelaySeconds")), 3);
  EXPECT_EQ(row->timer->title(), QStringLiteral("Timer 3s"));
  EXPECT_EQ(row->timer->accessibleName(), QStringLiteral("Timer: 3 seconds before recording starts"));
  delete menu;

  menu = row->makeCameraMenu();
  QStringList cameraItems;
  for (QAction *action : menu->actions()) cameraItems << (action->isSeparator() ? QStringLiteral("-") : action->text());
  // Xvfb has no camera.
  EXPECT_EQ(cameraItems, (QStringList{QStringLiteral("Off"), QStringLiteral("-"), QStringLiteral("No cameras available")}));
  menu->popup(row->timer->mapToGlobal(QPoint(0, -120)));
  testsupport::waitUntil([] { return false; }, 300);
  QGuiApplication::primaryScreen()->grabWindow(0).copy(bar->geometry().adjusted(0, 100, 0, 0))
      .save(testsupport::outputDir(QStringLiteral("recording")) + QStringLiteral("/recording-bar-camera-menu.png"));
  delete menu;
  UserDefaults::standard().setInteger(QStringLiteral("recordingStartDelaySeconds"), 0);
  recordingtest::barObjects().bar.hide();
}

}  // namespace

namespace {

TEST(RecordingBar, TheBarAndItsSymbolsFollowTheLightOrDarkAppearance) {
  recordingtest::installBar();
  recordingtest::barObjects().bar.showPicker();
  RecordingBarWindow *bar = recordingBarWindow();
  ASSERT_NE(bar, nullptr);
  RecordingBarButton *close = bar->pickerControls()->close;
  for (const bool dark : {false, true}) {
    AppearanceScope::setForcedDark(bar, dark);
    const QImage image = bar->grab(bar->bar()->geometry()).toImage();
    bar->grab(bar->bar()->geometry().adjusted(-12, -12, 12, 12))
        .save(testsupport::outputDir(QStringLiteral("recording")) +
              (dark ? QStringLiteral("/recording-bar-dark.png") : QStringLiteral("/recording-bar-light.png")));
    // The cross of the close button, and the glass just beside the button.
    const QPoint cross = close->mapTo(bar->bar(), close->rect().center());
    const int ink = qGray(image.pixel(cross));
    const int glass = qGray(image.pixel(cross + QPoint(0, 18)));
    if (dark) {
      EXPECT_LT(glass, 110);
      EXPECT_GT(ink, glass + 80);
    } else {
      EXPECT_GT(glass, 150);
      EXPECT_LT(ink, glass - 80);
    }
  }
  AppearanceScope::setForcedDark(bar, std::nullopt);
  recordingtest::barObjects().bar.hide();
}

}  // namespace

namespace {

TEST(RecordingBar, OpeningTheTeleprompterPanelGrowsTheGlassOverTheModeChange) {
  recordingtest::installBar();
  RecordingBarPresenter &presenter = recordingtest::barObjects().bar;
  presenter.showPicker();
  RecordingBarWindow *bar = recordingBarWindow();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(testsupport::waitUntil([&] { return bar->isVisible(); }));
  presenter.toggleTeleprompter();
  ASSERT_TRUE(presenter.isTeleprompterOpen());
  const QRect panel = bar->teleprompterPanel()->geometry();
  const QPoint nearTop = panel.topLeft() + QPoint(panel.width() / 2, 6);
  const int alphaAtOnce = qAlpha(bar->grab().toImage().pixel(nearTop));
  testsupport::waitUntil([] { return false; }, RecordingBarWindow::kModeChangeMilliseconds + 200);
  const QImage settled = bar->grab().toImage();
  const int alphaSettled = qAlpha(settled.pixel(nearTop));
  EXPECT_GT(alphaSettled, 0);
  EXPECT_LT(alphaAtOnce, alphaSettled) << "the glass grows towards the panel rather than jumping";
  presenter.closeTeleprompter();
  testsupport::waitUntil([] { return false; }, RecordingBarWindow::kModeChangeMilliseconds + 200);
  EXPECT_EQ(qAlpha(bar->grab().toImage().pixel(nearTop)), 0);
  presenter.hide();
}

}  // namespace
