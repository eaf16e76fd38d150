#include "EngineTestSupport.h"

#include "Engine/AnnoShape.h"
#include "Engine/EngineFonts.h"
#include "Engine/TextMeasure.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

namespace {
TextProps text(const QString &content, double fontSize = 48) {
  TextProps props;
  props.text = content;
  props.fontSize = fontSize;
  return props;
}
}  // namespace

TEST(TextMeasure, FamiliesComeFromTheBundledFonts) {
  for (AnnoFontFamily family : enumCases<AnnoFontFamily>()) {
    TextProps props = text(QStringLiteral("Hello"));
    props.fontFamily = family;
    const QFontInfo info(TextMeasure::font(props));
    EXPECT_EQ(info.family(), EngineFonts::familyName(family)) << enumName(family).toStdString();
  }
  EXPECT_TRUE(EngineFonts::isLoaded());
  TextProps compact = text(QStringLiteral("Measured words")), pro = compact;
  compact.fontFamily = AnnoFontFamily::compact;
  EXPECT_LT(TextMeasure::measure(compact).width(), TextMeasure::measure(pro).width());
}

TEST(TextMeasure, EmptyTextsAreOneLineHigh) {
  const QSizeF empty = TextMeasure::measure(text({}));
  EXPECT_EQ(empty, QSizeF(16, 64.8));
  EXPECT_TRUE(TextMeasure::glyphPath(text({})).isEmpty());
  TextProps fixed = text({});
  fixed.autoSize = false;
  fixed.w = 12.9;
  EXPECT_EQ(TextMeasure::measure(fixed).width(), 16);
  fixed.w = 200.7;
  EXPECT_EQ(TextMeasure::measure(fixed).width(), 200);
  EXPECT_NEAR(TextMeasure::measure(text({}, 0)).height(), 1.35, 1e-12);
  EXPECT_EQ(TextMeasure::font(text({}, 0.2)).pointSizeF(), 1);
}

TEST(TextMeasure, AutoSizeWidthIgnoresAlignmentAndNeverWraps) {
  TextProps start = text(QStringLiteral("A fairly long line of text"));
  TextProps middle = start, end = start;
  middle.align = TextAlign::middle;
  end.align = TextAlign::end;
  const QSizeF size = TextMeasure::measure(start);
  EXPECT_EQ(TextMeasure::measure(middle), size);
  EXPECT_EQ(TextMeasure::measure(end), size);
  EXPECT_EQ(size.width(), std::ceil(size.width()));
  EXPECT_NEAR(size.height(), std::ceil(48 * 1.35), 1e-9);
  EXPECT_GT(size.width(), 400);

  TextProps twoLines = text(QStringLiteral("one\ntwo"));
  EXPECT_NEAR(TextMeasure::measure(twoLines).height(), std::ceil(2 * 64.8), 1e-9);

  TextProps wrapped = start;
  wrapped.autoSize = false;
  wrapped.w = 200;
  const QSizeF wrappedSize = TextMeasure::measure(wrapped);
  EXPECT_EQ(wrappedSize.width(), 200);
  EXPECT_GE(wrappedSize.height(), 3 * 64.8);
}

TEST(TextMeasure, GlyphsLieInsideTheBoxAndFollowTheAlignment) {
  TextProps props = text(QStringLiteral("Hi"));
  props.autoSize = false;
  props.w = 300;
  const QSizeF box = TextMeasure::measure(props);
  const QRectF left = TextMeasure::glyphPath(props).boundingRect();
  EXPECT_GE(left.left(), -1);
  EXPECT_LE(left.right(), 300);
  EXPECT_GE(left.top(), 0);
  EXPECT_LE(left.bottom(), box.height());
  props.align = TextAlign::end;
  const QRectF right = TextMeasure::glyphPath(props).boundingRect();
  EXPECT_NEAR(right.right(), 300, 6);
  EXPECT_GT(right.left(), 200);
}

TEST(TextMeasure, UnderlinesAddOneBarPerLine) {
  TextProps plain = text(QStringLiteral("under\nlined"));
  TextProps underlined = plain;
  underlined.isUnderline = true;
  const QRectF plainBox = TextMeasure::glyphPath(plain).boundingRect();
  const QPainterPath withBars = TextMeasure::glyphPath(underlined);
  EXPECT_GT(withBars.elementCount(), TextMeasure::glyphPath(plain).elementCount());
  // The second line's bar lies below the baseline of its line.
  EXPECT_GT(withBars.boundingRect().bottom(), plainBox.bottom() - 10);
  EXPECT_LE(withBars.boundingRect().bottom(), TextMeasure::measure(underlined).height());
}
