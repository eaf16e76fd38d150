#include "recording/RecordingAreaSelection.h"
#include "recording/RecordingAreaSelectionPresenter.h"
#include "recording/widgets/RecordingAreaSelectionWindow.h"

#include "platform/AppWindowSharing.h"
#include "support/FakeRecordingPorts.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using RecordingAreaSelection::badgeOrigin;
using RecordingAreaSelection::badgeText;
using RecordingAreaSelection::selection;

const QRectF kAreaScreen(0, 0, 1000, 800);

TEST(RecordingAreaSelection, ADragMustSpanSixteenPointsEachWayInsideTheDisplay) {
  struct Row {
    const char *what;
    QPointF start, end;
    std::optional<QRectF> expected;
  };
  const Row rows[] = {
      {"a click", {100, 100}, {100, 100}, std::nullopt},
      {"15.9 wide", {100, 100}, {115.9, 400}, std::nullopt},
      {"exactly 16 by 16", {100, 100}, {116, 116}, QRectF(100, 100, 16, 16)},
      {"dragged up and left", {300, 250}, {100, 100}, QRectF(100, 100, 200, 150)},
      {"dragged past the edge is clamped", {900, 700}, {1400, 1200}, QRectF(900, 700, 100, 100)},
      // Only 10 points of it lie on the display: clamped first, then too small.
      {"mostly off the display", {990, 100}, {1300, 400}, std::nullopt},
  };
  for (const auto &row : rows) EXPECT_EQ(selection(row.start, row.end, kAreaScreen), row.expected) << row.what;
}

TEST(RecordingAreaSelection, TheBadgeNamesTheSizeInPixelsRoundedHalfAway) {
  EXPECT_EQ(badgeText({100.25, 50}, {2, 2}), QStringLiteral("201 x 100"));
  EXPECT_EQ(badgeText({1280, 720}, {1, 1}), QStringLiteral("1280 x 720"));
  EXPECT_EQ(badgeText({10.4, 10.5}, {1, 1}), QStringLiteral("10 x 11"));
}

TEST(RecordingAreaSelection, TheBadgeSitsUnderTheSelectionUnlessItWouldLeaveTheScreen) {
  const QSizeF badge(100, 30);
  struct Row {
    const char *what;
    QRectF selection;
    QPointF expected;
  };
  const Row rows[] = {
      {"room below", {200, 200, 300, 100}, {200, 308}},
      {"near the bottom: above it", {200, 700, 300, 80}, {200, 662}},
      {"whole height: held 8 under the top", {200, 0, 300, 800}, {200, 8}},
      {"at the left edge, above", {2, 700, 300, 90}, {8, 662}},
      {"far right: ends 8 before the edge", {950, 300, 40, 40}, {892, 262}},
  };
  for (const auto &row : rows) EXPECT_EQ(badgeOrigin(row.selection, badge, kAreaScreen), row.expected) << row.what;
}

TEST(RecordingAreaSelectionPresenter, DeliversOnceAndEndsAnOpenSelectionFirst) {
  testsupport::FakeAreaSelectionView log;
  RecordingAreaSelectionPresenter presenter{log};
  bool &screenExists = log.screenExists;

  QList<std::optional<QRectF>> first, second;
  presenter.selectArea(1, [&](std::optional<QRectF> rect) { first.append(rect); });
  presenter.selectArea(1, [&](std::optional<QRectF> rect) { second.append(rect); });
  ASSERT_EQ(first.size(), 1) << "the replaced selection hears nothing";
  EXPECT_FALSE(first[0].has_value());
  EXPECT_TRUE(second.isEmpty());
  presenter.finish(QRectF(10, 20, 30, 40));
  presenter.finish(std::nullopt);
  ASSERT_EQ(second.size(), 1);
  EXPECT_EQ(second[0], QRectF(10, 20, 30, 40));
  EXPECT_FALSE(presenter.isSelecting());

  // No screen for the display: the caller is told at once instead of waiting forever.
  screenExists = false;
  QList<std::optional<QRectF>> third;
  presenter.selectArea(9, [&](std::optional<QRectF> rect) { third.append(rect); });
  EXPECT_EQ(third, (QList<std::optional<QRectF>>{std::nullopt}));
  EXPECT_EQ(log.shown, 3);
}

RecordingAreaSelectionWindow *openSelectionWindow() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *window = qobject_cast<RecordingAreaSelectionWindow *>(widget); window && window->isVisible()) return window;
  return nullptr;
}

TEST(RecordingAreaSelectionWindow, ADragDeliversTheAreaAndEscOrAClickCancels) {
  RecordingAreaSelectionScreens screens;
  RecordingAreaSelectionPresenter presenter{screens};
  QList<std::optional<QRectF>> results;
  presenter.selectArea(0, [&](std::optional<QRectF> rect) { results.append(rect); });
  RecordingAreaSelectionWindow *window = openSelectionWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(window));
  const QPoint origin = window->geometry().topLeft();
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(400, 300));
  QTest::mouseMove(window, QPoint(700, 500));
  const QImage shot = window->grab().toImage();
  shot.save(testsupport::outputDir(QStringLiteral("recording")) + QStringLiteral("/area-selection.png"));
  EXPECT_EQ(qAlpha(shot.pixel(550, 400)), 0) << "the selection is a clear hole";
  EXPECT_GT(qAlpha(shot.pixel(100, 100)), 50) << "the rest is dimmed";
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(700, 500));
  ASSERT_EQ(results.size(), 1);
  EXPECT_EQ(results[0], QRectF(QPointF(400, 300) + origin, QSizeF(300, 200)));
  EXPECT_TRUE(testsupport::waitUntil([] { return openSelectionWindow() == nullptr; }));

  presenter.selectArea(0, [&](std::optional<QRectF> rect) { results.append(rect); });
  window = openSelectionWindow();
  ASSERT_NE(window, nullptr);
  QTest::keyClick(window, Qt::Key_Escape);
  ASSERT_EQ(results.size(), 2);
  EXPECT_FALSE(results[1].has_value());

  presenter.selectArea(0, [&](std::optional<QRectF> rect) { results.append(rect); });
  window = openSelectionWindow();
  ASSERT_NE(window, nullptr);
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(200, 200));
  ASSERT_EQ(results.size(), 3);
  EXPECT_FALSE(results[2].has_value()) << "a click without a drag cancels";
  EXPECT_FALSE(presenter.isSelecting());
}

}  // namespace
