#include "platform/ResourceFont.h"
#include "ui/BrandFonts.h"
#include "ui/Font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

struct FontRow {
  const char *name;
  const QFont &(*font)();
  qreal size;
  QFont::Weight weight;
};

namespace {

const FontRow kFontRows[] = {
    {"dsHeadline", &Font::dsHeadline, 13, QFont::DemiBold},
    {"dsBody", &Font::dsBody, 13, QFont::Normal},
    {"dsControl", &Font::dsControl, 12, QFont::DemiBold},
    {"dsCallout", &Font::dsCallout, 12, QFont::Normal},
    {"dsCaption", &Font::dsCaption, 11, QFont::Normal},
    {"inspectorSectionHeader", &Font::inspectorSectionHeader, 13, QFont::Bold},
    {"inspectorLabel", &Font::inspectorLabel, 12, QFont::Normal},
    {"inspectorValue", &Font::inspectorValue, 12, QFont::Medium},
    {"inspectorSegment", &Font::inspectorSegment, 12, QFont::Medium},
};

class TypeScale : public testing::TestWithParam<FontRow> {};

// Pixel size as Qt will draw it on the screen, which is what the kit calls points.
qreal pixelSize(const QFont &font) { return QFontInfo(font).pixelSize(); }

}  // namespace

TEST_P(TypeScale, HasItsSizeInPointsAndItsWeight) {
  const FontRow &row = GetParam();
  const QFont &font = row.font();
  EXPECT_NEAR(pixelSize(font), row.size, 0.6);
  EXPECT_EQ(font.weight(), row.weight);
  EXPECT_EQ(font.family(), QStringLiteral("Inter"));
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Inter"));
  EXPECT_EQ(&row.font(), &font);  // made once
}

INSTANTIATE_TEST_SUITE_P(Font, TypeScale, testing::ValuesIn(kFontRows),
                         [](const auto &info) { return std::string(info.param.name); });

// Nothing registers the faces before a monospaced font is asked for: the
// first one asked for registers them, rather than settling for the system's.
TEST(BrandFonts, TheFirstNumericFontAskedForRegistersTheFaces) {
  const QFont numeric = Font::inspectorNumeric();
  EXPECT_EQ(numeric.family(), QStringLiteral("JetBrains Mono"));
  EXPECT_EQ(QFontInfo(numeric).family(), QStringLiteral("JetBrains Mono"));
  EXPECT_NEAR(pixelSize(numeric), 11, 0.6);
  EXPECT_EQ(numeric.weight(), QFont::Medium);
}

TEST(BrandFonts, RegisteredFacesAreChosenByWeight) {
  BrandFonts::registerFonts(*QThreadPool::globalInstance());
  ASSERT_TRUE(BrandFonts::isLoaded());
  BrandFonts::registerFonts(*QThreadPool::globalInstance());  // a second call changes nothing
  EXPECT_TRUE(BrandFonts::isLoaded());
  const QFont regular = BrandFonts::monospaced(11, QFont::Light);
  const QFont medium = BrandFonts::monospaced(11, QFont::Bold);
  EXPECT_EQ(regular.family(), QStringLiteral("JetBrains Mono"));
  EXPECT_EQ(regular.weight(), QFont::Normal);
  EXPECT_EQ(medium.family(), QStringLiteral("JetBrains Mono"));
  EXPECT_EQ(medium.weight(), QFont::Medium);
  EXPECT_EQ(QFontInfo(medium).family(), QStringLiteral("JetBrains Mono"));
  EXPECT_NEAR(pixelSize(medium), 11, 0.6);
}

// The launch has workers read the font files: the fonts asked for afterwards
// on this thread are drawn in them.
TEST(Fonts, RegisteredOnWorkersTheyResolveOnThisThread) {
  Font::registerInBackground(*QThreadPool::globalInstance());
  BrandFonts::registerFonts(*QThreadPool::globalInstance());
  BrandFonts::registerFonts(*QThreadPool::globalInstance());  // while the first runs: nothing more
  EXPECT_EQ(QFontInfo(Font::system(13, QFont::DemiBold)).family(), QStringLiteral("Inter"));
  ASSERT_TRUE(BrandFonts::isLoaded());
  EXPECT_EQ(QFontInfo(BrandFonts::monospaced(11, QFont::Medium)).family(), QStringLiteral("JetBrains Mono"));
}

// Fonts are registered where they lie in the resources; the glyphs drawn must
// come from those bytes.
TEST(ResourceFont, RegistersACompiledInFontThatDrawsAndRefusesAMissingOne) {
  const int id = ResourceFont::add(QStringLiteral(":/fonts/Comfortaa-Bold.ttf"));
  ASSERT_GE(id, 0);
  ASSERT_FALSE(QFontDatabase::applicationFontFamilies(id).isEmpty());
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(id).constFirst(), QStringLiteral("Comfortaa"));
  QFont font(QStringLiteral("Comfortaa"));
  font.setPixelSize(40);
  font.setBold(true);
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Comfortaa"));
  QImage picture(400, 80, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Glimmora 42"));
  }
  int dark = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 128;
  EXPECT_GT(dark, 500) << "the glyphs were drawn";

  EXPECT_EQ(ResourceFont::add(QStringLiteral(":/fonts/NoSuchFont.ttf")), -1);
}
