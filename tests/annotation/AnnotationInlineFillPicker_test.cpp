#include "annotation/widgets/AnnotationInlineFillPicker.h"
#include "annotation/widgets/AnnotationSwatchStrip.h"

#include "AnnotationTestImages.h"
#include "ui/InspectorTile.h"

#include <QApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

namespace {

// A picker over a fill of its own, recording the order of what it calls.
class InlineFillPickerTest : public testing::Test {
protected:
  std::unique_ptr<AnnotationInlineFillPicker> makePicker() {
    AnnotationInlineFillPicker::Callbacks callbacks;
    callbacks.style = [this] { return style; };
    callbacks.setStyle = [this](const AnnotationBackgroundStyle &next) {
      calls << QStringLiteral("set");
      style = next;
    };
    callbacks.rememberedWallpaper = [this] { return remembered; };
    callbacks.recentWallpapers = [this] { return recent; };
    callbacks.onEditorAction = [this] { calls << QStringLiteral("action"); };
    callbacks.onPickWallpaper = [this] { calls << QStringLiteral("pick"); };
    callbacks.onPreview = [this](const AnnotationBackgroundStyle &fill, bool hovering) {
      previews.append({fill, hovering});
    };
    return std::make_unique<AnnotationInlineFillPicker>(colorPanel, std::move(callbacks));
  }
  AnnotationColorPanelBridge colorPanel;
  AnnotationBackgroundStyle style;
  std::optional<AnnotationCustomWallpaper> remembered;
  QList<AnnotationCustomWallpaper> recent;
  QStringList calls;
  QList<QPair<AnnotationBackgroundStyle, bool>> previews;
};

TEST_F(InlineFillPickerTest, TheLibraryFollowsTheFillAndNoneShowsGradients) {
  auto picker = makePicker();
  EXPECT_EQ(picker->library(), AnnotationBackgroundFillLibrary::gradient);
  style = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::ink());
  EXPECT_EQ(picker->library(), AnnotationBackgroundFillLibrary::color);
  style = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(QStringLiteral("/tmp/x.png"))});
  EXPECT_EQ(picker->library(), AnnotationBackgroundFillLibrary::wallpaper);
}

TEST_F(InlineFillPickerTest, ChoosingALibraryPutsItsFirstFillInPlaceAfterTheEditorAction) {
  auto picker = makePicker();
  style = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::plainPresets().last());
  picker->selectLibrary(AnnotationBackgroundFillLibrary::color);
  EXPECT_EQ(style, AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::plainPresets().first()));
  picker->selectLibrary(AnnotationBackgroundFillLibrary::gradient);
  EXPECT_EQ(style, AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().first()));
  EXPECT_EQ(calls, (QStringList{"action", "set", "action", "set"}));
}

TEST_F(InlineFillPickerTest, AWallpaperWhoseFileIsGoneLeavesTheFillAlone) {
  auto picker = makePicker();
  style = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().first());
  remembered = AnnotationCustomWallpaper{QUrl::fromLocalFile(QStringLiteral("/nonexistent/wall.png"))};
  picker->selectLibrary(AnnotationBackgroundFillLibrary::wallpaper);
  EXPECT_EQ(style, AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().first()));
  EXPECT_EQ(picker->library(), AnnotationBackgroundFillLibrary::wallpaper);
  remembered = AnnotationCustomWallpaper{annotationtest::writeImage(QStringLiteral("wall.png"), annotationtest::quadrants(40, 30))};
  picker->selectLibrary(AnnotationBackgroundFillLibrary::wallpaper);
  EXPECT_EQ(style, AnnotationBackgroundStyle::customWallpaper(*remembered));
}

TEST_F(InlineFillPickerTest, WithoutARememberedWallpaperTheNewestRecentOneComesBack) {
  auto picker = makePicker();
  const AnnotationBackgroundStyle gradient = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().first());
  style = gradient;
  picker->selectLibrary(AnnotationBackgroundFillLibrary::wallpaper);  // nothing to come back
  EXPECT_EQ(style, gradient);
  const AnnotationCustomWallpaper newest{annotationtest::writeImage(QStringLiteral("newest.png"), annotationtest::quadrants(20, 20))};
  const AnnotationCustomWallpaper older{annotationtest::writeImage(QStringLiteral("older.png"), annotationtest::quadrants(20, 20))};
  recent = {newest, older};
  picker->selectLibrary(AnnotationBackgroundFillLibrary::wallpaper);
  EXPECT_EQ(style, AnnotationBackgroundStyle::customWallpaper(newest));
  // A remembered one goes first.
  style = gradient;
  remembered = older;
  picker->selectLibrary(AnnotationBackgroundFillLibrary::wallpaper);
  EXPECT_EQ(style, AnnotationBackgroundStyle::customWallpaper(older));
}

TEST_F(InlineFillPickerTest, TilesSelectTheirFillAndPreviewWhileHovered) {
  auto picker = makePicker();
  picker->selectLibrary(AnnotationBackgroundFillLibrary::gradient);
  calls.clear();
  const QList<InspectorTile *> tiles = picker->tiles();
  ASSERT_EQ(tiles.size(), AnnotationBackgroundGradient::presets().size() + 1);  // the gradients, then no fill
  EXPECT_TRUE(tiles.first()->isSelected());
  tiles.at(1)->click();
  EXPECT_EQ(calls, (QStringList{"action", "set"}));
  EXPECT_EQ(style, AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().at(1)));
  EXPECT_TRUE(tiles.at(1)->isSelected());
  EXPECT_FALSE(tiles.first()->isSelected());

  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(tiles.last(), &enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(tiles.last(), &leave);
  ASSERT_EQ(previews.size(), 2);
  EXPECT_TRUE(previews.at(0).first.isNone());
  EXPECT_TRUE(previews.at(0).second);
  EXPECT_FALSE(previews.at(1).second);
  tiles.last()->click();
  EXPECT_TRUE(style.isNone());
}

}  // namespace
