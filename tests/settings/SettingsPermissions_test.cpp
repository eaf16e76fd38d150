#include "SettingsTestSupport.h"

#include "settings/model/SettingsPermissions.h"
#include "settings/model/WelcomeFlow.h"
#include "settings/model/WelcomeProgress.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using settingstest::FakePermissionProbe;
using Kind = SettingsPermissions::Kind;

class PermissionState : public testing::Test {
protected:
  PermissionState()
      : probe(std::make_shared<FakePermissionProbe>()),
        permissions(probe, [this](PermissionHelpTopic topic) { help << settingstest::TestSettingsContext::enumNameOf(topic); }) {}

  // Waits for the probe's answer to arrive on the GUI thread.
  bool waitForGrants(const SettingsPermissions::Grants &grants) {
    return testsupport::waitUntil([&] { return permissions.granted() == grants; });
  }

  std::shared_ptr<FakePermissionProbe> probe;
  QStringList help;
  SettingsPermissions permissions;
};

TEST_F(PermissionState, WatchersShareOnePoll) {
  permissions.beginWatching();
  permissions.beginWatching();
  EXPECT_TRUE(permissions.isPolling());
  EXPECT_EQ(permissions.watchers(), 2);
  permissions.endWatching();
  EXPECT_TRUE(permissions.isPolling());
  permissions.endWatching();
  EXPECT_FALSE(permissions.isPolling());
  EXPECT_EQ(permissions.watchers(), 0);
  permissions.endWatching();  // unbalanced
  EXPECT_EQ(permissions.watchers(), 0);
  EXPECT_FALSE(permissions.isPolling());
}

TEST_F(PermissionState, BeginningToWatchReadsAtOnceAndThePollFollowsAGrant) {
  probe->setGrants({Kind::microphone});
  permissions.beginWatching();
  ASSERT_TRUE(waitForGrants({Kind::microphone}));
  EXPECT_EQ(permissions.missingRequired(), Kind::screenRecording);

  QSignalSpy changes(&permissions, &SettingsPermissions::grantedChanged);
  probe->setGrants({Kind::microphone, Kind::screenRecording});
  // Within one poll period and a little.
  ASSERT_TRUE(testsupport::waitUntil([&] { return permissions.isGranted(Kind::screenRecording); },
                                     SettingsPermissions::kPollIntervalMs + 1500));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(permissions.missingRequired(), std::nullopt);
  permissions.endWatching();
}

TEST_F(PermissionState, ATickWithTheSameGrantsNotifiesNoOne) {
  probe->setGrants({Kind::screenRecording});
  permissions.beginWatching();
  ASSERT_TRUE(waitForGrants({Kind::screenRecording}));
  QSignalSpy changes(&permissions, &SettingsPermissions::grantedChanged);
  const int reads = probe->grantReads();
  ASSERT_TRUE(testsupport::waitUntil([&] { return probe->grantReads() > reads; },
                                     SettingsPermissions::kPollIntervalMs + 1500));
  testsupport::waitUntil([] { return false; }, 200);
  EXPECT_EQ(changes.count(), 0);
  permissions.endWatching();
}

struct MissingRow {
  const char *name;
  SettingsPermissions::Grants grants;
  std::optional<Kind> missing;
};

class MissingRequired : public testing::TestWithParam<MissingRow> {};

TEST_P(MissingRequired, OnlyScreenRecordingIsRequired) {
  auto probe = std::make_shared<FakePermissionProbe>();
  probe->setGrants(GetParam().grants);
  SettingsPermissions permissions(probe, {});
  permissions.beginWatching();
  ASSERT_TRUE(testsupport::waitUntil([&] { return permissions.granted() == GetParam().grants; }));
  EXPECT_EQ(permissions.missingRequired(), GetParam().missing);
  permissions.endWatching();
}

INSTANTIATE_TEST_SUITE_P(Grants, MissingRequired,
                         testing::Values(MissingRow{"ScreenOnly", {Kind::screenRecording}, std::nullopt},
                                         MissingRow{"AllButScreen", {Kind::microphone, Kind::camera}, Kind::screenRecording},
                                         MissingRow{"Nothing", {}, Kind::screenRecording},
                                         MissingRow{"Everything", {Kind::screenRecording, Kind::microphone, Kind::camera},
                                                    std::nullopt}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PermissionState, ARequestShowsHelpOnlyWhenThePermissionIsStillMissing) {
  probe->setGrants({Kind::screenRecording});
  permissions.request(Kind::screenRecording);
  ASSERT_TRUE(testsupport::waitUntil([&] { return probe->requests().size() == 1; }));
  ASSERT_TRUE(waitForGrants({Kind::screenRecording}));
  QCoreApplication::processEvents();
  EXPECT_TRUE(help.isEmpty());

  permissions.request(Kind::microphone);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !help.isEmpty(); }));
  EXPECT_EQ(help, QStringList{QStringLiteral("microphone")});
  permissions.request(Kind::camera);
  ASSERT_TRUE(testsupport::waitUntil([&] { return help.size() == 2; }));
  EXPECT_EQ(help.last(), QStringLiteral("camera"));
  EXPECT_EQ(probe->requests(),
            (QStringList{QStringLiteral("screenRecording"), QStringLiteral("microphone"), QStringLiteral("camera")}));
}

TEST_F(PermissionState, DestroyedWhileAProbeRunsNothingArrives) {
  auto owned = std::make_unique<SettingsPermissions>(probe, [this](PermissionHelpTopic) { help << QStringLiteral("x"); });
  owned->request(Kind::camera);
  owned.reset();
  testsupport::waitUntil([] { return false; }, 200);
  EXPECT_TRUE(help.isEmpty());
}

// The welcome's steps over a permission state of the test's own.
class WelcomeSteps : public PermissionState {
protected:
  WelcomeFlow &flow(int initialStep) {
    m_flow = std::make_unique<WelcomeFlow>(initialStep, permissions, probe, [this](PermissionHelpTopic topic) {
      help << settingstest::TestSettingsContext::enumNameOf(topic);
    });
    m_flow->beginWatching();
    return *m_flow;
  }
  void grantScreen(bool granted) {
    probe->setGrants(granted ? SettingsPermissions::Grants{Kind::screenRecording} : SettingsPermissions::Grants{});
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_flow->screenAllowed() == granted; },
                                       SettingsPermissions::kPollIntervalMs + 1500));
  }
  void TearDown() override {
    if (m_flow) m_flow->endWatching();
  }

  std::unique_ptr<WelcomeFlow> m_flow;
};

TEST_F(WelcomeSteps, ThePermissionsStepHoldsTheUserUntilTheScreenIsAllowed) {
  WelcomeFlow &steps = flow(0);
  grantScreen(false);
  QSignalSpy stored(&steps, &WelcomeFlow::stepChanged);
  EXPECT_EQ(steps.trailing(), WelcomeFlow::Trailing::start);
  EXPECT_FALSE(steps.showsBack());
  steps.pressReturn();
  EXPECT_EQ(steps.step(), 1);

  EXPECT_TRUE(steps.isWaitingForScreen());
  EXPECT_EQ(steps.trailing(), WelcomeFlow::Trailing::waiting);
  steps.pressReturn();
  EXPECT_EQ(steps.step(), 1);
  EXPECT_FALSE(steps.jumpTo(2));
  EXPECT_FALSE(steps.jumpTo(3));
  EXPECT_EQ(steps.step(), 1);

  grantScreen(true);
  EXPECT_EQ(steps.trailing(), WelcomeFlow::Trailing::continueOn);
  steps.pressReturn();
  EXPECT_EQ(steps.step(), 2);
  EXPECT_EQ(stored.count(), 2);
  EXPECT_EQ(stored.at(1).at(0).toInt(), 2);
}

TEST_F(WelcomeSteps, LaterThenBackWaitsAgainWhileTheScreenIsMissing) {
  WelcomeFlow &steps = flow(1);
  grantScreen(false);
  steps.forward();  // "Later"
  EXPECT_EQ(steps.step(), 2);
  EXPECT_EQ(steps.trailing(), WelcomeFlow::Trailing::continueOn);
  steps.back();
  EXPECT_EQ(steps.trailing(), WelcomeFlow::Trailing::waiting);
  EXPECT_TRUE(steps.jumpTo(0));
  EXPECT_EQ(steps.step(), 0);
}

TEST_F(WelcomeSteps, WithTheScreenAllowedAnyMarkIsReachable) {
  WelcomeFlow &steps = flow(0);
  grantScreen(true);
  EXPECT_TRUE(steps.jumpTo(3));
  EXPECT_EQ(steps.trailing(), WelcomeFlow::Trailing::openLibrary);
  QSignalSpy library(&steps, &WelcomeFlow::openLibraryRequested);
  steps.pressReturn();
  EXPECT_EQ(library.count(), 1);
  EXPECT_EQ(steps.step(), 3);
}

TEST_F(WelcomeSteps, InputMonitoringIsFollowedAndItsHelpShownOnlyWhenMissing) {
  WelcomeFlow &steps = flow(1);
  ASSERT_TRUE(testsupport::waitUntil([&] { return probe->inputReads() > 0; }));
  EXPECT_FALSE(steps.inputMonitoringGranted());
  steps.requestInputMonitoring();
  ASSERT_TRUE(testsupport::waitUntil([&] { return help.contains(QStringLiteral("inputMonitoring")); }));

  help.clear();
  probe->setInputMonitoring(true);
  ASSERT_TRUE(testsupport::waitUntil([&] { return steps.inputMonitoringGranted(); },
                                     SettingsPermissions::kPollIntervalMs + 1500));
  steps.requestInputMonitoring();
  testsupport::waitUntil([] { return false; }, 200);
  EXPECT_TRUE(help.isEmpty());
}

struct InitialStepRow {
  const char *name;
  std::optional<qint64> stored;
  bool resuming;
  int step;
};

class WelcomeResume : public testing::TestWithParam<InitialStepRow> {};

TEST_P(WelcomeResume, StartsAtTheStoredStepClamped) {
  UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/resume-") +
                        QString::fromLatin1(GetParam().name) + QStringLiteral(".json"));
  if (GetParam().stored) defaults.setInteger(WelcomeProgress::kStepKey, *GetParam().stored);
  EXPECT_EQ(WelcomeProgress::initialStep(GetParam().resuming, defaults), GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(Steps, WelcomeResume,
                         testing::Values(InitialStepRow{"Absent", std::nullopt, true, 0},
                                         InitialStepRow{"Negative", -2, true, 0},
                                         InitialStepRow{"TooLarge", 7, true, 3},
                                         InitialStepRow{"Stored", 2, true, 2},
                                         InitialStepRow{"NotResuming", 2, false, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WelcomeProgressStore, StepsAreStoredOnlyUntilTheWelcomeIsDismissed) {
  UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/progress.json"));
  WelcomeProgress::storeStep(2, defaults);
  EXPECT_EQ(defaults.integerValue(WelcomeProgress::kStepKey), 2);
  WelcomeProgress::markDismissed(defaults);
  EXPECT_FALSE(defaults.contains(WelcomeProgress::kStepKey));
  EXPECT_EQ(defaults.storedBool(WelcomeProgress::kDoneKey), true);
  WelcomeProgress::storeStep(1, defaults);
  EXPECT_FALSE(defaults.contains(WelcomeProgress::kStepKey));
}

}  // namespace
