#include "library/widgets/LibraryFlowLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(LibraryFlowRows, AChildThatFitsExactlyStaysInTheRow) {
  // 40 + 6 + 54 = 100: fits a width of 100, not of 99.
  const std::vector<QSizeF> sizes{{40, 20}, {54, 22}};
  EXPECT_EQ(LibraryFlowLayout::rows(100, sizes, 6).size(), 1u);
  EXPECT_EQ(LibraryFlowLayout::rows(99, sizes, 6).size(), 2u);
}

TEST(LibraryFlowRows, WideChildStandsAloneAndRowsTakeTheTallest) {
  const std::vector<QSizeF> sizes{{30, 10}, {500, 22}, {30, 30}, {30, 12}};
  const auto rows = LibraryFlowLayout::rows(100, sizes, 6);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].indices, std::vector<int>{1});
  EXPECT_EQ(rows[2].indices, (std::vector<int>{2, 3}));
  EXPECT_EQ(rows[2].height, 30);
  EXPECT_EQ(LibraryFlowLayout::height(rows, 6), 10 + 22 + 30 + 2 * 6);
}

TEST(LibraryFlowRows, EmptyAndUnboundedWidths) {
  EXPECT_TRUE(LibraryFlowLayout::rows(100, {}, 6).empty());
  EXPECT_EQ(LibraryFlowLayout::height({}, 6), 0);
  const auto one = LibraryFlowLayout::rows(-1, {{300, 10}, {300, 10}}, 6);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one.front().width, 606);
}

}  // namespace
