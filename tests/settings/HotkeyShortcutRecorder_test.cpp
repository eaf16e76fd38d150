#include "settings/HotkeyShortcutRecorder.h"

#include "support/TestEnvironment.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QKeyEvent press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return QKeyEvent(QEvent::KeyPress, key, modifiers);
}

class Recorder : public testing::Test {
protected:
  Recorder() {
    recorder.beep = [this] { log << QStringLiteral("beep"); };
    recorder.onShortcutRecorded = [this](const HotkeyShortcut &shortcut) {
      log << QStringLiteral("recorded ") + shortcut.displayText();
      recorded = shortcut;
    };
    recorder.onCancel = [this] { log << QStringLiteral("cancel"); };
    recorder.onModifierMissing = [this] { log << QStringLiteral("missing"); };
  }

  HotkeyShortcutRecorder recorder;
  QStringList log;
  std::optional<HotkeyShortcut> recorded;
};

TEST_F(Recorder, PassesKeysOnWhileNotRecording) {
  EXPECT_FALSE(recorder.handle(press(Qt::Key_A, Qt::AltModifier)));
  EXPECT_TRUE(log.isEmpty());
}

struct RecordCase {
  const char *name;
  int key;
  Qt::KeyboardModifiers modifiers;
  qint64 rawModifiers;
  qint64 keyCode;
};

class RecorderCombinations : public testing::TestWithParam<RecordCase> {};

TEST_P(RecorderCombinations, RecordTheModifiersAndTheKeyCode) {
  HotkeyShortcutRecorder recorder;
  std::optional<HotkeyShortcut> recorded;
  recorder.onShortcutRecorded = [&](const HotkeyShortcut &shortcut) { recorded = shortcut; };
  recorder.start();
  EXPECT_TRUE(recorder.handle(press(GetParam().key, GetParam().modifiers)));
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->modifiers.rawValue, GetParam().rawModifiers);
  EXPECT_EQ(recorded->keyCode, GetParam().keyCode);
  EXPECT_FALSE(recorder.isRecording());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecorderCombinations,
    testing::Values(RecordCase{"alt_a", Qt::Key_A, Qt::AltModifier, 2, 0},
                    RecordCase{"shift_alone_is_enough", Qt::Key_Return, Qt::ShiftModifier, 8, 36},
                    RecordCase{"ctrl_shift_f5", Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier, 9, 96},
                    RecordCase{"meta_tab", Qt::Key_Tab, Qt::MetaModifier, 4, 48},
                    RecordCase{"alt_space", Qt::Key_Space, Qt::AltModifier, 2, 49},
                    RecordCase{"ctrl_backspace", Qt::Key_Backspace, Qt::ControlModifier, 1, 51},
                    RecordCase{"alt_up", Qt::Key_Up, Qt::AltModifier | Qt::KeypadModifier, 2, 126},
                    RecordCase{"all_four", Qt::Key_5, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier,
                               15, 23}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Recorder, EscapeCancelsWhateverIsHeld) {
  recorder.start();
  EXPECT_TRUE(recorder.handle(press(Qt::Key_Escape, Qt::AltModifier | Qt::ControlModifier)));
  EXPECT_EQ(log, QStringList{"cancel"});
  EXPECT_FALSE(recorder.isRecording());
}

TEST_F(Recorder, AKeyWithoutModifierBeepsAndRecordingGoesOn) {
  recorder.start();
  EXPECT_TRUE(recorder.handle(press(Qt::Key_A)));
  // AltGr is no modifier of a shortcut.
  EXPECT_TRUE(recorder.handle(press(Qt::Key_A, Qt::GroupSwitchModifier)));
  EXPECT_EQ(log, (QStringList{"beep", "missing", "beep", "missing"}));
  EXPECT_TRUE(recorder.isRecording());
  EXPECT_TRUE(recorder.handle(press(Qt::Key_A, Qt::AltModifier)));
  EXPECT_EQ(log.last(), QStringLiteral("recorded Alt+A"));
}

TEST_F(Recorder, ModifierKeysAloneAreNotSeen) {
  recorder.start();
  for (int key : {Qt::Key_Alt, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta, Qt::Key_AltGr, Qt::Key_Super_L})
    EXPECT_FALSE(recorder.handle(press(key, Qt::AltModifier)));
  EXPECT_TRUE(log.isEmpty());
  EXPECT_TRUE(recorder.isRecording());
}

TEST_F(Recorder, AKeyWithoutAStoredCodeBeepsAndRecordingGoesOn) {
  recorder.start();
  EXPECT_TRUE(recorder.handle(press(Qt::Key_VolumeUp, Qt::AltModifier)));
  EXPECT_EQ(log, QStringList{"beep"});
  EXPECT_TRUE(recorder.isRecording());
}

TEST_F(Recorder, TellsOnlyRealChangesOfItsState) {
  QSignalSpy changes(&recorder, &HotkeyShortcutRecorder::isRecordingChanged);
  recorder.stop();
  recorder.start();
  recorder.start();
  recorder.stop();
  recorder.stop();
  // start() stops first: true, false, true, false.
  EXPECT_EQ(changes.size(), 4);
  EXPECT_FALSE(recorder.isRecording());
}

TEST_F(Recorder, SwallowsKeysAndShortcutsOfTheApplicationWhileRecording) {
  QLineEdit field;
  auto *settings = new QAction(&field);
  settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  int shortcutRuns = 0;
  QObject::connect(settings, &QAction::triggered, &field, [&] { ++shortcutRuns; });
  field.addAction(settings);
  field.show();
  field.activateWindow();
  field.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&field));

  recorder.start();
  QTest::keyClick(&field, Qt::Key_X);
  QTest::keyClick(&field, Qt::Key_Comma, Qt::ControlModifier);
  EXPECT_EQ(log, (QStringList{"beep", "missing", "recorded Ctrl+,"}));
  EXPECT_EQ(shortcutRuns, 0);
  EXPECT_TRUE(field.text().isEmpty());

  // Once recording has ended, keys reach the application again.
  QTest::keyClick(&field, Qt::Key_Y);
  EXPECT_EQ(field.text(), QStringLiteral("y"));
  QTest::keyClick(&field, Qt::Key_Comma, Qt::ControlModifier);
  EXPECT_EQ(shortcutRuns, 1);
}

TEST(RecorderLifetime, AGoneRecorderLeavesKeysAlone) {
  QLineEdit field;
  field.show();
  field.activateWindow();
  field.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
  {
    HotkeyShortcutRecorder recorder;
    recorder.start();
  }
  QTest::keyClick(&field, Qt::Key_Z);
  EXPECT_EQ(field.text(), QStringLiteral("z"));
}

}  // namespace
