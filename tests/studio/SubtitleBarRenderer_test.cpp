#include "studio/motion/SubtitleBarRenderer.h"

#include "support/TestEnvironment.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage subtitleFrame(const QString &text, const std::optional<KaraokeTimeline::Line> &karaoke,
                     const SubtitleBarStyle &style, QSize size = {1920, 1080}) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(40, 120, 200));
  QPainter painter(&image);
  SubtitleBarRenderer::draw(painter, QSizeF(size), text, karaoke, style);
  painter.end();
  return image;
}

// The text pixels inside the bar, by colour.
struct SubtitleInk {
  int accent = 0;
  int white = 0;
  int dimmed = 0;
};

SubtitleInk inkIn(const QImage &image, const QRectF &rect) {
  SubtitleInk ink;
  for (int y = int(rect.top()); y < int(rect.bottom()); ++y)
    for (int x = int(rect.left()); x < int(rect.right()); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 170 && c.green() < 230 && c.blue() < 60) ++ink.accent;
      else if (c.red() > 230 && c.green() > 230 && c.blue() > 230) ++ink.white;
      else if (c.red() > 120 && c.red() < 180 && std::abs(c.red() - c.blue()) < 20) ++ink.dimmed;
    }
  return ink;
}

TEST(SubtitleBarRenderer, ABarAt1080pUsesTheSharedMetrics) {
  const SubtitleBarStyle style;
  const auto shortBar = SubtitleBarRenderer::layout({1920, 1080}, QStringLiteral("Hello there"), style);
  ASSERT_TRUE(shortBar);
  EXPECT_NEAR(shortBar->fontSize, 34.56, 1e-9);
  EXPECT_EQ(shortBar->lineCount, 1);
  EXPECT_NEAR(shortBar->barRect.center().x(), 960, 1e-9);
  EXPECT_NEAR(shortBar->barRect.center().y(), 0.92 * 1080, 1e-9);
  EXPECT_LT(shortBar->barRect.width(), 600) << "a short caption gives a narrow bar";
  EXPECT_NEAR(shortBar->cornerRadius, 0.6 * 34.56, 1e-9);

  const QString sentence = QStringLiteral("This caption is long enough that it must wrap onto a second line of the bar "
                                          "because no canvas is wide enough for all of these words at once");
  const auto wrapped = SubtitleBarRenderer::layout({1920, 1080}, sentence, style);
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->lineCount, 2);
  EXPECT_LE(wrapped->barRect.width(), 1707.648 + 1.7 * 34.56 + 1e-6);
  EXPECT_GT(wrapped->barRect.width(), 1500);

  EXPECT_FALSE(SubtitleBarRenderer::layout({1920, 1080}, QString(), style));
}

TEST(SubtitleBarRenderer, TooManyLinesShrinkTheFont) {
  QString story;
  for (int i = 0; i < 60; ++i) story += QStringLiteral("words again ");
  const auto bar = SubtitleBarRenderer::layout({1920, 1080}, story, SubtitleBarStyle{});
  ASSERT_TRUE(bar);
  EXPECT_LT(bar->fontSize, 34.56);
  EXPECT_LE(bar->lineCount, 3);
  EXPECT_GE(bar->fontSize, 11);
}

TEST(SubtitleBarRenderer, KaraokeColoursFollowTheSpokenWords) {
  SubtitleBarStyle style;
  style.highlightsSpokenWord = true;
  style.verticalPosition = 0.5;
  const QString cue = QStringLiteral("one two three");
  const KaraokeTimeline::Line line{{"one", "two", "three"}, 1, 2};
  const auto bar = SubtitleBarRenderer::layout({1920, 1080}, cue, style);
  ASSERT_TRUE(bar);
  const QImage image = subtitleFrame(cue, line, style);
  image.save(testsupport::outputDir("studio") + "/subtitle-karaoke.png");
  const double third = bar->barRect.width() / 3;
  const QRectF left(bar->barRect.left(), bar->barRect.top(), third, bar->barRect.height());
  const QRectF middle = left.translated(third, 0);
  const QRectF right = middle.translated(third, 0);
  EXPECT_GT(inkIn(image, left).white, 50) << "spoken";
  EXPECT_EQ(inkIn(image, left).accent, 0);
  EXPECT_GT(inkIn(image, middle).accent, 50) << "being spoken";
  EXPECT_GT(inkIn(image, right).dimmed, 50) << "still to come";
  EXPECT_EQ(inkIn(image, right).white, 0);

  // The background behind the text is black at 0.78 over the frame.
  const QColor corner = image.pixelColor(int(bar->barRect.left() + bar->cornerRadius),
                                         int(bar->barRect.top() + 2));
  EXPECT_NEAR(corner.blue(), 200 * 0.22, 3);

  // Without the highlight setting the same line is plain white text.
  style.highlightsSpokenWord = false;
  const QImage plain = subtitleFrame(cue, line, style);
  EXPECT_EQ(inkIn(plain, bar->barRect).accent, 0);
  EXPECT_GT(inkIn(plain, right).white, 50);
  EXPECT_EQ(plain.pixelColor(10, 10), QColor(40, 120, 200)) << "nothing outside the bar";
}

}  // namespace
