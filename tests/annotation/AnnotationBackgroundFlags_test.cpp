#include "annotation/AnnotationBackgroundSettings.h"

#include "platform/EnumNames.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct BackgroundFlagCase {
  const char *name;
  std::function<void(AnnotationBackgroundSettings &)> edit;
  bool usesCanvas;
  bool requiresCanvas;
  bool renderable;
  AnnotationBackgroundAlignment alignment;
};

void withTopLeading(AnnotationBackgroundSettings &s) { s.alignment = AnnotationBackgroundAlignment::topLeading; }

const BackgroundFlagCase kBackgroundFlagCases[] = {
    {"defaults", [](auto &) {}, false, false, false, AnnotationBackgroundAlignment::center},
    {"noneKeepsCentreAlignment", withTopLeading, false, false, false, AnnotationBackgroundAlignment::center},
    {"solidUsesItsAlignment",
     [](auto &s) {
       withTopLeading(s);
       s.style = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::mist());
     },
     true, true, true, AnnotationBackgroundAlignment::topLeading},
    {"zoomWithinToleranceHasNoEffect", [](auto &s) { s.camera.zoom = 1.00005; }, false, false, false,
     AnnotationBackgroundAlignment::center},
    {"zoomBeyondToleranceCentres",
     [](auto &s) {
       withTopLeading(s);
       s.camera.zoom = 1.001;
     },
     true, true, true, AnnotationBackgroundAlignment::center},
    {"fieldOfViewAloneHasNoEffect", [](auto &s) { s.camera.fieldOfViewDegrees = 60; }, false, false, false,
     AnnotationBackgroundAlignment::center},
    {"clippedBlurRendersWithoutCanvas",
     [](auto &s) {
       s.progressiveBlur.isEnabled = true;
       s.progressiveBlur.edgeMode = AnnotationProgressiveBlurEdgeMode::clipped;
     },
     false, false, true, AnnotationBackgroundAlignment::center},
    {"bleedingBlurUsesCanvas", [](auto &s) { s.progressiveBlur.isEnabled = true; }, true, true, true,
     AnnotationBackgroundAlignment::center},
    {"blurOfStrengthPointZeroOneIsOff",
     [](auto &s) {
       s.progressiveBlur.isEnabled = true;
       s.progressiveBlur.strength = 0.01;
     },
     false, false, false, AnnotationBackgroundAlignment::center},
    {"borderAloneFramesWithoutCanvas", [](auto &s) { s.border.isEnabled = true; }, false, true, true,
     AnnotationBackgroundAlignment::center},
    {"transparentBorderIsInvisible",
     [](auto &s) {
       s.border.isEnabled = true;
       s.border.opacity = 0;
     },
     false, false, false, AnnotationBackgroundAlignment::center},
    {"watermarkOfBlankTextIsNothing",
     [](auto &s) {
       s.watermark.isEnabled = true;
       s.watermark.text = QStringLiteral(" \n\t ");
     },
     false, false, false, AnnotationBackgroundAlignment::center},
    {"watermarkWithoutOpacityIsNothing",
     [](auto &s) {
       s.watermark.isEnabled = true;
       s.watermark.text = QStringLiteral("Draft");
       s.watermark.opacity = 0;
     },
     false, false, false, AnnotationBackgroundAlignment::center},
    {"watermarkWithTextRenders",
     [](auto &s) {
       s.watermark.isEnabled = true;
       s.watermark.text = QStringLiteral("Draft");
     },
     false, false, true, AnnotationBackgroundAlignment::center},
};

class BackgroundFlags : public testing::TestWithParam<BackgroundFlagCase> {};

TEST_P(BackgroundFlags, DecideCanvasFrameAndRender) {
  AnnotationBackgroundSettings settings;
  GetParam().edit(settings);
  EXPECT_EQ(settings.usesCanvasLayout(), GetParam().usesCanvas);
  EXPECT_EQ(settings.requiresCanvasLayout(), GetParam().requiresCanvas);
  EXPECT_EQ(settings.hasRenderableContent(), GetParam().renderable);
  EXPECT_EQ(settings.effectiveCanvasAlignment(), GetParam().alignment);
}

INSTANTIATE_TEST_SUITE_P(Looks, BackgroundFlags, testing::ValuesIn(kBackgroundFlagCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BackgroundCamera, DefaultDependsOnTheProjectionVersion) {
  AnnotationCameraSettings camera;
  EXPECT_TRUE(camera.isDefault());
  camera.fieldOfViewDegrees = 60;
  EXPECT_FALSE(camera.isDefault());
  camera.fieldOfViewDegrees = 45;
  EXPECT_FALSE(camera.isDefault());
  camera.projectionVersion = 1;
  EXPECT_TRUE(camera.isDefault());
  camera.rollDegrees = 2;
  EXPECT_FALSE(camera.isDefault());
}

TEST(BackgroundNames, RawValuesMatchExactly) {
  EXPECT_EQ(enumFromName<AnnotationBackgroundAspectRatio>(QStringLiteral("sixteenNine")),
            AnnotationBackgroundAspectRatio::sixteenNine);
  EXPECT_EQ(enumFromName<AnnotationBackgroundAspectRatio>(QStringLiteral("auto")),
            AnnotationBackgroundAspectRatio::automatic);
  EXPECT_FALSE(enumFromName<AnnotationBackgroundAspectRatio>(QStringLiteral("Square")).has_value());
  EXPECT_FALSE(enumFromName<AnnotationBackgroundAlignment>(QStringLiteral("center ")).has_value());
  EXPECT_EQ(backgroundTitle(AnnotationBackgroundAlignment::bottomTrailing), QStringLiteral("Bottom right"));
  EXPECT_EQ(backgroundTitle(AnnotationBackgroundAspectRatio::fourThree), QStringLiteral("4:3"));
  EXPECT_EQ(backgroundTitle(AnnotationProgressiveBlurEdgeMode::clipped), QStringLiteral("Screenshot"));
}

TEST(BackgroundFills, TablesHoldTheNamedFillsInOrder) {
  const auto &plain = AnnotationBackgroundColor::plainPresets();
  ASSERT_EQ(plain.size(), 10);
  EXPECT_EQ(plain.first().id, QStringLiteral("paper-light"));
  EXPECT_EQ(plain.last().id, QStringLiteral("terracotta"));
  const auto &gradients = AnnotationBackgroundGradient::presets();
  ASSERT_EQ(gradients.size(), 11);
  const AnnotationBackgroundGradient &tinta = gradients.first();
  EXPECT_EQ(tinta.id, QStringLiteral("tinta"));
  ASSERT_EQ(tinta.colors.size(), 3);
  EXPECT_EQ(tinta.colors[2].id, QStringLiteral("tinta-2"));
  EXPECT_EQ(tinta.colors[0].title, QStringLiteral("Ink 1"));
  EXPECT_EQ(tinta.startPoint, QPointF(0, 0));
  EXPECT_EQ(tinta.endPoint, QPointF(1, 1));
  // Stops shared with the named colours carry the same components.
  const AnnotationBackgroundColor &verdeEnd = gradients[2].colors[1];
  EXPECT_DOUBLE_EQ(verdeEnd.red, AnnotationBackgroundColor::leafGreen().red);
  EXPECT_DOUBLE_EQ(verdeEnd.green, AnnotationBackgroundColor::leafGreen().green);
  EXPECT_DOUBLE_EQ(gradients[2].colors[0].blue, AnnotationBackgroundColor::readyGreen().blue);
  EXPECT_DOUBLE_EQ(tinta.colors[1].green, AnnotationBackgroundColor::ink().green);
}

TEST(BackgroundFills, DisplayTitlesFollowExactIds) {
  EXPECT_EQ(AnnotationBackgroundColor::paperLight().title, QStringLiteral("Paper"));
  EXPECT_EQ(AnnotationBackgroundColor::paperLight().displayTitle(), QStringLiteral("Light paper"));
  const auto &tinta = AnnotationBackgroundGradient::presets().first();
  EXPECT_EQ(tinta.colors[1].displayTitle(), QStringLiteral("Ink 2"));
  AnnotationBackgroundColor capitalised = AnnotationBackgroundColor::mist();
  capitalised.id = QStringLiteral("Mist");
  capitalised.title = QStringLiteral("Fog");
  EXPECT_EQ(capitalised.displayTitle(), QStringLiteral("Fog"));
  AnnotationBackgroundGradient foreign{QStringLiteral("ceu"), QStringLiteral("Heaven"), {}, {}, {}};
  EXPECT_EQ(foreign.displayTitle(), QStringLiteral("Sky"));
  foreign.id = QStringLiteral("sky-2");
  EXPECT_EQ(foreign.displayTitle(), QStringLiteral("Heaven"));
}

TEST(BackgroundFills, CustomColourIsAlwaysOpaque) {
  const AnnotationBackgroundColor custom = AnnotationBackgroundColor::custom(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f));
  EXPECT_EQ(custom.id, QStringLiteral("custom"));
  EXPECT_EQ(custom.title, QStringLiteral("Custom"));
  EXPECT_NEAR(custom.green, 0.4, 1e-3);
  EXPECT_DOUBLE_EQ(custom.alpha, 1);
  EXPECT_DOUBLE_EQ(AnnotationBackgroundColor::custom(QColor()).red, 0);
}

}  // namespace
