#include "annotation/widgets/InspectorFillSwatchRow.h"

#include "platform/AppWindowSharing.h"
#include "platform/Appearance.h"
#include "support/ReferenceImage.h"
#include "WallpaperPickerServices.h"
#include "ui/InspectorTile.h"
#include "ui/KitButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

AnnotationBackgroundStyle swatchRowGradient(int index) {
  return AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().at(index));
}

// A row over a store of its own, recording the order of what it and its popover call.
class FillSwatchRowTest : public testing::Test {
public:
  void SetUp() override { services.makeStore(); }
  std::unique_ptr<InspectorFillSwatchRow> makeRow() {
    InspectorFillSwatchRow::Callbacks callbacks;
    callbacks.style = [this] { return style; };
    callbacks.setStyle = [this](const AnnotationBackgroundStyle &next) {
      calls << QStringLiteral("set");
      style = next;
    };
    callbacks.onEditorAction = [this] { calls << QStringLiteral("action"); };
    callbacks.onPickWallpaper = [this] {
      calls << (row->isPickerPresented() ? QStringLiteral("pick while open") : QStringLiteral("pick"));
    };
    callbacks.onPreview = [this](const AnnotationBackgroundStyle &fill, bool hovering) {
      calls << (hovering ? QStringLiteral("preview") : QStringLiteral("unpreview"));
      previews.append({fill, hovering});
    };
    callbacks.onEndPreview = [this] { calls << QStringLiteral("end"); };
    auto made = std::make_unique<InspectorFillSwatchRow>(services.picker(), QList<AnnotationWallpaperPack>{},
                                                         std::move(callbacks));
    row = made.get();
    made->resize(260, 40);
    made->show();
    return made;
  }

  annotationtest::WallpaperPickerServices services;
  InspectorFillSwatchRow *row = nullptr;
  AnnotationBackgroundStyle style;
  QStringList calls;
  QList<QPair<AnnotationBackgroundStyle, bool>> previews;
};

TEST(FillSwatchRowLook, TheMoreTileStandsForEveryFillOutsideTheSwatches) {
  const QList<AnnotationBackgroundGradient> swatches = InspectorFillSwatchRow::swatches(AnnotationBackgroundGradient::presets());
  const auto solid = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::plainPresets().first());
  const auto wallpaper = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(QStringLiteral("/tmp/w.png"))});
  struct MoreTileRow {
    const char *what;
    AnnotationBackgroundStyle style;
    InspectorFillSwatchRow::MoreTileLook look;
  };
  const MoreTileRow rows[] = {
      {"a solid colour", solid, {true, solid, true, 0.5}},
      {"a wallpaper", wallpaper, {true, wallpaper, true, 0.5}},
      {"the eighth gradient", swatchRowGradient(7), {true, swatchRowGradient(7), true, 0.5}},
      {"the eleventh gradient", swatchRowGradient(10), {true, swatchRowGradient(10), true, 0.5}},
      {"the first gradient", swatchRowGradient(0), {false, AnnotationBackgroundStyle::none(), false, 0}},
      {"the seventh gradient", swatchRowGradient(6), {false, AnnotationBackgroundStyle::none(), false, 0}},
      {"no fill", AnnotationBackgroundStyle::none(), {true, AnnotationBackgroundStyle::none(), false, 0.5}},
  };
  for (const MoreTileRow &row : rows)
    EXPECT_EQ(InspectorFillSwatchRow::moreTileLook(row.style, swatches), row.look) << row.what;
}

TEST(FillSwatchRowLook, TheRowShowsTheFirstSevenGradientsOrAllOfFewer) {
  QStringList titles;
  for (const AnnotationBackgroundGradient &gradient : InspectorFillSwatchRow::swatches(AnnotationBackgroundGradient::presets()))
    titles << gradient.displayTitle();
  EXPECT_EQ(titles, (QStringList{"Ink", "Paper", "Green", "Sky", "Terracotta", "Lilac", "Sand"}));
  const QList<AnnotationBackgroundGradient> few = AnnotationBackgroundGradient::presets().mid(0, 3);
  EXPECT_EQ(InspectorFillSwatchRow::swatches(few), few);
  EXPECT_TRUE(InspectorFillSwatchRow::swatches({}).isEmpty());
}

TEST_F(FillSwatchRowTest, ASwatchClickSetsItsGradientAndOnlyItIsMarked) {
  auto made = makeRow();
  ASSERT_EQ(row->swatchTiles().size(), 7);
  EXPECT_TRUE(row->moreTile()->isSelected());  // no fill yet
  row->swatchTiles().at(5)->click();
  EXPECT_EQ(calls, (QStringList{"action", "set"}));
  EXPECT_EQ(style, swatchRowGradient(5));
  for (int index = 0; index < 7; ++index) EXPECT_EQ(row->swatchTiles().at(index)->isSelected(), index == 5);
  EXPECT_FALSE(row->moreTile()->isSelected());

  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(row->swatchTiles().at(1), &enter);
  QApplication::sendEvent(row->swatchTiles().at(1), &leave);
  EXPECT_EQ(previews, (QList<QPair<AnnotationBackgroundStyle, bool>>{{swatchRowGradient(1), true},
                                                                       {swatchRowGradient(1), false}}));
  // The "More backgrounds" tile previews nothing.
  QApplication::sendEvent(row->moreTile(), &enter);
  EXPECT_EQ(previews.size(), 2);
}

TEST_F(FillSwatchRowTest, TheMoreTileOpensTheFullPickerInAnExcludedPopupOfTheWindow) {
  auto made = makeRow();
  made->move(400, 200);
  row->moreTile()->click();
  EXPECT_EQ(calls, QStringList{"action"});
  ASSERT_TRUE(row->isPickerPresented());
  BackgroundPickerPopover *popover = row->popover();
  ASSERT_NE(popover, nullptr);
  EXPECT_EQ(popover->window()->parentWidget(), row);
  EXPECT_TRUE(popover->window()->windowFlags().testFlag(Qt::Popup));
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(popover->window()));
  EXPECT_EQ(popover->size(), BackgroundPickerPopover::kSize);
  EXPECT_EQ(popover->picker()->libraries().size(), 3);
  // Beside the tile, on its leading side.
  EXPECT_LE(popover->window()->geometry().right(), row->moreTile()->mapToGlobal(QPoint(0, 0)).x());

  // A gradient chosen in the popover is the row's fill at once.
  popover->picker()->gradientTiles().at(9)->click();
  EXPECT_EQ(style, swatchRowGradient(9));
  EXPECT_TRUE(row->moreTile()->isSelected());
}

TEST_F(FillSwatchRowTest, ThePopoverClosesBeforeTheHostChoosesAWallpaperFile) {
  auto made = makeRow();
  row->presentPicker();
  ASSERT_NE(row->popover(), nullptr);
  calls.clear();
  static_cast<QAbstractButton *>(row->popover()->picker()->wallpaperPicker()->addTile())->click();
  // The popover's own editor action does nothing; closing ends the preview before the file chooser opens.
  EXPECT_EQ(calls, (QStringList{"end", "pick"}));
  EXPECT_FALSE(row->isPickerPresented());
}

TEST_F(FillSwatchRowTest, ClosingThePopoverEndsThePreviewOnce) {
  auto made = makeRow();
  row->presentPicker();
  QWidget *popup = row->popover()->window();
  calls.clear();
  popup->close();  // as a click outside or Escape does
  EXPECT_EQ(calls, QStringList{"end"});
  EXPECT_FALSE(row->isPickerPresented());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(calls, QStringList{"end"});
  // It opens again, and Escape closes it the same way.
  row->presentPicker();
  EXPECT_TRUE(row->isPickerPresented());
  calls.clear();
  QTest::keyClick(row->popover()->picker()->colorTiles().first(), Qt::Key_Escape);
  EXPECT_FALSE(row->isPickerPresented());
  EXPECT_EQ(calls, QStringList{"end"});
}

TEST_F(FillSwatchRowTest, NoneEndsThePreviewBeforeTheFillGoesAndComesBackWithAFill) {
  auto made = makeRow();
  style = swatchRowGradient(2);
  row->refresh();
  row->presentPicker();
  BackgroundPickerPopover *popover = row->popover();
  ASSERT_TRUE(popover->noneButton()->isVisibleTo(popover));
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(popover->noneButton(), &enter);
  ASSERT_FALSE(previews.isEmpty());
  EXPECT_EQ(previews.last(), (QPair<AnnotationBackgroundStyle, bool>{AnnotationBackgroundStyle::none(), true}));
  calls.clear();
  popover->noneButton()->click();
  EXPECT_EQ(calls, (QStringList{"end", "set"}));
  EXPECT_EQ(style, AnnotationBackgroundStyle::none());
  EXPECT_FALSE(popover->noneButton()->isVisibleTo(popover));
  EXPECT_TRUE(row->isPickerPresented());  // the popover stays open

  popover->picker()->colorTiles().at(1)->click();
  EXPECT_TRUE(popover->noneButton()->isVisibleTo(popover));
}

// The row on a solid fill and its popover, in one appearance.
QImage photographSwatchRow(FillSwatchRowTest &test, std::unique_ptr<InspectorFillSwatchRow> &row, bool dark) {
  Appearance::shared().forceDark(dark);
  test.style = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::plainPresets().at(2));
  row->move(400, 40);
  row->resize(268, row->sizeHint().height());
  row->refresh();
  row->presentPicker();
  QWidget *popup = row->popover()->window();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
  QApplication::processEvents();
  const QImage rowImage = row->grab().toImage();
  const QImage popoverImage = popup->grab().toImage();
  row->dismissPicker();
  Appearance::shared().forceDark(std::nullopt);
  QImage sheet(QSize(std::max(rowImage.width(), popoverImage.width()), rowImage.height() + 8 + popoverImage.height()) *
                   rowImage.devicePixelRatio(),
               QImage::Format_ARGB32_Premultiplied);
  sheet.setDevicePixelRatio(rowImage.devicePixelRatio());
  sheet.fill(Qt::transparent);
  QPainter painter(&sheet);
  painter.drawImage(QPoint(0, 0), rowImage);
  painter.drawImage(QPoint(0, rowImage.height() / int(rowImage.devicePixelRatio()) + 8), popoverImage);
  return sheet;
}

TEST_F(FillSwatchRowTest, TheRowAndItsPopoverLookRightInLightAndDark) {
  auto made = makeRow();
  const testsupport::ImageTolerance tolerance{12, 300};
  EXPECT_TRUE(testsupport::matchesReference(photographSwatchRow(*this, made, false),
                                            QStringLiteral("annotation/fill-swatch-row-light"), tolerance));
  EXPECT_TRUE(testsupport::matchesReference(photographSwatchRow(*this, made, true),
                                            QStringLiteral("annotation/fill-swatch-row-dark"), tolerance));
}

}  // namespace
