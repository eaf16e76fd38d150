#include "annotation/render/AnnotationRenderer.h"

#include "AnnotationBuilders.h"
#include "annotation/AnnotationTestImages.h"
#include "platform/ScreenshotImageLoader.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

using namespace annotationtest;

QUrl renderedSource(const char *name, int width = 240, int height = 160) {
  return writeImage(QString::fromLatin1(name), quadrants(width, height));
}

QString renderTarget(const QString &name) { return testsupport::outputDir(QStringLiteral("render")) + QLatin1Char('/') + name; }

AnnotationBackgroundSettings gradientLook() {
  AnnotationBackgroundSettings settings;
  settings.style = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().at(6));
  settings.padding = 0.25;
  return settings;
}

TEST(AnnotationRender, WithoutShapesOrLookTheSourceComesBack) {
  const QUrl source = renderedSource("plain.png");
  const auto image = AnnotationRenderer::render(source, {}, {});
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image->convertToFormat(QImage::Format_RGB32), quadrants(240, 160).convertToFormat(QImage::Format_RGB32));
}

TEST(AnnotationRender, UnreadableSourceIsACorruptFile) {
  const QUrl source = writeFile(QStringLiteral("broken.png"), QByteArray("not an image"));
  const auto image = AnnotationRenderer::render(source, {}, {}, gradientLook());
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(ScreenshotFileError::kindOf(image.error()), ScreenshotFileError::Kind::corruptFile);
}

TEST(AnnotationRender, LookSurroundsTheAnnotatedScreenshot) {
  const QUrl source = renderedSource("framed.png");
  const auto image = AnnotationRenderer::render(source, {rectangle("box", 20, 20, 60, 40, true)}, {}, gradientLook());
  ASSERT_TRUE(image.ok());
  // Padding 0.25 of the 160-pixel side on every side.
  EXPECT_EQ(image->size(), QSize(320, 240));
  // The solid rectangle is drawn in page coordinates inside the screenshot.
  const QColor box = image->pixelColor(40 + 50, 40 + 40);
  const QColor beside = image->pixelColor(40 + 150, 40 + 40);
  EXPECT_NE(box, beside);
  EXPECT_GT(box.blue(), box.red());
}

TEST(AnnotationRender, BlurRedactionSamplesTheBackgroundUnderIt) {
  const QUrl source = renderedSource("redacted.png");
  // A blur straddling the screenshot's left edge: a quarter of it lies off the
  // screenshot, where only the background is (page x < 0 is the padding).
  const QList<Engine::AnnoShape> shapes{
      redaction("hide", -30, 20, 120, 100, Engine::RedactionKind::blur)};
  AnnotationBackgroundSettings look = gradientLook();
  const auto withLook = AnnotationRenderer::render(source, shapes, {}, look);
  const auto plain = AnnotationRenderer::render(source, {}, {}, look);
  ASSERT_TRUE(withLook.ok());
  ASSERT_TRUE(plain.ok());
  // Inside the screenshot, near the left edge, the blur mixes in the gradient.
  const QColor blurred = withLook->pixelColor(40 + 3, 40 + 60);
  const QColor sharp = plain->pixelColor(40 + 3, 40 + 60);
  EXPECT_NE(blurred, sharp);
  EXPECT_GT(blurred.green(), 30) << "the gradient's warm colours bleed into the red quadrant";
}

TEST(AnnotationRender, BleedingBlurSoftensShapesClippedBlurDoesNot) {
  const QUrl source = renderedSource("bleed.png");
  AnnotationBackgroundSettings look = gradientLook();
  look.progressiveBlur.isEnabled = true;
  look.progressiveBlur.strength = 40;
  look.progressiveBlur.focusSize = 0;
  look.progressiveBlur.focusPosition = {0, 0};
  const QList<Engine::AnnoShape> shapes{rectangle("box", 180, 100, 40, 40, true)};
  const auto bleed = AnnotationRenderer::render(source, shapes, {}, look);
  look.progressiveBlur.edgeMode = AnnotationProgressiveBlurEdgeMode::clipped;
  const auto clipped = AnnotationRenderer::render(source, shapes, {}, look);
  ASSERT_TRUE(bleed.ok());
  ASSERT_TRUE(clipped.ok());
  // The box's edge (page x 180) lies far from the focus at the top-left corner.
  const QPoint edge(40 + 177, 40 + 120);
  EXPECT_NE(bleed->pixelColor(edge), clipped->pixelColor(edge));
  EXPECT_EQ(clipped->pixelColor(40 + 200, 40 + 120), clipped->pixelColor(40 + 210, 40 + 130));
}

struct FileTypeCase {
  const char *name;
  const char *fileName;
  AnnotationRenderer::ImageType type;
  const char *format;
};

const FileTypeCase kFileTypeCases[] = {
    {"png", "copy.png", AnnotationRenderer::ImageType::png, "png"},
    {"jpeg", "copy.jpg", AnnotationRenderer::ImageType::jpeg, "jpeg"},
    {"heic", "copy.heic", AnnotationRenderer::ImageType::heic, nullptr},
};

class AnnotationRenderFiles : public testing::TestWithParam<FileTypeCase> {};

TEST_P(AnnotationRenderFiles, WriteTheRequestedType) {
  const FileTypeCase &row = GetParam();
  const QUrl source = renderedSource("typed.png");
  const QString target = renderTarget(QString::fromLatin1(row.fileName));
  ASSERT_EQ(AnnotationRenderer::imageType(target), row.type);
  const UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/render-files.json"));
  const auto written =
      AnnotationRenderer::renderToFile(source, {}, {}, gradientLook(), QUrl::fromLocalFile(target), row.type, defaults);
  ASSERT_TRUE(written.ok()) << written.errorMessage().toStdString();
  if (row.format) {
    EXPECT_EQ(QImageReader(target).format(), QByteArray(row.format));
  }
  EXPECT_EQ(ScreenshotImageLoader::imageSize(QUrl::fromLocalFile(target)), QSize(320, 240));
}

INSTANTIATE_TEST_SUITE_P(Types, AnnotationRenderFiles, testing::ValuesIn(kFileTypeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AnnotationRenderFile, JpegQualityFollowsTheStoredSetting) {
  const QUrl source = renderedSource("quality.png", 400, 300);
  const QString low = renderTarget(QStringLiteral("low.jpg"));
  const QString high = renderTarget(QStringLiteral("high.jpg"));
  UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/render-quality.json"));
  defaults.setDouble(QStringLiteral("compressionQuality"), 0.0);  // read as 0.1
  ASSERT_TRUE(AnnotationRenderer::renderToFile(source, {}, {}, gradientLook(), QUrl::fromLocalFile(low),
                                               AnnotationRenderer::ImageType::jpeg, defaults)
                  .ok());
  defaults.setDouble(QStringLiteral("compressionQuality"), 1.0);
  ASSERT_TRUE(AnnotationRenderer::renderToFile(source, {}, {}, gradientLook(), QUrl::fromLocalFile(high),
                                               AnnotationRenderer::ImageType::jpeg, defaults)
                  .ok());
  EXPECT_LT(QFileInfo(low).size() * 2, QFileInfo(high).size());
}

TEST(AnnotationRenderFile, FailuresLeaveTheOldFileWhole) {
  const UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/render-failures.json"));
  const QString target = renderTarget(QStringLiteral("keep.png"));
  testsupport::writeFile(target, QByteArray("previous contents"));
  const QUrl broken = writeFile(QStringLiteral("unreadable.png"), QByteArray("garbage"));
  const auto failed = AnnotationRenderer::renderToFile(broken, {}, {}, gradientLook(), QUrl::fromLocalFile(target),
                                                       AnnotationRenderer::ImageType::png, defaults);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(testsupport::readFile(target), QByteArray("previous contents"));

  const QUrl source = renderedSource("replace.png");
  ASSERT_TRUE(AnnotationRenderer::renderToFile(source, {}, {}, {}, QUrl::fromLocalFile(target),
                                               AnnotationRenderer::ImageType::png, defaults)
                  .ok());
  EXPECT_EQ(QImage(target).size(), QSize(240, 160));

  const QString nowhere = renderTarget(QStringLiteral("missing-folder/out.png"));
  const auto noFolder = AnnotationRenderer::renderToFile(source, {}, {}, {}, QUrl::fromLocalFile(nowhere),
                                                         AnnotationRenderer::ImageType::png, defaults);
  ASSERT_FALSE(noFolder.ok());
  EXPECT_EQ(ScreenshotFileError::kindOf(noFolder.error()), ScreenshotFileError::Kind::writeUnknown);
  EXPECT_FALSE(QFileInfo::exists(nowhere));
}

TEST(AnnotationRenderFile, TemporaryRenderCarriesTheLook) {
  const QUrl source = renderedSource("temporary.png");
  auto future = AnnotationRenderer::renderToTemporaryFileInBackground(*QThreadPool::globalInstance(), source, {}, {},
                                                                      gradientLook());
  ASSERT_TRUE(testsupport::waitUntil([&] { return future.isFinished(); }));
  const Result<QUrl> result = future.result();
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(QFileInfo(result->toLocalFile()).fileName().startsWith(QStringLiteral("Glimmora_Annotated_")));
  EXPECT_EQ(QImage(result->toLocalFile()).size(), QSize(320, 240));
  QFile::remove(result->toLocalFile());
}

}  // namespace
