#include "library/LibraryCollectionLayout.h"

#include <gtest/gtest.h>

namespace {

struct GridGeometryCase {
  const char *name;
  qreal width;
  int columns;
  qreal tileWidth;
  qreal tileHeight;
};

const GridGeometryCase kGridGeometryCases[] = {
    {"minimum_width_keeps_two_columns", 200, 2, 72, 94},
    {"width_800_four_columns", 800, 4, 178, 167},
    {"width_581_still_two_columns", 581, 2, 262, 225},
    {"width_582_three_columns", 582, 3, 170, 162},
    {"narrower_than_minimum_lays_out_at_minimum", 120, 2, 72, 94},
};

class GridGeometry : public testing::TestWithParam<GridGeometryCase> {};

TEST_P(GridGeometry, ColumnsAndTileSize) {
  const auto &row = GetParam();
  LibraryCollectionLayout layout;
  layout.itemCount = 3;
  layout.prepare(row.width);
  EXPECT_EQ(layout.columns(), row.columns);
  ASSERT_EQ(layout.frames().size(), 3u);
  EXPECT_EQ(layout.frames()[0].size(), QSizeF(row.tileWidth, row.tileHeight));
}

INSTANTIATE_TEST_SUITE_P(Widths, GridGeometry, testing::ValuesIn(kGridGeometryCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LibraryCollectionLayoutGrid, PlacesTilesInRowsAndReportsContentHeight) {
  LibraryCollectionLayout layout;
  layout.itemCount = 7;
  layout.prepare(800);
  const auto &frames = layout.frames();
  ASSERT_EQ(frames.size(), 7u);
  for (int column = 0; column < 4; ++column) EXPECT_EQ(frames[size_t(column)].x(), 20 + column * 194) << column;
  EXPECT_EQ(frames[0].y(), 8);
  EXPECT_EQ(frames[4].y(), 8 + 181);
  EXPECT_EQ(frames[4].x(), 20);
  EXPECT_EQ(layout.contentSize(), QSizeF(800, 376));
}

TEST(LibraryCollectionLayoutList, RowsOfFullWidth) {
  LibraryCollectionLayout layout;
  layout.displayLayout = CaptureLibraryLayout::list;
  layout.itemCount = 3;
  layout.prepare(800);
  const std::vector<QRectF> expected{{12, 2, 776, 42}, {12, 46, 776, 42}, {12, 90, 776, 42}};
  EXPECT_EQ(layout.frames(), expected);
  EXPECT_EQ(layout.contentSize().height(), 144);
}

TEST(LibraryCollectionLayoutEmpty, ContentIsTheBottomInsetAlone) {
  LibraryCollectionLayout grid;
  grid.prepare(800);
  EXPECT_EQ(grid.contentSize().height(), 20);
  LibraryCollectionLayout list;
  list.displayLayout = CaptureLibraryLayout::list;
  list.prepare(800);
  EXPECT_EQ(list.contentSize().height(), 12);
  EXPECT_TRUE(grid.itemsIn(QRectF(0, 0, 800, 800)).empty());
}

TEST(LibraryCollectionLayoutQuery, AnswersOnlyFramesThatOverlap) {
  LibraryCollectionLayout layout;
  layout.itemCount = 12;
  layout.prepare(800);  // rows at y = 8, 189, 370; tiles 167 high
  // In the spacing between the first two rows.
  EXPECT_TRUE(layout.itemsIn(QRectF(0, 176, 800, 12)).empty());
  // Touching the bottom edge of the first row only.
  EXPECT_TRUE(layout.itemsIn(QRectF(0, 175, 800, 14)).empty());
  EXPECT_EQ(layout.itemsIn(QRectF(0, 176, 800, 14)), (std::vector<int>{4, 5, 6, 7}));
  // The second column of every row.
  EXPECT_EQ(layout.itemsIn(QRectF(230, 0, 10, 1000)), (std::vector<int>{1, 5, 9}));
  EXPECT_FALSE(layout.frame(12).has_value());
  EXPECT_FALSE(layout.frame(-1).has_value());
}

TEST(LibraryCollectionLayoutQuery, LargeListFindsTheRowsOfTheViewport) {
  LibraryCollectionLayout layout;
  layout.displayLayout = CaptureLibraryLayout::list;
  layout.itemCount = 5000;
  layout.prepare(600);
  const auto rows = layout.itemsIn(QRectF(0, 44 * 3000, 600, 44 * 10));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), 3000);  // row 2999 only touches the rectangle's top
  EXPECT_EQ(rows.back(), 3009);
}

// Frames are computed when asked; they agree with the whole list laid out at
// once, and the query finds exactly the frames that a scan of them all finds.
TEST(LibraryCollectionLayoutQuery, AgreesWithTheWholeListLaidOut) {
  for (const CaptureLibraryLayout kind : {CaptureLibraryLayout::grid, CaptureLibraryLayout::list}) {
    for (const qreal width : {200.0, 455.5, 600.0, 801.0, 1913.0}) {
      for (const int count : {0, 1, 2, 7, 23, 100}) {
        SCOPED_TRACE(testing::Message() << int(kind) << " " << width << " " << count);
        LibraryCollectionLayout layout;
        layout.displayLayout = kind;
        layout.itemCount = count;
        layout.prepare(width);
        const auto whole = kind == CaptureLibraryLayout::grid ? LibraryCollectionLayout::gridFrames(width, count)
                                                              : LibraryCollectionLayout::listFrames(width, count);
        ASSERT_EQ(layout.frames(), whole);
        for (const qreal top : {-50.0, 0.0, 7.5, 175.0, 176.0, 300.0, 1000.0, 4000.0}) {
          for (const qreal height : {1.0, 14.0, 400.0}) {
            const QRectF probe(width / 3, top, width / 2, height);
            std::vector<int> scanned;
            for (size_t i = 0; i < whole.size(); ++i)
              if (whole[i].intersects(probe)) scanned.push_back(int(i));
            EXPECT_EQ(layout.itemsIn(probe), scanned) << top << " " << height;
          }
        }
      }
    }
  }
}

TEST(LibraryCollectionLayoutInvalidation, OnlyAWidthChangeCounts) {
  LibraryCollectionLayout layout;
  layout.prepare(640);
  EXPECT_FALSE(layout.shouldInvalidate(640));
  EXPECT_TRUE(layout.shouldInvalidate(641));
}

}  // namespace
