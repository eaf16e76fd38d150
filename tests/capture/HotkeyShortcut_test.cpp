#include "capture/HotkeyKeyCodes.h"
#include "capture/HotkeyShortcut.h"

#include "support/TestEnvironment.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using Modifiers = HotkeyShortcut::Modifiers;

HotkeyShortcut makeHotkeyShortcutShortcut(qint64 modifiers, qint64 keyCode) { return HotkeyShortcut{Modifiers{modifiers}, keyCode}; }

struct TextCase {
  const char *name;
  HotkeyShortcut shortcut;
  QString display;
};

class ShortcutTexts : public testing::TestWithParam<TextCase> {};

TEST_P(ShortcutTexts, NameTheModifiersInTheDesktopsOrderThenTheKey) {
  EXPECT_EQ(GetParam().shortcut.displayText(), GetParam().display);
  EXPECT_EQ(GetParam().shortcut.parts().join(QLatin1Char('+')), GetParam().display);
}

// Command is Ctrl, Option is Alt and Control is Meta (Super) on this desktop.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutTexts,
    testing::Values(TextCase{"option_1", makeHotkeyShortcutShortcut(2, 18), QStringLiteral("Alt+1")},
                    TextCase{"command_option_3", makeHotkeyShortcutShortcut(3, 20), QStringLiteral("Ctrl+Alt+3")},
                    TextCase{"shift_command_3", makeHotkeyShortcutShortcut(9, 20), QStringLiteral("Ctrl+Shift+3")},
                    TextCase{"control_option_space", makeHotkeyShortcutShortcut(6, 49), QStringLiteral("Super+Alt+Space")},
                    TextCase{"command_f5", makeHotkeyShortcutShortcut(1, 96), QStringLiteral("Ctrl+F5")},
                    TextCase{"all_four_members", makeHotkeyShortcutShortcut(15, 0), QStringLiteral("Super+Ctrl+Alt+Shift+A")},
                    TextCase{"bit_outside_members", makeHotkeyShortcutShortcut(16, 18), QStringLiteral("1")},
                    TextCase{"no_modifiers", makeHotkeyShortcutShortcut(0, 53), QStringLiteral("Esc")},
                    TextCase{"keypad_key", makeHotkeyShortcutShortcut(1, 87), QStringLiteral("Ctrl+Num+5")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ShortcutTexts, NoMacSymbolsAnywhere) {
  for (qint64 modifiers = 0; modifiers < 16; ++modifiers)
    for (qint64 keyCode = 0; keyCode < 130; ++keyCode) {
      const QString text = makeHotkeyShortcutShortcut(modifiers, keyCode).displayText();
      for (const QChar symbol : {QChar(0x2318), QChar(0x2325), QChar(0x2303), QChar(0x21e7), QChar(0x238b), QChar(0x21a9)})
        ASSERT_FALSE(text.contains(symbol)) << text.toStdString();
    }
}

struct LabelCase {
  const char *name;
  qint64 keyCode;
  QString label;
};

class KeyLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(KeyLabels, MatchTheKeyTable) { EXPECT_EQ(HotkeyShortcut::keyLabel(GetParam().keyCode), GetParam().label); }

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyLabels,
    testing::Values(LabelCase{"a", 0, QStringLiteral("A")}, LabelCase{"five_is_23", 23, QStringLiteral("5")},
                    LabelCase{"six_is_22", 22, QStringLiteral("6")}, LabelCase{"iso_extra_key", 10, QStringLiteral("Key 10")},
                    LabelCase{"return", 36, QStringLiteral("Return")}, LabelCase{"tab", 48, QStringLiteral("Tab")},
                    LabelCase{"space", 49, QStringLiteral("Space")}, LabelCase{"backslash", 42, QStringLiteral("\\")},
                    LabelCase{"grave", 50, QStringLiteral("`")}, LabelCase{"delete", 51, QStringLiteral("Backspace")},
                    LabelCase{"code_52", 52, QStringLiteral("Key 52")}, LabelCase{"escape", 53, QStringLiteral("Esc")},
                    LabelCase{"forward_delete", 117, QStringLiteral("Del")}, LabelCase{"f1", 122, QStringLiteral("F1")},
                    LabelCase{"f12", 111, QStringLiteral("F12")}, LabelCase{"up", 126, QStringLiteral("Up")},
                    LabelCase{"print", 105, QStringLiteral("Print")}, LabelCase{"home", 115, QStringLiteral("Home")},
                    LabelCase{"negative", -1, QStringLiteral("Key -1")},
                    LabelCase{"huge", 1LL << 40, QStringLiteral("Key 1099511627776")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HotkeyShortcutJson, WritesModifiersFirstCompactly) {
  EXPECT_EQ(makeHotkeyShortcutShortcut(9, 0).toJson(), QByteArray(R"({"modifiers":9,"keyCode":0})"));
  EXPECT_EQ(HotkeyShortcut::fromJson(makeHotkeyShortcutShortcut(9, 0).toJson()), makeHotkeyShortcutShortcut(9, 0));
}

struct ShortcutDecodeCase {
  const char *name;
  QByteArray json;
  std::optional<HotkeyShortcut> expected;
};

class ShortcutDecoding : public testing::TestWithParam<ShortcutDecodeCase> {};

TEST_P(ShortcutDecoding, NeedsBothIntegerMembers) { EXPECT_EQ(HotkeyShortcut::fromJson(GetParam().json), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutDecoding,
    testing::Values(ShortcutDecodeCase{"any_member_order", R"({"keyCode":20,"modifiers":3})", makeHotkeyShortcutShortcut(3, 20)},
                    ShortcutDecodeCase{"other_members_ignored", R"({"modifiers":2,"keyCode":1,"extra":"x"})", makeHotkeyShortcutShortcut(2, 1)},
                    ShortcutDecodeCase{"bits_outside_members_kept", R"({"modifiers":18,"keyCode":1})", makeHotkeyShortcutShortcut(18, 1)},
                    ShortcutDecodeCase{"zero_modifiers_decode", R"({"modifiers":0,"keyCode":1})", makeHotkeyShortcutShortcut(0, 1)},
                    ShortcutDecodeCase{"missing_key_code", R"({"modifiers":2})", std::nullopt},
                    ShortcutDecodeCase{"modifiers_as_string", R"({"modifiers":"2","keyCode":18})", std::nullopt},
                    ShortcutDecodeCase{"fractional_key_code", R"({"modifiers":2,"keyCode":18.5})", std::nullopt},
                    ShortcutDecodeCase{"null_member", R"({"modifiers":null,"keyCode":18})", std::nullopt},
                    ShortcutDecodeCase{"array", R"([2,18])", std::nullopt}, ShortcutDecodeCase{"not_json", "option-1", std::nullopt},
                    ShortcutDecodeCase{"empty", "", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HotkeyShortcutModifiers, MapToTheKeyboardModifiersAndBack) {
  EXPECT_EQ(Modifiers{Modifiers::command}.qtModifiers(), Qt::ControlModifier);
  EXPECT_EQ(Modifiers{Modifiers::option}.qtModifiers(), Qt::AltModifier);
  EXPECT_EQ(Modifiers{Modifiers::control}.qtModifiers(), Qt::MetaModifier);
  EXPECT_EQ(Modifiers{Modifiers::shift}.qtModifiers(), Qt::ShiftModifier);
  EXPECT_EQ(Modifiers{16}.qtModifiers(), Qt::NoModifier);
  EXPECT_EQ(Modifiers::fromQt(Qt::ControlModifier | Qt::ShiftModifier).rawValue, 9);
  // AltGr and the keypad flag never make a modifier of a shortcut.
  EXPECT_TRUE(Modifiers::fromQt(Qt::GroupSwitchModifier | Qt::KeypadModifier).isEmpty());
}

TEST(HotkeyShortcutEquality, ComparesRawModifiersAndKeyCode) {
  EXPECT_EQ(makeHotkeyShortcutShortcut(2, 18), makeHotkeyShortcutShortcut(2, 18));
  EXPECT_NE(makeHotkeyShortcutShortcut(2, 18), makeHotkeyShortcutShortcut(18, 18));
  EXPECT_NE(makeHotkeyShortcutShortcut(2, 18), makeHotkeyShortcutShortcut(2, 19));
  QSet<HotkeyShortcut> set{makeHotkeyShortcutShortcut(2, 18), makeHotkeyShortcutShortcut(2, 18), makeHotkeyShortcutShortcut(2, 19)};
  EXPECT_EQ(set.size(), 2);
}

TEST(HotkeyKeyCodes, EveryMappedKeyRoundTripsThroughItsKeysym) {
  int mapped = 0;
  for (qint64 code = 0; code < 128; ++code) {
    const std::optional<quint32> keysym = HotkeyKeyCodes::keysym(code);
    if (!keysym) continue;
    ++mapped;
    EXPECT_EQ(HotkeyKeyCodes::keyCodeForKeysym(*keysym), code) << "key code " << code;
  }
  // Every key with a label of its own (not "Key n") can be grabbed.
  for (qint64 code = 0; code < 128; ++code) {
    if (HotkeyShortcut::keyLabel(code).startsWith(QLatin1String("Key "))) continue;
    EXPECT_TRUE(HotkeyKeyCodes::keysym(code).has_value()) << "key code " << code;
  }
  EXPECT_GT(mapped, 60);
}

TEST(HotkeyKeyCodes, QtKeysOfTheRecorderFindTheirCodes) {
  EXPECT_EQ(HotkeyKeyCodes::keyCodeForQtKey(Qt::Key_A), 0);
  EXPECT_EQ(HotkeyKeyCodes::keyCodeForQtKey(Qt::Key_5), 23);
  EXPECT_EQ(HotkeyKeyCodes::keyCodeForQtKey(Qt::Key_Escape), 53);
  EXPECT_EQ(HotkeyKeyCodes::keyCodeForQtKey(Qt::Key_F1), 122);
  EXPECT_EQ(HotkeyKeyCodes::keyCodeForQtKey(Qt::Key_Print), 105);
  EXPECT_EQ(HotkeyKeyCodes::keyCodeForQtKey(Qt::Key_unknown), std::nullopt);
  EXPECT_EQ(HotkeyKeyCodes::keyCodeForQtKey(Qt::Key_Exclam), std::nullopt);
}

}  // namespace
