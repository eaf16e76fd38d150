// The recorder with key presses of the test X server, typed with xdotool.
#include "settings/HotkeyShortcutRecorder.h"

#include "support/TestEnvironment.h"

#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void key(const QString &combination) {
  QProcess process;
  process.start(QStringLiteral("xdotool"), {QStringLiteral("key"), combination});
  ASSERT_TRUE(process.waitForFinished(10000));
  ASSERT_EQ(process.exitCode(), 0);
}

struct TypedCase {
  const char *name;
  const char *keys;
  qint64 rawModifiers;
  qint64 keyCode;
};

class TypedCombination : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedCombination, IsRecordedByTheKeyItsCapShows) {
  QLineEdit field;
  field.show();
  field.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
  HotkeyShortcutRecorder recorder;
  std::optional<HotkeyShortcut> recorded;
  recorder.onShortcutRecorded = [&](const HotkeyShortcut &shortcut) { recorded = shortcut; };
  recorder.start();
  key(QString::fromLatin1(GetParam().keys));
  ASSERT_TRUE(testsupport::waitUntil([&] { return recorded.has_value(); }));
  EXPECT_EQ(recorded->modifiers.rawValue, GetParam().rawModifiers);
  EXPECT_EQ(recorded->keyCode, GetParam().keyCode);
  EXPECT_TRUE(field.text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedCombination,
                         testing::Values(TypedCase{"alt_a", "alt+a", 2, 0},
                                         // Shift makes "!" of the key "1": still the key "1".
                                         TypedCase{"shift_alt_1", "shift+alt+1", 10, 18},
                                         TypedCase{"ctrl_shift_5", "ctrl+shift+5", 9, 23},
                                         TypedCase{"super_f5", "super+F5", 4, 96},
                                         TypedCase{"shift_tab", "shift+Tab", 8, 48},
                                         // The window manager keeps Print and Alt-Print for itself.
                                         TypedCase{"ctrl_print", "ctrl+Print", 1, 105}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TypedEscape, CancelsTheRecording) {
  QLineEdit field;
  field.show();
  field.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
  HotkeyShortcutRecorder recorder;
  bool cancelled = false;
  recorder.onCancel = [&] { cancelled = true; };
  recorder.start();
  key(QStringLiteral("ctrl+Escape"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return cancelled; }));
  EXPECT_FALSE(recorder.isRecording());
}

}  // namespace
