#include "capture/Notices.h"
#include "capture/AfterCaptureActions.h"
#include "mascot/NoticeRouting.h"
#include "platform/UserDefaults.h"
#include "support/FakeNoticeSink.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

struct RouteRow {
  const char *name;
  NoticePetPresence pet;
  PetBalloons balloons;
  NoticeKind kind;
  bool important;
  NoticeRoute route;
};

constexpr NoticePetPresence kNoPet{false, false, false};
constexpr NoticePetPresence kVisiblePet{true, false, false};
constexpr NoticePetPresence kPetHiddenForPanel{true, true, false};
constexpr NoticePetPresence kSuspendedPet{true, true, true};

const RouteRow kRouteRows[] = {
    {"mascotOffSuccess", kNoPet, PetBalloons::all, NoticeKind::success, false, NoticeRoute::pill},
    {"mascotOffError", kNoPet, PetBalloons::none, NoticeKind::error, true, NoticeRoute::pill},
    {"panelOpenGoesToPill", kPetHiddenForPanel, PetBalloons::all, NoticeKind::success, true, NoticeRoute::pill},
    {"fullScreenErrorGoesToPill", kSuspendedPet, PetBalloons::all, NoticeKind::error, false, NoticeRoute::pill},
    {"fullScreenSuccessOnlyReacts", kSuspendedPet, PetBalloons::all, NoticeKind::success, true, NoticeRoute::reactionOnly},
    {"allSpeaksInfo", kVisiblePet, PetBalloons::all, NoticeKind::info, false, NoticeRoute::balloon},
    {"keySilencesPlainSuccess", kVisiblePet, PetBalloons::key, NoticeKind::success, false, NoticeRoute::reactionOnly},
    {"keySpeaksImportant", kVisiblePet, PetBalloons::key, NoticeKind::success, true, NoticeRoute::balloon},
    {"keySpeaksWarnings", kVisiblePet, PetBalloons::key, NoticeKind::warning, false, NoticeRoute::balloon},
    {"noneOnlyReactsToImportant", kVisiblePet, PetBalloons::none, NoticeKind::success, true, NoticeRoute::reactionOnly},
    {"noneSendsErrorsToPill", kVisiblePet, PetBalloons::none, NoticeKind::error, false, NoticeRoute::pill},
};

class NoticeRouteTable : public testing::TestWithParam<RouteRow> {};

TEST_P(NoticeRouteTable, GoesWhereTheSettingsSay) {
  const RouteRow &row = GetParam();
  EXPECT_EQ(NoticeRouting::route(row.pet, row.balloons, row.kind, row.important), row.route);
}

INSTANTIATE_TEST_SUITE_P(Routes, NoticeRouteTable, testing::ValuesIn(kRouteRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NoticeRouting, EmptyDetailCountsAsNoneForTheBalloonButNotForThePill) {
  EXPECT_DOUBLE_EQ(NoticeRouting::balloonSeconds(1, QString()), 2.6);
  EXPECT_DOUBLE_EQ(NoticeRouting::pillSeconds(1, QString()), 3.2);
  EXPECT_DOUBLE_EQ(NoticeRouting::balloonSeconds(1, QStringLiteral("x")), 3.8);
  EXPECT_DOUBLE_EQ(NoticeRouting::pillSeconds(1, std::nullopt), 2.4);
  EXPECT_DOUBLE_EQ(NoticeRouting::pillSeconds(6, std::nullopt), 6.0);
}

class ReadyMadeNotices : public testing::Test {
protected:
  void TearDown() override {
    defaults.remove(storageKey(AfterCaptureAction::annotate, AfterCaptureType::screenshot));
    defaults.remove(storageKey(AfterCaptureAction::copy, AfterCaptureType::screenshot));
    defaults.remove(storageKey(AfterCaptureAction::openVideoEditor, AfterCaptureType::recording));
  }
  void setSwitch(AfterCaptureAction action, AfterCaptureType type, bool on) {
    defaults.setBool(storageKey(action, type), on);
  }
  UserDefaults defaults{testsupport::sandboxHome() + QStringLiteral("/ready-made-notices.json")};
  testsupport::FakeNoticeSink notices;
  QList<Notice> &posted = notices.shown;
};

TEST_F(ReadyMadeNotices, RecordedRoundsTheDurationAndIsImportant) {
  setSwitch(AfterCaptureAction::openVideoEditor, AfterCaptureType::recording, true);
  Notices::recorded(notices, 65.5, defaults);
  setSwitch(AfterCaptureAction::openVideoEditor, AfterCaptureType::recording, false);
  Notices::recorded(notices, 0, defaults);
  Notices::recorded(notices, 600, defaults);
  Notices::recorded(notices, -3, defaults);
  ASSERT_EQ(posted.size(), 4);
  EXPECT_EQ(posted[0], (Notice{NoticeKind::success, QStringLiteral("Recorded 1:06."),
                               QStringLiteral("Opened the project in the Studio."), QStringLiteral("celebrando"), true, false,
                               2.4, std::nullopt}));
  EXPECT_EQ(posted[1].title, QStringLiteral("Recorded 0:00."));
  EXPECT_EQ(posted[1].detail, QStringLiteral("The recording is already in the library."));
  EXPECT_EQ(posted[2].title, QStringLiteral("Recorded 10:00."));
  EXPECT_EQ(posted[3].title, QStringLiteral("Recorded 0:00."));
}

TEST_F(ReadyMadeNotices, CapturedSaysWhatBecameOfTheImage) {
  setSwitch(AfterCaptureAction::copy, AfterCaptureType::screenshot, true);
  Notices::captured(notices, defaults);
  setSwitch(AfterCaptureAction::copy, AfterCaptureType::screenshot, false);
  Notices::captured(notices, defaults);
  setSwitch(AfterCaptureAction::annotate, AfterCaptureType::screenshot, true);
  Notices::captured(notices, defaults);
  ASSERT_EQ(posted.size(), 2);
  EXPECT_EQ(posted[0], (Notice{NoticeKind::success, QStringLiteral("Captured."), QStringLiteral("Copied to the clipboard."),
                               std::nullopt, false, false, 2.4, std::nullopt}));
  EXPECT_EQ(posted[1].detail, QStringLiteral("Saved to the library."));
}

}  // namespace
