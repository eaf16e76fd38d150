#include "capture/CaptureHotkeyPreferences.h"

#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Modifiers = HotkeyShortcut::Modifiers;

HotkeyShortcut makeCaptureHotkeyPreferencesShortcut(qint64 modifiers, qint64 keyCode) { return HotkeyShortcut{Modifiers{modifiers}, keyCode}; }

class HotkeyPreferences : public testing::Test {
protected:
  HotkeyPreferences() : defaults(testsupport::sandboxHome() + QStringLiteral("/") + QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name()) + QStringLiteral(".json")) {}
  UserDefaults defaults;
};

TEST_F(HotkeyPreferences, WithNothingStoredTheDefaultsAreCtrlAltOneToFive) {
  const QStringList expected{QStringLiteral("Ctrl+Alt+1"), QStringLiteral("Ctrl+Alt+2"), QStringLiteral("Ctrl+Alt+3"),
                             QStringLiteral("Ctrl+Alt+4"), QStringLiteral("Ctrl+Alt+5")};
  const QList<qint64> codes{18, 19, 20, 21, 23};
  for (size_t i = 0; i < kAllCaptureHotkeyActions.size(); ++i) {
    const HotkeyShortcut shortcut = CaptureHotkeyPreferences::shortcut(kAllCaptureHotkeyActions[i], defaults);
    EXPECT_EQ(shortcut, makeCaptureHotkeyPreferencesShortcut(3, codes[qsizetype(i)]));
    EXPECT_EQ(shortcut.displayText(), expected[qsizetype(i)]);
  }
}

TEST_F(HotkeyPreferences, StorageKeysFollowTheRawValues) {
  EXPECT_EQ(CaptureHotkeyPreferences::storageKey(CaptureHotkeyAction::fullscreen), QStringLiteral("captureHotkey.fullscreen"));
  EXPECT_EQ(CaptureHotkeyPreferences::storageKey(CaptureHotkeyAction::screenRecording),
            QStringLiteral("captureHotkey.screenRecording"));
  EXPECT_EQ(CaptureHotkeyPreferences::storageKey(CaptureHotkeyAction::textCapture), QStringLiteral("captureHotkey.textCapture"));
}

struct StoredCase {
  const char *name;
  QJsonValue stored;
  HotkeyShortcut expected;  // for the area action
};

class HotkeyPreferencesStored : public testing::TestWithParam<StoredCase> {};

TEST_P(HotkeyPreferencesStored, ResolveTheSameEverywhere) {
  UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/stored-") + QString::fromLatin1(GetParam().name));
  defaults.set(QStringLiteral("captureHotkey.area"), GetParam().stored);
  EXPECT_EQ(CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::area, defaults), GetParam().expected);
  const auto all = CaptureHotkeyPreferences::shortcuts({CaptureHotkeyAction::area}, defaults);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all.at(CaptureHotkeyAction::area), GetParam().expected);
  EXPECT_EQ(CaptureHotkeyPreferences::conflictingAction(GetParam().expected, CaptureHotkeyAction::fullscreen, defaults),
            CaptureHotkeyAction::area);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotkeyPreferencesStored,
    testing::Values(
        StoredCase{"stored_shortcut", QJsonValue(QStringLiteral(R"({"modifiers":9,"keyCode":0})")), makeCaptureHotkeyPreferencesShortcut(9, 0)},
        StoredCase{"zero_modifiers_is_default", QJsonValue(QStringLiteral(R"({"modifiers":0,"keyCode":0})")), makeCaptureHotkeyPreferencesShortcut(3, 20)},
        StoredCase{"missing_key_code_is_default", QJsonValue(QStringLiteral(R"({"modifiers":9})")), makeCaptureHotkeyPreferencesShortcut(3, 20)},
        StoredCase{"string_modifiers_is_default", QJsonValue(QStringLiteral(R"({"modifiers":"9","keyCode":0})")),
                   makeCaptureHotkeyPreferencesShortcut(3, 20)},
        StoredCase{"plain_text_is_default", QJsonValue(QStringLiteral("option+3")), makeCaptureHotkeyPreferencesShortcut(3, 20)},
        StoredCase{"object_not_data_is_default", QJsonValue(QJsonObject{{"modifiers", 9}, {"keyCode", 0}}), makeCaptureHotkeyPreferencesShortcut(3, 20)},
        StoredCase{"bit_outside_members_is_effective", QJsonValue(QStringLiteral(R"({"modifiers":16,"keyCode":1})")),
                   makeCaptureHotkeyPreferencesShortcut(16, 1)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HotkeyPreferences, SavingAnActionsOwnDefaultRemovesItsKey) {
  defaults.setData(QStringLiteral("captureHotkey.fullscreen"), makeCaptureHotkeyPreferencesShortcut(9, 0).toJson());
  CaptureHotkeyPreferences::saveShortcut(makeCaptureHotkeyPreferencesShortcut(3, 18), CaptureHotkeyAction::fullscreen, defaults);
  EXPECT_FALSE(defaults.contains(QStringLiteral("captureHotkey.fullscreen")));

  CaptureHotkeyPreferences::saveShortcut(makeCaptureHotkeyPreferencesShortcut(3, 18), CaptureHotkeyAction::window, defaults);
  EXPECT_EQ(defaults.data(QStringLiteral("captureHotkey.window")), QByteArray(R"({"modifiers":3,"keyCode":18})"));
  EXPECT_EQ(CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::window, defaults), makeCaptureHotkeyPreferencesShortcut(3, 18));

  // Only the exact default counts: an extra bit is stored.
  CaptureHotkeyPreferences::saveShortcut(makeCaptureHotkeyPreferencesShortcut(19, 18), CaptureHotkeyAction::fullscreen, defaults);
  EXPECT_TRUE(defaults.contains(QStringLiteral("captureHotkey.fullscreen")));
}

TEST_F(HotkeyPreferences, AShortcutOfTheFormerAltDefaultsIsKeptAndStaysInForce) {
  // Alt+1 was once the default: a user who chose it keeps it.
  CaptureHotkeyPreferences::saveShortcut(makeCaptureHotkeyPreferencesShortcut(2, 18), CaptureHotkeyAction::fullscreen, defaults);
  EXPECT_EQ(defaults.data(QStringLiteral("captureHotkey.fullscreen")), QByteArray(R"({"modifiers":2,"keyCode":18})"));
  defaults.waitUntilWritten();
  UserDefaults reread(defaults.filePath());
  EXPECT_EQ(CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::fullscreen, reread), makeCaptureHotkeyPreferencesShortcut(2, 18));
  EXPECT_EQ(CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::window, reread), makeCaptureHotkeyPreferencesShortcut(3, 19));
}

TEST_F(HotkeyPreferences, SavedShortcutsSurviveAReload) {
  CaptureHotkeyPreferences::saveShortcut(makeCaptureHotkeyPreferencesShortcut(5, 49), CaptureHotkeyAction::textCapture, defaults);
  defaults.waitUntilWritten();
  UserDefaults reread(defaults.filePath());
  EXPECT_EQ(CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::textCapture, reread), makeCaptureHotkeyPreferencesShortcut(5, 49));
}

TEST_F(HotkeyPreferences, ConflictSearchSkipsTheExcludedActionAndComparesExactly) {
  EXPECT_EQ(CaptureHotkeyPreferences::conflictingAction(makeCaptureHotkeyPreferencesShortcut(3, 19), CaptureHotkeyAction::fullscreen, defaults),
            CaptureHotkeyAction::window);
  EXPECT_EQ(CaptureHotkeyPreferences::conflictingAction(makeCaptureHotkeyPreferencesShortcut(3, 19), CaptureHotkeyAction::window, defaults), std::nullopt);
  // Alt+2 alone, or Ctrl+Alt+2 with a bit outside the members, is another combination.
  EXPECT_EQ(CaptureHotkeyPreferences::conflictingAction(makeCaptureHotkeyPreferencesShortcut(2, 19), CaptureHotkeyAction::fullscreen, defaults),
            std::nullopt);
  EXPECT_EQ(CaptureHotkeyPreferences::conflictingAction(makeCaptureHotkeyPreferencesShortcut(19, 19), CaptureHotkeyAction::fullscreen, defaults),
            std::nullopt);
  // The first action in case order wins when two share a combination.
  CaptureHotkeyPreferences::saveShortcut(makeCaptureHotkeyPreferencesShortcut(3, 18), CaptureHotkeyAction::textCapture, defaults);
  EXPECT_EQ(CaptureHotkeyPreferences::conflictingAction(makeCaptureHotkeyPreferencesShortcut(3, 18), CaptureHotkeyAction::area, defaults),
            CaptureHotkeyAction::fullscreen);
  EXPECT_EQ(CaptureHotkeyPreferences::conflictingAction(makeCaptureHotkeyPreferencesShortcut(3, 18), CaptureHotkeyAction::fullscreen, defaults),
            CaptureHotkeyAction::textCapture);
}

TEST_F(HotkeyPreferences, ShortcutsOfAnEmptyListIsEmpty) {
  EXPECT_TRUE(CaptureHotkeyPreferences::shortcuts({}, defaults).empty());
  EXPECT_EQ(CaptureHotkeyPreferences::shortcuts({CaptureHotkeyAction::window, CaptureHotkeyAction::area}, defaults).size(), 2u);
}

TEST(CaptureHotkeyActions, IdentifiersAndNamesFollowCaseOrder) {
  const QStringList raw{QStringLiteral("fullscreen"), QStringLiteral("window"), QStringLiteral("area"),
                        QStringLiteral("screenRecording"), QStringLiteral("textCapture")};
  const QStringList titles{QStringLiteral("Fullscreen"), QStringLiteral("Window"), QStringLiteral("Area"),
                           QStringLiteral("Screen Recording"), QStringLiteral("Capture Text")};
  const QStringList settingsTitles{QStringLiteral("Full screen"), QStringLiteral("Window"), QStringLiteral("Area"),
                                   QStringLiteral("Screen recording"), QStringLiteral("Capture text")};
  for (size_t i = 0; i < kAllCaptureHotkeyActions.size(); ++i) {
    const CaptureHotkeyAction action = kAllCaptureHotkeyActions[i];
    EXPECT_EQ(hotKeyID(action), quint32(i + 1));
    EXPECT_EQ(captureHotkeyActionFromHotKeyID(quint32(i + 1)), action);
    EXPECT_EQ(enumName(action), raw[qsizetype(i)]);
    EXPECT_EQ(enumFromName<CaptureHotkeyAction>(raw[qsizetype(i)]), action);
    EXPECT_EQ(title(action), titles[qsizetype(i)]);
    EXPECT_EQ(settingsTitle(action), settingsTitles[qsizetype(i)]);
  }
  EXPECT_EQ(captureHotkeyActionFromHotKeyID(0), std::nullopt);
  EXPECT_EQ(captureHotkeyActionFromHotKeyID(6), std::nullopt);
  EXPECT_EQ(enumFromName<CaptureHotkeyAction>(u"Fullscreen"), std::nullopt);
}

}  // namespace
