#include "recording/RecordingKeystrokeRecorder.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

struct NamedKey {
  int keycode;
  quint32 keysym;
};

const QHash<QString, NamedKey> &namedKeys() {
  static const QHash<QString, NamedKey> keys{
      {QStringLiteral("ctrl"), {37, 0xffe3}},   {QStringLiteral("shift"), {50, 0xffe1}},
      {QStringLiteral("alt"), {64, 0xffe9}},    {QStringLiteral("super"), {133, 0xffeb}},
      {QStringLiteral("altgr"), {108, 0xfe03}}, {QStringLiteral("caps"), {66, 0xffe5}},
      {QStringLiteral("c"), {54, 0x63}},        {QStringLiteral("a"), {38, 0x61}},
      {QStringLiteral("e"), {26, 0x65}},        {QStringLiteral("q"), {24, 0x71}},
      {QStringLiteral("1"), {10, 0x31}},        {QStringLiteral("return"), {36, 0xff0d}},
      {QStringLiteral("left"), {113, 0xff51}},  {QStringLiteral("space"), {65, 0x20}},
      {QStringLiteral("f5"), {71, 0xffc2}},     {QStringLiteral("kp_home"), {79, 0xff95}},
  };
  return keys;
}

// "+ctrl +c -c -ctrl": presses and releases, 0.1 s apart from uptime 10.
void play(RecordingKeystrokeRecorder &recorder, const QString &script, double start = 10) {
  double uptime = start;
  for (const QString &step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const NamedKey key = namedKeys().value(step.mid(1));
    recorder.handle({step.startsWith(QLatin1Char('+')), key.keycode, key.keysym, false, uptime});
    uptime += 0.1;
  }
}

QStringList recorded(const QList<RecordingKeystrokeEvent> &events) {
  QStringList lines;
  for (const auto &event : events) lines << (QStringList(event.modifiers) << event.key).join(QLatin1Char('+'));
  return lines;
}

struct KeystrokeCase {
  const char *name;
  const char *script;
  QStringList expected;
};

class RecordingKeystrokeRecorderCases : public testing::TestWithParam<KeystrokeCase> {};

TEST_P(RecordingKeystrokeRecorderCases, RecordsShortcutsAndSpecialKeysButNeverTyping) {
  RecordingKeystrokeRecorder recorder;
  recorder.beginCapturing({});
  play(recorder, QString::fromUtf8(GetParam().script));
  EXPECT_EQ(recorded(recorder.finish(10, 100)), GetParam().expected);
}

// Captions are written in this desktop's words, never another platform's symbols.
const KeystrokeCase kKeystrokeCases[] = {
    {"ctrl_c_reads_ctrl", "+ctrl +c -c -ctrl", {"Ctrl+C"}},
    {"super_shift_a_in_the_desktops_order", "+shift +super +a -a -super -shift", {"Super+Shift+A"}},
    {"alt_e", "+alt +e -e -alt", {"Alt+E"}},
    {"typing_alone", "+a -a +shift +a -a -shift +1 -1", {}},
    {"return_alone_and_with_shift", "+return -return +shift +return -return -shift", {"Return", "Shift+Return"}},
    {"arrow_without_fn", "+left -left", {"Left"}},
    {"keypad_home_reads_like_home", "+kp_home -kp_home", {"Home"}},
    {"function_key", "+f5 -f5", {"F5"}},
    {"space_alone_and_with_ctrl", "+space -space +ctrl +space -space -ctrl", {"Space", "Ctrl+Space"}},
    {"caps_lock_on_and_off", "+caps -caps +caps -caps", {"CapsLock", "CapsLock"}},
    {"shift_alone", "+shift -shift", {}},
    {"altgr_is_no_modifier", "+altgr +q -q -altgr", {}},
    {"altgr_with_ctrl_counts_only_ctrl", "+ctrl +altgr +q -q -altgr -ctrl", {"Ctrl+Q"}},
    {"modifier_released_before_key", "+ctrl -ctrl +c -c", {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, RecordingKeystrokeRecorderCases, testing::ValuesIn(kKeystrokeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The application's own recording shortcuts: Ctrl+Alt+1 on its key, and
// Super+F5 on two keys (a keysym can sit on more than one key).
using Modifier = RecordingKeystrokeRecorder::Modifier;
const QList<RecordingKeystrokeRecorder::OwnShortcut> kOwnShortcuts{
    {{10}, Modifier::command | Modifier::option},
    {{71, 79}, RecordingKeystrokeRecorder::Modifiers(Modifier::control)},
};

class OwnShortcutCases : public testing::TestWithParam<KeystrokeCase> {};

TEST_P(OwnShortcutCases, LeaveOutExactlyTheApplicationsOwnShortcuts) {
  RecordingKeystrokeRecorder recorder;
  recorder.beginCapturing(kOwnShortcuts);
  play(recorder, QString::fromUtf8(GetParam().script));
  EXPECT_EQ(recorded(recorder.finish(10, 100)), GetParam().expected);
}

const KeystrokeCase kOwnShortcutCases[] = {
    {"own_shortcut_left_out", "+ctrl +alt +1 -1 -alt -ctrl", {}},
    {"held_and_pressed_again", "+ctrl +alt +1 -1 +1 -1 -alt -ctrl", {}},
    {"its_key_with_fewer_modifiers", "+ctrl +1 -1 -ctrl", {"Ctrl+1"}},
    {"its_key_with_more_modifiers", "+ctrl +alt +shift +1 -1 -shift -alt -ctrl", {"Ctrl+Alt+Shift+1"}},
    {"its_modifiers_with_another_key", "+ctrl +alt +e -e -alt -ctrl", {"Ctrl+Alt+E"}},
    {"special_key_shortcut", "+super +f5 -f5 -super", {}},
    {"special_key_alone_still_recorded", "+f5 -f5", {"F5"}},
    {"the_keysyms_other_key", "+super +kp_home -kp_home -super", {}},
    {"others_around_it_kept", "+ctrl +c -c -ctrl +ctrl +alt +1 -1 -alt -ctrl +return -return", {"Ctrl+C", "Return"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, OwnShortcutCases, testing::ValuesIn(kOwnShortcutCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RecordingKeystrokeRecorder, ShortcutModifiersReadAsTheKeysThatHoldThem) {
  using M = RecordingKeystrokeRecorder::Modifiers;
  EXPECT_EQ(RecordingKeystrokeRecorder::fromQt(Qt::ControlModifier | Qt::AltModifier),
            M(Modifier::command) | Modifier::option);
  EXPECT_EQ(RecordingKeystrokeRecorder::fromQt(Qt::MetaModifier | Qt::ShiftModifier), M(Modifier::control) | Modifier::shift);
  EXPECT_EQ(RecordingKeystrokeRecorder::fromQt(Qt::KeypadModifier | Qt::GroupSwitchModifier), M());
  // What fromQt gives is what the held keys give: the names agree.
  EXPECT_EQ(RecordingKeystrokeRecorder::modifierNames(RecordingKeystrokeRecorder::fromQt(Qt::ControlModifier | Qt::AltModifier)),
            (QStringList{"Ctrl", "Alt"}));
}

TEST(RecordingKeystrokeRecorder, AHeldKeyIsRecordedOnceAndADoubleReportCountsOnce) {
  RecordingKeystrokeRecorder recorder;
  recorder.beginCapturing({});
  recorder.handle({true, 36, 0xff0d, false, 1.0});
  recorder.handle({true, 36, 0xff0d, false, 1.03});  // the same press reported twice
  recorder.handle({true, 36, 0xff0d, true, 1.5});    // the server repeating the held key
  recorder.handle({true, 36, 0xff0d, false, 1.6});   // still held: no release came
  recorder.handle({false, 36, 0xff0d, false, 2.0});
  recorder.handle({true, 36, 0xff0d, false, 2.5});
  const auto events = recorder.finish(0, 10);
  ASSERT_EQ(events.size(), 2);
  EXPECT_DOUBLE_EQ(events[1].time, 2.5);
}

TEST(RecordingKeystrokeRecorder, PausedKeysAreLeftOutAndLaterOnesShiftBack) {
  RecordingKeystrokeRecorder recorder;
  recorder.beginCapturing({});
  play(recorder, QStringLiteral("+return -return"), 11);
  recorder.pause(12);
  play(recorder, QStringLiteral("+left -left"), 13);
  recorder.resume(14);
  play(recorder, QStringLiteral("+f5 -f5"), 15);
  const auto events = recorder.finish(10, 100);
  ASSERT_EQ(recorded(events), (QStringList{"Return", "F5"}));
  EXPECT_DOUBLE_EQ(events[0].time, 1);
  EXPECT_DOUBLE_EQ(events[1].time, 3);
}

TEST(RecordingKeystrokeRecorder, KeepsKeysFromTheFirstFrameToHalfASecondAfterTheEnd) {
  RecordingKeystrokeRecorder recorder;
  recorder.beginCapturing({});
  recorder.handle({true, 36, 0xff0d, false, 9.9});   // before the first frame
  recorder.handle({true, 113, 0xff51, false, 15.5});  // 0.5 s after the end
  recorder.handle({true, 71, 0xffc2, false, 15.6});   // later still
  const auto events = recorder.finish(10, 5);
  ASSERT_EQ(recorded(events), QStringList{"Left"});
  EXPECT_DOUBLE_EQ(events[0].time, 5) << "a late key is placed at the end";
  EXPECT_TRUE(recorder.finish(10, 5).isEmpty()) << "finishing empties the recorder";
}

TEST(RecordingKeystrokeRecorder, KeepsTheNewestFourThousand) {
  RecordingKeystrokeRecorder recorder;
  recorder.beginCapturing({});
  for (int i = 0; i < 4001; ++i) {
    recorder.handle({true, 36, 0xff0d, false, 1 + i * 0.1});
    recorder.handle({false, 36, 0xff0d, false, 1 + i * 0.1 + 0.05});
  }
  const auto events = recorder.finish(0, 1e6);
  ASSERT_EQ(events.size(), RecordingKeystrokeRecorder::kMaximumEvents);
  EXPECT_NEAR(events.first().time, 1.1, 1e-9) << "the first keystroke is gone";
}

TEST(RecordingKeystrokeRecorder, CharacterLabelsAreUpperCaseAndWhiteSpaceHasNone) {
  EXPECT_EQ(RecordingKeystrokeRecorder::characterLabel(0x65), QStringLiteral("E"));
  EXPECT_EQ(RecordingKeystrokeRecorder::characterLabel(0xe9), QStringLiteral("É"));
  EXPECT_FALSE(RecordingKeystrokeRecorder::characterLabel(0x20));
  EXPECT_FALSE(RecordingKeystrokeRecorder::characterLabel(0xffe1));
}

}  // namespace
