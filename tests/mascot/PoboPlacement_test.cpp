#include "mascot/PetPlacement.h"
#include "mascot/PoboPlacement.h"
#include "mascot/PoboPreferences.h"

#include <gtest/gtest.h>

namespace {

// A screen of 1000 x 800 with a 30-point panel at the top and a 30-point
// dock at the bottom; y grows downwards.
const QRectF kPlacementScreen(0, 0, 1000, 800);
const QRectF kPlacementVisible(0, 30, 1000, 740);
const QSizeF kMediumStage(168, 129);

testing::AssertionResult pointsNear(const char *, const char *, QPointF actual, QPointF expected) {
  if (std::abs(actual.x() - expected.x()) < 0.01 && std::abs(actual.y() - expected.y()) < 0.01)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ") instead of (" << expected.x() << ", "
                                     << expected.y() << ")";
}
#define EXPECT_POINT_NEAR(a, b) EXPECT_PRED_FORMAT2(pointsNear, a, b)

struct BalloonRow {
  const char *name;
  QRectF petFrame;
  QPointF origin;
  bool below;
  double tailX;
};

// The balloon window is 236 x 116: a balloon of 200 x 80 with 18 around it.
// The picture is 100 high, standing on the window's bottom edge.
const BalloonRow kBalloonRows[] = {
    {"middleOfScreenAbove", {400, 400, 168, 129}, {366, 327}, false, 100},
    {"nearTopHangsBelow", {400, 40, 168, 129}, {366, 143}, true, 100},
    {"rightEdgeShiftsLeftTailFollows", {900, 400, 168, 129}, {776, 327}, false, 180},
    {"leftEdgeTailStaysAway", {-50, 400, 168, 129}, {-12, 327}, false, 28},
};

class BalloonPlacement : public testing::TestWithParam<BalloonRow> {};

TEST_P(BalloonPlacement, FollowsTheMascot) {
  const BalloonRow &row = GetParam();
  const PoboPlacement placement{row.petFrame, row.petFrame.bottom() - 100, kPlacementVisible};
  const PoboOverlayLayout::BalloonPosition position = PoboOverlayLayout::balloon(placement, QSizeF(236, 116));
  EXPECT_POINT_NEAR(position.windowOrigin, row.origin);
  EXPECT_EQ(position.below, row.below);
  EXPECT_DOUBLE_EQ(position.tailX, row.tailX);
}

INSTANTIATE_TEST_SUITE_P(Frames, BalloonPlacement, testing::ValuesIn(kBalloonRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct ChipRow {
  const char *name;
  QRectF petFrame;
  QPointF origin;
};

// The chip window is 160 x 54: a chip of 136 x 30 with 12 around it.
const ChipRow kChipRows[] = {
    {"rightHalfGoesLeft", {700, 400, 168, 129}, {588.96, 485}},
    {"leftHalfGoesRight", {100, 400, 168, 129}, {219.04, 485}},
    {"nearBottomStaysInside", {100, 700, 168, 129}, {219.04, 724}},
    {"highUpStaysBelowTheTop", {100, -100, 168, 129}, {219.04, 22}},
};

class ChipPlacement : public testing::TestWithParam<ChipRow> {};

TEST_P(ChipPlacement, BesideTheFeet) {
  const ChipRow &row = GetParam();
  const PoboPlacement placement{row.petFrame, row.petFrame.bottom() - 100, kPlacementVisible};
  EXPECT_POINT_NEAR(PoboOverlayLayout::chip(placement, QSizeF(160, 54)), row.origin);
}

INSTANTIATE_TEST_SUITE_P(Frames, ChipPlacement, testing::ValuesIn(kChipRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PoboOverlayLayout, PillStandsCentredAboveTheBottom) {
  EXPECT_POINT_NEAR(PoboOverlayLayout::pill(kPlacementVisible, 378), QPointF(311, 658));
  EXPECT_POINT_NEAR(PoboOverlayLayout::pill(QRectF(1000, 0, 800, 600), 500), QPointF(1150, 488));
}

struct PetOriginRow {
  const char *name;
  bool docked;
  double a;  // dockY, or the free x fraction
  double b;  // popped (0 or 1), or the free y fraction
  QPointF origin;
};

const PetOriginRow kPetOriginRows[] = {
    {"dockedResting", true, 0.4, 0, {902.56, 261.5}},
    {"dockedPopped", true, 0.4, 1, {814, 261.5}},
    {"dockedAtTopClamps", true, 0.0, 0, {902.56, 38}},
    {"dockedAtBottomClamps", true, 1.0, 0, {902.56, 633}},
    {"freeNeverPlaced", false, -1, -1, {806, 646.16}},
    {"freePlaced", false, 0.5, 0.25, {500, 215}},
    {"freePastRightAndBottomClamps", false, 0.95, 0.99, {832, 653.9}},
    {"freeAboveTopClamps", false, 0.1, 0.0, {100, 30}},
};

class PetOrigin : public testing::TestWithParam<PetOriginRow> {};

TEST_P(PetOrigin, StandsWhereItIsStored) {
  const PetOriginRow &row = GetParam();
  const QPointF origin = row.docked
                             ? PetPlacement::dockedOrigin(kPlacementScreen, kPlacementVisible, kMediumStage, row.a, row.b != 0)
                             : PetPlacement::freeOrigin(kPlacementVisible, kMediumStage, row.a, row.b);
  EXPECT_POINT_NEAR(origin, row.origin);
}

INSTANTIATE_TEST_SUITE_P(Places, PetOrigin, testing::ValuesIn(kPetOriginRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PetPlacement, StageSizesFollowTheSizeSetting) {
  EXPECT_EQ(PoboPreferences::stageSize(PoboPreferences::characterSize(QStringLiteral("small"))), QSizeF(132, 101));
  EXPECT_EQ(PoboPreferences::stageSize(PoboPreferences::characterSize(QStringLiteral("medium"))), QSizeF(168, 129));
  EXPECT_EQ(PoboPreferences::stageSize(PoboPreferences::characterSize(QStringLiteral("huge"))), QSizeF(168, 129));
  EXPECT_EQ(PoboPreferences::stageSize(PoboPreferences::characterSize(QStringLiteral("large"))), QSizeF(216, 166));
}

TEST(PetPlacement, EdgeZoneReachesPastTheEdge) {
  EXPECT_EQ(PetPlacement::edgeZone(kPlacementScreen, kPlacementVisible, kMediumStage, 0.4),
            QRectF(814, 261.5, 1.42 * 168 + 22, 129));
}

TEST(PetPlacement, DragStaysReachable) {
  const QPointF grab(500, 300);
  EXPECT_POINT_NEAR(PetPlacement::dragStep(grab, {700, 0}, kPlacementScreen, kPlacementScreen, kPlacementVisible, kMediumStage),
                    QPointF(916, 300));
  EXPECT_POINT_NEAR(PetPlacement::dragStep(grab, {-900, -400}, kPlacementScreen, kPlacementScreen, kPlacementVisible, kMediumStage),
                    QPointF(0, 30));
  EXPECT_POINT_NEAR(PetPlacement::dragStep(grab, {0, 500}, kPlacementScreen, kPlacementScreen, kPlacementVisible, kMediumStage),
                    QPointF(500, 653.9));
  EXPECT_DOUBLE_EQ(PetPlacement::dragTiltDegrees(20), -14);
  EXPECT_DOUBLE_EQ(PetPlacement::dragTiltDegrees(-14), 14);
  EXPECT_DOUBLE_EQ(PetPlacement::dragTiltDegrees(5), -5);
}

TEST(PetPlacement, ReleaseDocksWithin90OfTheRightEdge) {
  EXPECT_TRUE(PetPlacement::releasesDocked(QRectF(827, 0, 168, 129), kPlacementScreen, true));   // centre 911
  EXPECT_FALSE(PetPlacement::releasesDocked(QRectF(825, 0, 168, 129), kPlacementScreen, true));  // centre 909
  EXPECT_FALSE(PetPlacement::releasesDocked(QRectF(900, 0, 168, 129), kPlacementScreen, false));
  EXPECT_DOUBLE_EQ(PetPlacement::dockFraction(QRectF(900, -60, 168, 129), kPlacementVisible), 0.05);
  EXPECT_DOUBLE_EQ(PetPlacement::dockFraction(QRectF(900, 705.5, 168, 129), kPlacementVisible), 0.9);
  EXPECT_DOUBLE_EQ(PetPlacement::dockFraction(QRectF(900, 261.5, 168, 129), kPlacementVisible), 0.4);
  EXPECT_POINT_NEAR(PetPlacement::freeFractions(QRectF(250, 215, 168, 129), kPlacementVisible), QPointF(0.25, 0.25));
}

}  // namespace
