#include "platform/TextRecognizer.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

bool textRecognitionLibraryMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libtesseract");
}

}  // namespace

// Starting costs nothing for recognition: Tesseract comes in with the first
// recogniser that is set up, and then reads.
TEST(TextRecognizer, TesseractIsLoadedOnlyWhenARecogniserIsSetUp) {
  if (textRecognitionLibraryMapped()) GTEST_SKIP() << "an earlier test in this process loaded it";
  TextRecognizer recognizer;
  EXPECT_TRUE(recognizer.recognizeLines(QImage()).empty());
  EXPECT_FALSE(textRecognitionLibraryMapped());

  ASSERT_TRUE(recognizer.warmUp());
  EXPECT_TRUE(textRecognitionLibraryMapped());
  QImage page(360, 60, QImage::Format_Grayscale8);
  page.fill(255);
  QPainter painter(&page);
  QFont font = painter.font();
  font.setPixelSize(28);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(12, 42, QStringLiteral("The quick brown fox"));
  painter.end();
  const auto lines = recognizer.recognizeLines(page);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.front().text, QStringLiteral("The quick brown fox"));
}
