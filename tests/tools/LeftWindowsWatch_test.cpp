#include "tools/screencapture/LeftWindowsWatch.h"

#include <gtest/gtest.h>

namespace {

using State = LeftWindowsWatch::State;

struct LeftWindowsDecisionRow {
  const char *name;
  QList<LeftWindow> windows;
  LeftWindowsWatch::Look look;
  State expected;
  QList<QRegion> covered = {};  // the shapes they covered; none: their frames
};

void PrintTo(const LeftWindowsDecisionRow &row, std::ostream *out) { *out << row.name; }

const LeftWindow kLeftShelf{11, QRect(1500, 600, 200, 400)};
const LeftWindow kLeftWelcome{12, QRect(600, 170, 720, 720)};

class LeftWindowsDecision : public testing::TestWithParam<LeftWindowsDecisionRow> {};

}  // namespace

TEST_P(LeftWindowsDecision, IsFinalOnlyWhereTheServerPaintsTheBeneath) {
  const LeftWindowsDecisionRow &row = GetParam();
  EXPECT_EQ(LeftWindowsWatch::decide(row.windows, row.look, row.covered), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LeftWindowsDecision,
    testing::Values(
        LeftWindowsDecisionRow{"gone over the bare root", {kLeftShelf, kLeftWelcome}, {false, false, {}}, State::gone},
        LeftWindowsDecisionRow{"one still shown", {kLeftShelf, kLeftWelcome}, {false, true, {}}, State::leaving},
        // Windows elsewhere on the screen do not matter; one beneath must repaint.
        LeftWindowsDecisionRow{"others beside them", {kLeftShelf}, {false, false, {QRect(0, 0, 1400, 1080)}}, State::gone},
        LeftWindowsDecisionRow{"another beneath one", {kLeftShelf, kLeftWelcome},
                               {false, false, {QRect(0, 0, 100, 100), QRect(1690, 990, 50, 50)}}, State::unknowable},
        // A compositing manager repaints the screen in its own time.
        LeftWindowsDecisionRow{"compositing", {kLeftShelf}, {true, false, {}}, State::unknowable},
        LeftWindowsDecisionRow{"compositing while shown", {kLeftShelf}, {true, true, {}}, State::unknowable},
        LeftWindowsDecisionRow{"nothing named", {}, {false, false, {}}, State::unknowable},
        // Told what the clients beneath paint after they went, the screen is
        // final once they have painted all that was covered.
        LeftWindowsDecisionRow{"beneath, all painted again", {kLeftShelf},
                               {false, false, {QRect(1400, 500, 400, 300)}, QRegion(QRect(1500, 600, 200, 200))},
                               State::gone},
        LeftWindowsDecisionRow{"beneath, painted in part", {kLeftShelf},
                               {false, false, {QRect(1400, 500, 400, 300)}, QRegion(QRect(1500, 600, 200, 199))},
                               State::repainting},
        LeftWindowsDecisionRow{"beneath two, one painted", {kLeftShelf, kLeftWelcome},
                               {false, false, {QRect(0, 0, 700, 200), QRect(1690, 990, 50, 50)},
                                QRegion(QRect(600, 170, 100, 30))},
                               State::repainting},
        LeftWindowsDecisionRow{"beneath, painted elsewhere", {kLeftShelf},
                               {false, false, {QRect(1400, 500, 400, 300)}, QRegion(QRect(0, 0, 1400, 1080))},
                               State::repainting},
        LeftWindowsDecisionRow{"still shown, beneath painted", {kLeftShelf},
                               {false, true, {QRect(1400, 500, 400, 300)}, QRegion(QRect(0, 0, 1920, 1080))},
                               State::leaving},
        // A shaped window covered its shape alone: a window beside the shape
        // but inside the frame had nothing taken from it.
        LeftWindowsDecisionRow{"shaped, another beside the shape", {kLeftShelf},
                               {false, false, {QRect(1400, 600, 150, 100)}}, State::gone,
                               {QRegion(QRect(1500, 900, 200, 100))}},
        LeftWindowsDecisionRow{"shaped, another beneath the shape", {kLeftShelf},
                               {false, false, {QRect(1400, 950, 150, 100)}}, State::unknowable,
                               {QRegion(QRect(1500, 900, 200, 100))}}));

// The hand-over through the environment: any doubt gives nothing, so that the
// tool waits for the moment instead of grabbing while a window may be shown.
TEST(LeftWindowsHandOver, ReadsBackWhatWasWrittenAndRefusesAnyMalformedEntry) {
  const QList<LeftWindow> windows{kLeftShelf, {4194307, QRect(-20, 5, 30, 40)}};
  EXPECT_EQ(encodeLeftWindows(windows), QByteArray("11:1500,600,200,400;4194307:-20,5,30,40"));
  EXPECT_EQ(decodeLeftWindows(encodeLeftWindows(windows)), windows);
  for (const char *text : {"", "11", "11:1,2,3", "11:1,2,3,4,5", "x:1,2,3,4", "0:1,2,3,4", "11:1,2,0,4",
                           "11:1,2,3,4;", "11:1,2,3,4;12:a,2,3,4", "11:1,2,3,4:5"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(decodeLeftWindows(QByteArray(text)), std::nullopt);
  }
}
