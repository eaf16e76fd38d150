#include "ui/AppearanceScope.h"
#include "ui/Palette.h"

#include "platform/Appearance.h"

#include <QWidget>

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

struct PaletteRow {
  const char *name;
  const DynamicColor &(*color)();
  quint32 light;
  double lightAlpha;
  quint32 dark;
  double darkAlpha;
};

namespace {

quint32 rgbOf(const QColor &c) { return c.rgb() & 0xFFFFFF; }

const PaletteRow kPaletteRows[] = {
    {"ink", &Color::ink, 0x12141C, 1, 0xF6F4EF, 1},
    {"inkInverse", &Color::inkInverse, 0xF6F4EF, 1, 0x12141C, 1},
    {"accent", &Palette::accent, 0x12141C, 1, 0x2FD78B, 1},
    {"onAccent", &Palette::onAccent, 0xF6F4EF, 1, 0x12141C, 1},
    {"dot", &Palette::dot, 0x0B8A5E, 1, 0x2FD78B, 1},
    {"highlight", &Palette::highlight, 0x0B8A5E, 1, 0x2FD78B, 1},
    {"record", &Palette::record, 0xE5383B, 1, 0xFF5252, 1},
    {"danger", &Palette::danger, 0xB3261E, 1, 0xFF8A80, 1},
    {"secondaryLabel", &Palette::secondaryLabel, 0x4A4D5A, 1, 0xA8ACBA, 1},
    {"tertiaryLabel", &Palette::tertiaryLabel, 0x5E6270, 1, 0x9397A6, 1},
    {"disabledLabel", &Palette::disabledLabel, 0x12141C, 0.32, 0xF6F4EF, 0.32},
    {"fill", &Palette::fill, 0x12141C, 0.05, 0xF6F4EF, 0.07},
    {"hoverFill", &Palette::hoverFill, 0x12141C, 0.07, 0xF6F4EF, 0.09},
    {"pressedFill", &Palette::pressedFill, 0x12141C, 0.12, 0xF6F4EF, 0.14},
    {"selectedRow", &Palette::selectedRow, 0x12141C, 1.0, 0xF6F4EF, 0.16},
    {"onSelectedRow", &Palette::onSelectedRow, 0xF6F4EF, 1, 0xF6F4EF, 1},
    {"hairline", &Palette::hairline, 0x12141C, 0.10, 0xF6F4EF, 0.10},
    {"strongHairline", &Palette::strongHairline, 0x12141C, 0.18, 0xF6F4EF, 0.18},
    {"page", &Palette::page, 0xF6F4EF, 1, 0x12141C, 1},
    {"panel", &Palette::panel, 0xFBFAF6, 1, 0x1C1F2B, 1},
    {"band", &Palette::band, 0xFBFAF6, 1, 0x0E1016, 1},
    {"libraryGround", &Palette::libraryGround, 0xFBFAF6, 1, 0x12141C, 1},
    {"inspectorGround", &Palette::inspectorGround, 0xF2F0EA, 1, 0x1C1F2B, 1},
    {"libraryControl", &Palette::libraryControl, 0xFFFFFF, 0.72, 0x383C4E, 0.62},
    {"libraryControlEdge", &Palette::libraryControlEdge, 0x12141C, 0.16, 0x000000, 0.60},
    {"badge", &Palette::badge, 0x12141C, 0.74, 0x12141C, 0.74},
    {"onBadge", &Palette::onBadge, 0xF6F4EF, 1, 0xF6F4EF, 1},
    {"editorGround", &Palette::editorGround, 0xE8E6E1, 1, 0x17191F, 1},
    {"editorDots", &Palette::editorDots, 0x12141C, 0.16, 0xF6F4EF, 0.10},
    {"editorPanel", &Palette::editorPanel, 0xF4F2EC, 1, 0x1C1F2B, 1},
    {"editorDock", &Palette::editorDock, 0xF1EFEA, 1, 0x15171D, 1},
};

class PaletteValues : public testing::TestWithParam<PaletteRow> {};

}  // namespace

TEST_P(PaletteValues, ResolveToTheirLightAndDarkValues) {
  const PaletteRow &row = GetParam();
  const QColor light = row.color().resolve(false);
  const QColor dark = row.color().resolve(true);
  EXPECT_EQ(rgbOf(light), row.light);
  EXPECT_NEAR(light.alphaF(), row.lightAlpha, 0.002);
  EXPECT_EQ(rgbOf(dark), row.dark);
  EXPECT_NEAR(dark.alphaF(), row.darkAlpha, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Palette, PaletteValues, testing::ValuesIn(kPaletteRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Palette, SharedColoursAreTheVerySameObjects) {
  EXPECT_EQ(&Palette::label(), &Color::ink());
  EXPECT_EQ(&Palette::success(), &Palette::dot());
  EXPECT_NE(&Palette::highlight(), &Palette::dot());
  EXPECT_EQ(Palette::highlight(), Palette::dot());
  // Made once: every call hands out the same colour.
  EXPECT_EQ(&Palette::accent(), &Palette::accent());
}

TEST(Palette, DynamicColourTakesTheBytesOfItsHexValues) {
  const DynamicColor color = Color::dynamic(0xFF102030, 0x00A0B0C0, 0.25, 0.5);  // top byte ignored
  EXPECT_EQ(rgbOf(color.resolve(false)), 0x102030u);
  EXPECT_EQ(rgbOf(color.resolve(true)), 0xA0B0C0u);
  EXPECT_NEAR(color.withOpacity(0.5).resolve(true).alphaF(), 0.25, 0.002);
}

TEST(AppearanceScope, ForcedDarkWindowDrawsDarkInsideALightApplication) {
  Appearance::shared().forceDark(false);
  QWidget window;
  auto *child = new QWidget(&window);
  auto *grandChild = new QWidget(child);
  EXPECT_EQ(rgbOf(Palette::label().resolve(grandChild)), 0x12141Cu);

  AppearanceScope::setForcedDark(&window, true);
  EXPECT_TRUE(AppearanceScope::isDark(grandChild));
  EXPECT_EQ(rgbOf(Palette::label().resolve(grandChild)), 0xF6F4EFu);

  // The nearest forced scope wins.
  AppearanceScope::setForcedDark(child, false);
  EXPECT_FALSE(AppearanceScope::isDark(grandChild));
  EXPECT_TRUE(AppearanceScope::isDark(&window));

  AppearanceScope::setForcedDark(child, std::nullopt);
  AppearanceScope::setForcedDark(&window, std::nullopt);
  Appearance::shared().forceDark(true);
  EXPECT_TRUE(AppearanceScope::isDark(grandChild));
  Appearance::shared().forceDark(std::nullopt);
}
