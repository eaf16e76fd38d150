#include "tools/screencapture/ScreenCaptureTool.h"

#include "support/PngChunks.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

// The tool's captures are encoded at the capture road's level, not Qt's slow default.
TEST(ScreenCaptureToolWrite, ACaptureIsWrittenAtTheFastLevelAndReadsBackTheSame) {
  QImage picture(400, 240, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb((x * 3) % 256, y % 256, (x ^ y) % 256));
  const QString path = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("tool-write.png"));
  ASSERT_EQ(ScreenCaptureTool::writeImage(picture, path), QString());
  const QByteArray bytes = testsupport::readFile(path);
  EXPECT_EQ(testsupport::pngDeflateLevelClass(bytes), 1);
  EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), picture);
}
