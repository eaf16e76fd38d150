#include "capture/AfterCaptureActions.h"

#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
  const char *name;
  AfterCaptureAction action;
  AfterCaptureType type;
  const char *key;
};

const KeyCase kKeys[] = {
    {"screenshot_copy", AfterCaptureAction::copy, AfterCaptureType::screenshot, "autoCopyScreenshotsToClipboard"},
    {"screenshot_save", AfterCaptureAction::save, AfterCaptureType::screenshot, "autoSaveScreenshots"},
    {"screenshot_card", AfterCaptureAction::showOverlay, AfterCaptureType::screenshot, "afterCapture.screenshot.showOverlay"},
    {"recording_copy", AfterCaptureAction::copy, AfterCaptureType::recording, "afterCapture.recording.copy"},
    {"recording_studio", AfterCaptureAction::openVideoEditor, AfterCaptureType::recording,
     "afterCapture.recording.openVideoEditor"},
    {"screenshot_pin", AfterCaptureAction::pin, AfterCaptureType::screenshot, "afterCapture.screenshot.pin"},
};

class AfterCaptureKeys : public testing::TestWithParam<KeyCase> {};

}  // namespace

TEST_P(AfterCaptureKeys, StorageKey) {
  EXPECT_EQ(storageKey(GetParam().action, GetParam().type), QString::fromLatin1(GetParam().key));
}

INSTANTIATE_TEST_SUITE_P(Keys, AfterCaptureKeys, testing::ValuesIn(kKeys),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AfterCaptureActions, FreshInstallationDefaults) {
  UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/fresh.json"));
  for (AfterCaptureAction action : enumCases<AfterCaptureAction>()) {
    const bool expected = action == AfterCaptureAction::showOverlay || action == AfterCaptureAction::openVideoEditor;
    EXPECT_EQ(AfterCaptureActions::isEnabled(action, AfterCaptureType::screenshot, defaults), expected) << enumName(action).toStdString();
    EXPECT_EQ(AfterCaptureActions::isEnabled(action, AfterCaptureType::recording, defaults), expected) << enumName(action).toStdString();
  }
}

TEST(AfterCaptureActions, AnyStoredValueDecidesAndTheFlatKeysAreTheOnlyOnesRead) {
  UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/stored.json"));
  defaults.setBool(QStringLiteral("afterCapture.screenshot.save"), true);
  EXPECT_FALSE(AfterCaptureActions::isEnabled(AfterCaptureAction::save, AfterCaptureType::screenshot, defaults));
  defaults.setBool(QStringLiteral("autoSaveScreenshots"), true);
  EXPECT_TRUE(AfterCaptureActions::isEnabled(AfterCaptureAction::save, AfterCaptureType::screenshot, defaults));

  defaults.setBool(QStringLiteral("afterCapture.screenshot.showOverlay"), false);
  EXPECT_FALSE(AfterCaptureActions::isEnabled(AfterCaptureAction::showOverlay, AfterCaptureType::screenshot, defaults));
  defaults.setString(QStringLiteral("afterCapture.recording.pin"), QStringLiteral("YES"));
  EXPECT_TRUE(AfterCaptureActions::isEnabled(AfterCaptureAction::pin, AfterCaptureType::recording, defaults));
  defaults.setInteger(QStringLiteral("afterCapture.recording.openVideoEditor"), 0);
  EXPECT_FALSE(AfterCaptureActions::isEnabled(AfterCaptureAction::openVideoEditor, AfterCaptureType::recording, defaults));
}

TEST(AfterCaptureActions, RawValuesAreCaseSensitive) {
  EXPECT_EQ(enumFromName<AfterCaptureAction>(u"showOverlay"), AfterCaptureAction::showOverlay);
  EXPECT_FALSE(enumFromName<AfterCaptureAction>(u"showoverlay").has_value());
  EXPECT_EQ(enumFromName<AfterCaptureType>(u"recording"), AfterCaptureType::recording);
  EXPECT_EQ(title(AfterCaptureAction::openVideoEditor), QStringLiteral("Open in Studio"));
}
