#include "recording/RecordingBarPresenter.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/widgets/RecordingBarWindow.h"

#include "platform/Displays.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingAlert.h"
#include "recording/RecordingSession.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

RecordingBarWindow *recordingBarWindow() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *bar = qobject_cast<RecordingBarWindow *>(widget)) return bar;
  return nullptr;
}

TEST(RecordingBar, TheSessionRowSteersARecordingThatTheHotKeyNeverReplaces) {
  for (const char *key : {"recordingSystemAudio", "recordingMicrophoneDeviceID", "recordingCameraDeviceID"})
    UserDefaults::standard().remove(QString::fromLatin1(key));
  QList<RecordingAlert> alerts;
  RecordingAlert::runner() = [&alerts](const RecordingAlert &alert) {
    alerts << alert;
    return 0;
  };
  RecordingBarWindow::install();
  auto &manager = ScreenRecordingManager::shared();
  auto &presenter = RecordingBarPresenter::shared();
  const auto displays = Displays::list();
  ASSERT_FALSE(displays.isEmpty());

  manager.startRecording({ScreenRecordingSource::Kind::fullscreen, displays.first().id, 0, {}});
  RecordingBarWindow *bar = recordingBarWindow();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(presenter.mode(), RecordingBarPresenter::Mode::recording);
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
  RecordingAlert::runner() = {};
}

}  // namespace
