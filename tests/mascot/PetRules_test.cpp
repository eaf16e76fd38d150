#include "mascot/PetRules.h"
#include "mascot/PoboPoses.h"


#include <gtest/gtest.h>

inline void PrintTo(const PoboPose &pose, std::ostream *out) {
  *out << pose.name.toStdString() << ' ' << pose.width << 'x' << pose.height << " look " << pose.look;
}

namespace {

struct BaseLookRow {
  const char *name;
  PetState state;
  PetLook look;
};

PetState stateWith(std::function<void(PetState &)> change) {
  PetState state;
  change(state);
  return state;
}

const BaseLookRow kBaseLookRows[] = {
    {"resting", {}, {QStringLiteral("normal"), PoboDot::green, 0}},
    {"pausedRecordingWinsOverExport",
     stateWith([](PetState &s) { s.recording = s.paused = true; s.task = QStringLiteral("export"); s.asleep = true; }),
     {QStringLiteral("normal"), PoboDot::gray, 0}},
    {"recordingFacesInward", stateWith([](PetState &s) { s.recording = true; s.inward = -1; s.indexing = true; }),
     {QStringLiteral("correndo"), PoboDot::red, -1}},
    {"gifJobAtTheLaptop", stateWith([](PetState &s) { s.task = QStringLiteral("gif"); s.indexing = true; }),
     {QStringLiteral("laptop"), PoboDot::green, 0}},
    {"exportJobThinks", stateWith([](PetState &s) { s.task = QStringLiteral("export"); s.asleep = true; }),
     {QStringLiteral("pensando"), PoboDot::green, 0}},
    {"indexingOutranksSleep", stateWith([](PetState &s) { s.indexing = true; s.asleep = true; }),
     {QStringLiteral("pensando"), PoboDot::green, 0}},
    {"asleepOutranksDock", stateWith([](PetState &s) { s.asleep = true; s.docked = true; }),
     {QStringLiteral("dormindo"), PoboDot::green, 0}},
    {"dockedTurnsLeftAndIgnoresPointer",
     stateWith([](PetState &s) { s.docked = true; s.lookDir = 1; s.blink = true; }),
     {QStringLiteral("giro34"), PoboDot::green, -1}},
    {"poppedOutLooksAfterPointer", stateWith([](PetState &s) { s.docked = s.popped = true; s.lookDir = 1; }),
     {QStringLiteral("giro34"), PoboDot::green, 1}},
    {"poppedOutBlinks", stateWith([](PetState &s) { s.docked = s.popped = true; s.blink = true; }),
     {QStringLiteral("piscando"), PoboDot::green, 0}},
};

class PetBaseLook : public testing::TestWithParam<BaseLookRow> {};

TEST_P(PetBaseLook, FirstMatchingRowWins) { EXPECT_EQ(PetRules::base(GetParam().state), GetParam().look); }

INSTANTIATE_TEST_SUITE_P(States, PetBaseLook, testing::ValuesIn(kBaseLookRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct ReactionRow {
  const char *name;
  NoticeKind kind;
  bool reading;
  std::optional<QString> requested;
  std::optional<PetReaction> reaction;
  PetLook pill;
};

const ReactionRow kReactionRows[] = {
    {"successIsHappy", NoticeKind::success, false, std::nullopt, PetReaction{QStringLiteral("feliz"), PoboDot::green, true, 1500},
     {QStringLiteral("feliz"), PoboDot::green, 0}},
    {"plainInfoDoesNotReact", NoticeKind::info, false, std::nullopt, std::nullopt, {QStringLiteral("normal"), PoboDot::green, 0}},
    {"readingInfoUsesTheLens", NoticeKind::info, true, std::nullopt, PetReaction{QStringLiteral("lupa"), PoboDot::green, false, 1500},
     {QStringLiteral("normal"), PoboDot::green, 0}},
    {"warningIsSurprisedAndGray", NoticeKind::warning, false, std::nullopt,
     PetReaction{QStringLiteral("surpreso"), PoboDot::gray, false, 3600}, {QStringLiteral("surpreso"), PoboDot::gray, 0}},
    {"errorLikeWarning", NoticeKind::error, true, std::nullopt, PetReaction{QStringLiteral("surpreso"), PoboDot::gray, false, 3600},
     {QStringLiteral("surpreso"), PoboDot::gray, 0}},
    {"requestedPoseHops", NoticeKind::info, false, QStringLiteral("documento"),
     PetReaction{QStringLiteral("documento"), PoboDot::green, true, 1800}, {QStringLiteral("documento"), PoboDot::green, 0}},
    {"celebrationLastsLonger", NoticeKind::success, false, QStringLiteral("celebrando"),
     PetReaction{QStringLiteral("celebrando"), PoboDot::green, true, 2200}, {QStringLiteral("celebrando"), PoboDot::green, 0}},
    {"requestedSurpriseIsGrayEvenForSuccess", NoticeKind::success, false, QStringLiteral("surpreso"),
     PetReaction{QStringLiteral("surpreso"), PoboDot::gray, true, 1800}, {QStringLiteral("surpreso"), PoboDot::gray, 0}},
    {"wrongCaseIsNoPose", NoticeKind::success, false, QStringLiteral("Feliz"),
     PetReaction{QStringLiteral("feliz"), PoboDot::green, true, 1500}, {QStringLiteral("feliz"), PoboDot::green, 0}},
    {"unknownPoseFallsBackForErrors", NoticeKind::error, false, QStringLiteral("dancing"),
     PetReaction{QStringLiteral("surpreso"), PoboDot::gray, false, 3600}, {QStringLiteral("surpreso"), PoboDot::gray, 0}},
};

class PetNoticeReaction : public testing::TestWithParam<ReactionRow> {};

TEST_P(PetNoticeReaction, ReactionAndPillPicture) {
  const ReactionRow &row = GetParam();
  EXPECT_EQ(PetRules::reaction(row.kind, row.reading, row.requested), row.reaction);
  EXPECT_EQ(PetRules::pillLook(row.kind, row.requested), row.pill);
}

INSTANTIATE_TEST_SUITE_P(Notices, PetNoticeReaction, testing::ValuesIn(kReactionRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PetRules, TipsQuoteBothShortcuts) {
  const QStringList tips = PetRules::tips(QStringLiteral("Ctrl+Alt+5"), QStringLiteral("Ctrl+Alt+6"));
  ASSERT_EQ(tips.size(), 4);
  EXPECT_EQ(tips[0], QStringLiteral("Ctrl+Alt+5 copies the text in an area of the screen."));
  EXPECT_EQ(tips[3], QStringLiteral("Ctrl+Alt+6 opens the side panel."));
}

TEST(PoboPoses, LookUpIsExact) {
  EXPECT_EQ(PoboPoses::all().size(), 17);
  EXPECT_EQ(PoboPoses::info(QStringLiteral("giro34")), (PoboPose{QStringLiteral("giro34"), 181, 177, -1}));
  EXPECT_EQ(PoboPoses::info(QStringLiteral("correndo"))->look, 1);
  EXPECT_FALSE(PoboPoses::info(QString()));
  EXPECT_FALSE(PoboPoses::info(QStringLiteral("Normal")));
}

}  // namespace
