#include "annotation/widgets/InspectorBackgroundFillPicker.h"

#include "ui/InspectorGroupLabel.h"
#include "WallpaperPickerServices.h"
#include "ui/InspectorTile.h"

#include <QApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

namespace {

// A full picker over a store of its own, recording the order of what it calls.
class BackgroundFillPickerTest : public testing::Test {
protected:
  void SetUp() override { services.makeStore(); }
  std::unique_ptr<InspectorBackgroundFillPicker> makePicker(std::optional<AnnotationBackgroundFillLibrary> only) {
    InspectorBackgroundFillPicker::Callbacks callbacks;
    callbacks.style = [this] { return style; };
    callbacks.setStyle = [this](const AnnotationBackgroundStyle &next) {
      calls << QStringLiteral("set");
      style = next;
    };
    callbacks.rememberedWallpaper = [] { return std::optional<AnnotationCustomWallpaper>(); };
    callbacks.onEditorAction = [this] { calls << QStringLiteral("action"); };
    callbacks.onPreview = [this](const AnnotationBackgroundStyle &fill, bool hovering) {
      previews.append({fill, hovering});
    };
    return std::make_unique<InspectorBackgroundFillPicker>(services.picker(), QList<AnnotationWallpaperPack>{}, only,
                                                           std::move(callbacks));
  }
  static QStringList captions(const QWidget &picker) {
    QStringList texts;
    for (const InspectorGroupLabel *label : picker.findChildren<InspectorGroupLabel *>()) texts << label->text();
    return texts;
  }

  annotationtest::WallpaperPickerServices services;
  AnnotationBackgroundStyle style;
  QStringList calls;
  QList<QPair<AnnotationBackgroundStyle, bool>> previews;
};

TEST_F(BackgroundFillPickerTest, TheFilterKeepsOneGroupOrAllThreeInOrder) {
  auto all = makePicker(std::nullopt);
  EXPECT_EQ(all->libraries(), (QList{AnnotationBackgroundFillLibrary::color, AnnotationBackgroundFillLibrary::gradient,
                                     AnnotationBackgroundFillLibrary::wallpaper}));
  // The wallpaper group starts with "Recent" and has no caption of its own.
  EXPECT_EQ(captions(*all), (QStringList{"Color", "Gradient", "Recent", "Unsplash"}));
  EXPECT_EQ(all->colorTiles().size(), AnnotationBackgroundColor::plainPresets().size());
  EXPECT_NE(all->customColorTile(), nullptr);
  EXPECT_EQ(all->gradientTiles().size(), AnnotationBackgroundGradient::presets().size());
  ASSERT_NE(all->wallpaperPicker(), nullptr);
  EXPECT_NE(all->wallpaperPicker()->addTile(), nullptr);

  auto wallpaperOnly = makePicker(AnnotationBackgroundFillLibrary::wallpaper);
  EXPECT_EQ(wallpaperOnly->libraries(), QList{AnnotationBackgroundFillLibrary::wallpaper});
  EXPECT_EQ(captions(*wallpaperOnly), (QStringList{"Recent", "Unsplash"}));
  EXPECT_TRUE(wallpaperOnly->colorTiles().isEmpty());
  EXPECT_TRUE(wallpaperOnly->gradientTiles().isEmpty());
  EXPECT_NE(wallpaperOnly->wallpaperPicker(), nullptr);

  auto colourOnly = makePicker(AnnotationBackgroundFillLibrary::color);
  EXPECT_EQ(captions(*colourOnly), QStringList{"Color"});
  EXPECT_EQ(colourOnly->wallpaperPicker(), nullptr);
  EXPECT_TRUE(colourOnly->gradientTiles().isEmpty());
}

TEST_F(BackgroundFillPickerTest, TheColourGridHasElevenTilesOnTwoRowsOfEight) {
  auto picker = makePicker(std::nullopt);
  picker->resize(300, 800);
  picker->show();
  QApplication::processEvents();
  const QList<InspectorTile *> tiles = picker->colorTiles();
  ASSERT_EQ(tiles.size(), 10);
  EXPECT_EQ(tiles.at(0)->y(), tiles.at(7)->y());
  EXPECT_GT(tiles.at(8)->y(), tiles.at(7)->y());
  EXPECT_EQ(picker->customColorTile()->y(), tiles.at(8)->y());
  EXPECT_GT(picker->customColorTile()->x(), tiles.at(9)->x());
}

TEST_F(BackgroundFillPickerTest, ExactlyTheEqualFillIsSelected) {
  const AnnotationBackgroundColor preset = AnnotationBackgroundColor::plainPresets().at(3);
  const AnnotationBackgroundGradient gradient = AnnotationBackgroundGradient::presets().at(9);
  struct FillSelectionRow {
    const char *what;
    AnnotationBackgroundStyle style;
    int colourTile;    // -1: none selected
    int gradientTile;  // -1: none selected
    bool custom;
  };
  const FillSelectionRow rows[] = {
      {"a preset colour", AnnotationBackgroundStyle::solid(preset), 3, -1, false},
      {"its components under another identifier", AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::custom(preset.color())),
       -1, -1, true},
      {"a gradient", AnnotationBackgroundStyle::gradient(gradient), -1, 9, false},
      {"no fill", AnnotationBackgroundStyle::none(), -1, -1, false},
  };
  auto picker = makePicker(std::nullopt);
  for (const FillSelectionRow &row : rows) {
    style = row.style;
    picker->refresh();
    for (int index = 0; index < picker->colorTiles().size(); ++index)
      EXPECT_EQ(picker->colorTiles().at(index)->isSelected(), index == row.colourTile) << row.what << " " << index;
    for (int index = 0; index < picker->gradientTiles().size(); ++index)
      EXPECT_EQ(picker->gradientTiles().at(index)->isSelected(), index == row.gradientTile) << row.what << " " << index;
    EXPECT_EQ(picker->customColorTile()->isSelected(), row.custom) << row.what;
  }
}

TEST_F(BackgroundFillPickerTest, ATileClickRunsTheEditorActionFirstAndMovesTheMark) {
  auto picker = makePicker(std::nullopt);
  picker->gradientTiles().at(2)->click();
  EXPECT_EQ(calls, (QStringList{"action", "set"}));
  EXPECT_EQ(style, AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().at(2)));
  EXPECT_TRUE(picker->gradientTiles().at(2)->isSelected());
  picker->colorTiles().at(0)->click();
  EXPECT_EQ(style, AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::plainPresets().at(0)));
  EXPECT_FALSE(picker->gradientTiles().at(2)->isSelected());
  EXPECT_TRUE(picker->colorTiles().at(0)->isSelected());
}

TEST_F(BackgroundFillPickerTest, HoveringATilePreviewsItsFillAndLeavingEndsIt) {
  auto picker = makePicker(std::nullopt);
  const auto gradient = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().at(4));
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(picker->gradientTiles().at(4), &enter);
  QApplication::sendEvent(picker->gradientTiles().at(4), &leave);
  EXPECT_EQ(previews, (QList<QPair<AnnotationBackgroundStyle, bool>>{{gradient, true}, {gradient, false}}));
  // The custom colour tile previews nothing.
  QApplication::sendEvent(picker->customColorTile(), &enter);
  EXPECT_EQ(previews.size(), 2);
  EXPECT_TRUE(calls.isEmpty());
}

}  // namespace
