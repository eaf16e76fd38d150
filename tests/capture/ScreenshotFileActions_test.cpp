#include "capture/ScreenshotFileActions.h"

#include "platform/ScreenshotImageLoader.h"
#include "platform/UserDefaults.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;



// Noise compresses badly, so the quality setting shows in the file size.
QImage noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, random.generate() | 0xff000000u);
  return image;
}

class FileActionsTest : public testing::Test {
protected:
  QTemporaryDir sandbox{testsupport::sandboxHome() + QStringLiteral("/actions-XXXXXX")};
  UserDefaults defaults{sandbox.path() + QStringLiteral("/defaults.json")};

  void SetUp() override {
    defaults.setString(QStringLiteral("exportDirectoryPath"), exportFolder());
    defaults.remove(QStringLiteral("exportFormat"));
    defaults.remove(QStringLiteral("compressionQuality"));
    defaults.remove(QStringLiteral("autoCompressScreenshots"));
  }
  void TearDown() override {
    for (const char *key : {"exportDirectoryPath", "exportFormat", "compressionQuality"}) defaults.remove(QLatin1String(key));
  }

  QString exportFolder() const { return sandbox.path() + QStringLiteral("/Exports/Nested"); }
  QString path(const QString &name) const { return sandbox.path() + QLatin1Char('/') + name; }
  QUrl image(const QString &name, const char *format, const QImage &pixels = noise(40, 30)) const {
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    pixels.save(path(name), format, 90);
    return QUrl::fromLocalFile(path(name));
  }
  QStringList hiddenLeftovers(const QString &folder) const {
    return QDir(folder).entryList({QStringLiteral(".Glimmora-*")}, QDir::Files | QDir::Hidden);
  }
};

}  // namespace

TEST_F(FileActionsTest, SavingIntoTheExportFolderPicksTheFirstFreeName) {
  const QUrl source = image(QStringLiteral("shot.png"), "PNG");
  writeFile(exportFolder() + QStringLiteral("/shot.png"), "taken");
  writeFile(exportFolder() + QStringLiteral("/shot 1.png"), "taken");
  const auto saved = ScreenshotFileActions::saveToDefaultLocation(source, defaults);
  ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
  EXPECT_EQ(saved.value(), QUrl::fromLocalFile(exportFolder() + QStringLiteral("/shot 2.png")));
  EXPECT_EQ(readFile(saved.value().toLocalFile()), readFile(source.toLocalFile()));
  EXPECT_EQ(readFile(exportFolder() + QStringLiteral("/shot.png")), QByteArray("taken"));

  defaults.setString(QStringLiteral("exportFormat"), QStringLiteral("jpeg"));
  writeFile(exportFolder() + QStringLiteral("/shot.jpg"), "taken");
  const auto jpeg = ScreenshotFileActions::saveToDefaultLocation(source, defaults);
  ASSERT_TRUE(jpeg.ok());
  EXPECT_EQ(jpeg.value(), QUrl::fromLocalFile(exportFolder() + QStringLiteral("/shot 1.jpg")));
  EXPECT_EQ(ScreenshotFileActions::actualImageContentType(jpeg.value()), ScreenshotFileActions::kJpegType);
}

TEST_F(FileActionsTest, AFailedSaveLeavesNoReservedName) {
  writeFile(path(QStringLiteral("broken.png")), "not an image");
  defaults.setString(QStringLiteral("exportFormat"), QStringLiteral("jpeg"));
  const auto saved =
      ScreenshotFileActions::saveToDefaultLocation(QUrl::fromLocalFile(path(QStringLiteral("broken.png"))), defaults);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().kind<ScreenshotFileError::Kind>(), ScreenshotFileError::Kind::corruptFile);
  EXPECT_TRUE(QDir(exportFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(FileActionsTest, UniqueNameFallsBackToAUuidWhenAllNumbersAreTaken) {
  const QString folder = path(QStringLiteral("crowded"));
  QDir().mkpath(folder);
  writeFile(folder + QStringLiteral("/a.png"), "x");
  for (int n = 1; n <= 10000; ++n) QFile(folder + QStringLiteral("/a %1.png").arg(n)).open(QIODevice::WriteOnly);
  const QString name = ScreenshotFileActions::uniqueDestinationURL(QStringLiteral("a.png"), folder).fileName();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^a [0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$"))
                  .match(name)
                  .hasMatch())
      << name.toStdString();
  EXPECT_EQ(ScreenshotFileActions::uniqueDestinationURL(QStringLiteral("fresh.png"), folder).fileName(), QStringLiteral("fresh.png"));
}

TEST_F(FileActionsTest, PngToPngIsACopyAndOtherSourcesAreReencoded) {
  const QUrl png = image(QStringLiteral("p.png"), "PNG");
  const QUrl jpeg = image(QStringLiteral("j.jpg"), "JPEG");
  const QUrl copy = QUrl::fromLocalFile(path(QStringLiteral("out/copy.png")));
  QDir().mkpath(path(QStringLiteral("out")));
  ASSERT_TRUE(ScreenshotFileActions::save(png, copy, defaults).ok());
  EXPECT_EQ(readFile(copy.toLocalFile()), readFile(png.toLocalFile()));

  const QUrl converted = QUrl::fromLocalFile(path(QStringLiteral("out/converted.png")));
  ASSERT_TRUE(ScreenshotFileActions::save(jpeg, converted, defaults).ok());
  EXPECT_EQ(ScreenshotFileActions::actualImageContentType(converted), ScreenshotFileActions::kPngType);
  EXPECT_EQ(ScreenshotImageLoader::imageSize(converted), QSize(40, 30));

  defaults.setString(QStringLiteral("exportFormat"), QStringLiteral("heic"));
  const QUrl heic = QUrl::fromLocalFile(path(QStringLiteral("out/h.heic")));
  ASSERT_TRUE(ScreenshotFileActions::save(png, heic, defaults).ok());
  EXPECT_EQ(ScreenshotFileActions::actualImageContentType(heic), ScreenshotFileActions::kHeicType);
  EXPECT_EQ(ScreenshotImageLoader::imageSize(heic), QSize(40, 30));
}

struct QualityCase {
  const char *name;
  double stored;
  double same;  // the setting it must behave like
};

class LossyQuality : public FileActionsTest, public testing::WithParamInterface<QualityCase> {};

TEST_P(LossyQuality, IsClampedToTheSettingRange) {
  const QUrl source = image(QStringLiteral("q.png"), "PNG", noise(64, 64));
  const auto encodeWith = [&](double quality) {
    defaults.setDouble(QStringLiteral("compressionQuality"), quality);
    const QUrl out = QUrl::fromLocalFile(path(QStringLiteral("q-%1.jpg").arg(quality)));
    EXPECT_TRUE(ScreenshotFileActions::exportImage(source, out, ScreenshotFileActions::kJpegType, defaults).ok());
    return readFile(out.toLocalFile());
  };
  EXPECT_EQ(encodeWith(GetParam().stored), encodeWith(GetParam().same));
}

INSTANTIATE_TEST_SUITE_P(Settings, LossyQuality,
                         testing::Values(QualityCase{"zero_is_lowest", 0.0, 0.1}, QualityCase{"above_one_is_best", 5.0, 1.0},
                                         QualityCase{"negative_is_lowest", -3.0, 0.1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FileActionsTest, QualityShowsInTheJpegSize) {
  const QUrl source = image(QStringLiteral("size.png"), "PNG", noise(64, 64));
  const QUrl low = QUrl::fromLocalFile(path(QStringLiteral("low.jpg")));
  const QUrl high = QUrl::fromLocalFile(path(QStringLiteral("high.jpg")));
  defaults.setDouble(QStringLiteral("compressionQuality"), 0.1);
  ASSERT_TRUE(ScreenshotFileActions::exportImage(source, low, ScreenshotFileActions::kJpegType, defaults).ok());
  defaults.remove(QStringLiteral("compressionQuality"));  // 0.8
  ASSERT_TRUE(ScreenshotFileActions::exportImage(source, high, ScreenshotFileActions::kJpegType, defaults).ok());
  EXPECT_LT(QFileInfo(low.toLocalFile()).size(), QFileInfo(high.toLocalFile()).size());
}

// An export whose new content cannot be made leaves the old file as it was.
TEST_F(FileActionsTest, AFailedExportNeverLosesTheOldFile) {
  writeFile(path(QStringLiteral("corrupt.png")), "not an image");
  const QUrl corrupt = QUrl::fromLocalFile(path(QStringLiteral("corrupt.png")));
  const QString previous = path(QStringLiteral("saved/previous.jpg"));
  writeFile(previous, "the earlier export");
  const QUrl destination = QUrl::fromLocalFile(previous);

  defaults.setString(QStringLiteral("exportFormat"), QStringLiteral("jpeg"));
  const auto saved = ScreenshotFileActions::save(corrupt, destination, defaults);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().kind<ScreenshotFileError::Kind>(), ScreenshotFileError::Kind::corruptFile);
  EXPECT_EQ(readFile(previous), QByteArray("the earlier export"));

  EXPECT_FALSE(
      ScreenshotFileActions::exportImage(corrupt, destination, ScreenshotFileActions::kPngType, defaults).ok());
  EXPECT_FALSE(ScreenshotFileActions::replaceExistingExport(corrupt, destination, defaults).ok());
  EXPECT_EQ(readFile(previous), QByteArray("the earlier export"));
  EXPECT_TRUE(hiddenLeftovers(path(QStringLiteral("saved"))).isEmpty());
  EXPECT_EQ(QDir(path(QStringLiteral("saved"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("previous.jpg")});
}

// Every way of writing a saved copy, on a disk that fills up under it: the
// earlier copy stays whole, nothing is left beside it, and the caller hears of it.
struct FullDiskExportCase {
  const char *name;
  std::function<Result<void>(const QUrl &source, const QUrl &destination, const UserDefaults &defaults)> write;
};

const FullDiskExportCase kFullDiskExportCases[] = {
    {"save_copies_a_png",
     [](const QUrl &s, const QUrl &d, const UserDefaults &u) { return ScreenshotFileActions::save(s, d, u); }},
    {"export_encodes_a_jpeg",
     [](const QUrl &s, const QUrl &d, const UserDefaults &u) {
       return ScreenshotFileActions::exportImage(s, d, ScreenshotFileActions::kJpegType, u);
     }},
    {"rewrite_of_a_saved_copy", [](const QUrl &s, const QUrl &d, const UserDefaults &u) {
       return ScreenshotFileActions::replaceExistingExport(s, d, u);
     }},
};

class FileActionsFullDisk : public FileActionsTest, public testing::WithParamInterface<FullDiskExportCase> {};

TEST_P(FileActionsFullDisk, KeepsTheEarlierCopyWhole) {
  // Small enough to sit in a write buffer until the end, where a full disk is easiest to miss.
  const QUrl source = image(QStringLiteral("small.png"), "PNG");
  ASSERT_LT(QFileInfo(source.toLocalFile()).size(), 16 * 1024);
  testsupport::FullDisk disk(path(QStringLiteral("full")));
  const QString previous = disk.folder() + QStringLiteral("/saved.png");
  writeFile(previous, "the earlier export");
  disk.fill();
  const Result<void> written = GetParam().write(source, QUrl::fromLocalFile(previous), defaults);
  disk.release();
  ASSERT_FALSE(written.ok());
  EXPECT_FALSE(written.errorMessage().isEmpty());
  EXPECT_EQ(readFile(previous), QByteArray("the earlier export"));
  EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("saved.png")});
}

INSTANTIATE_TEST_SUITE_P(Writes, FileActionsFullDisk, testing::ValuesIn(kFullDiskExportCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct RewriteCase {
  const char *name;
  const char *destination;
  const char *sourceFormat;
  std::optional<QString> writtenType;  // nothing: refused
};

class RewriteExport : public FileActionsTest, public testing::WithParamInterface<RewriteCase> {};

TEST_P(RewriteExport, WritesTheTypeTheNameAsksFor) {
  const QUrl source = image(QStringLiteral("edited.") + QLatin1String(GetParam().sourceFormat), GetParam().sourceFormat);
  const QString target = path(QStringLiteral("saved/")) + QLatin1String(GetParam().destination);
  writeFile(target, "earlier copy");
  const auto result = ScreenshotFileActions::replaceExistingExport(source, QUrl::fromLocalFile(target), defaults);
  if (!GetParam().writtenType) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind<ScreenshotFileError::Kind>(), ScreenshotFileError::Kind::writeUnknown);
    EXPECT_EQ(readFile(target), QByteArray("earlier copy"));
  } else {
    ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
    EXPECT_EQ(ScreenshotFileActions::actualImageContentType(QUrl::fromLocalFile(target)), GetParam().writtenType);
  }
  EXPECT_TRUE(hiddenLeftovers(path(QStringLiteral("saved"))).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, RewriteExport,
                         testing::Values(RewriteCase{"jpeg_name", "x.jpeg", "PNG", ScreenshotFileActions::kJpegType},
                                         RewriteCase{"jpg_name", "x.jpg", "PNG", ScreenshotFileActions::kJpegType},
                                         RewriteCase{"png_from_jpeg", "x.png", "JPEG", ScreenshotFileActions::kPngType},
                                         RewriteCase{"heic_name", "x.heic", "PNG", ScreenshotFileActions::kHeicType},
                                         RewriteCase{"tiff_refused", "x.tiff", "PNG", std::nullopt},
                                         RewriteCase{"no_extension_refused", "x", "PNG", std::nullopt}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FileActionsTest, RewritingAPngFromAPngCopiesTheBytesAndRecreatesADeletedCopy) {
  const QUrl source = image(QStringLiteral("edited.png"), "PNG");
  const QString target = path(QStringLiteral("saved/x.png"));
  writeFile(target, "earlier copy");
  ASSERT_TRUE(ScreenshotFileActions::replaceExistingExport(source, QUrl::fromLocalFile(target), defaults).ok());
  EXPECT_EQ(readFile(target), readFile(source.toLocalFile()));

  QFile::remove(target);
  ASSERT_TRUE(ScreenshotFileActions::replaceExistingExport(source, QUrl::fromLocalFile(target), defaults).ok());
  EXPECT_EQ(readFile(target), readFile(source.toLocalFile()));
}

struct TypeCase {
  const char *name;
  const char *fileName;
  std::optional<QString> type;
};

class ExportType : public testing::TestWithParam<TypeCase> {};

TEST_P(ExportType, ComesFromTheNameAlone) {
  EXPECT_EQ(ScreenshotFileActions::exportContentType(QUrl::fromLocalFile(QStringLiteral("/nowhere/") +
                                                                          QLatin1String(GetParam().fileName))),
            GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Names, ExportType,
                         testing::Values(TypeCase{"png", "a.png", ScreenshotFileActions::kPngType},
                                         TypeCase{"upper_case_png", "a.PNG", ScreenshotFileActions::kPngType},
                                         TypeCase{"jpg", "a.jpg", ScreenshotFileActions::kJpegType},
                                         TypeCase{"jpeg", "a.jpeg", ScreenshotFileActions::kJpegType},
                                         TypeCase{"heic", "a.heic", ScreenshotFileActions::kHeicType},
                                         TypeCase{"heif", "a.heif", ScreenshotFileActions::kHeicType},
                                         TypeCase{"tiff", "a.tiff", std::nullopt}, TypeCase{"gif", "a.gif", std::nullopt},
                                         TypeCase{"none", "a", std::nullopt}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FileActionsTest, ActualTypeComesFromTheContents) {
  EXPECT_EQ(ScreenshotFileActions::actualImageContentType(image(QStringLiteral("png-named.jpg"), "PNG")),
            ScreenshotFileActions::kPngType);
  EXPECT_EQ(ScreenshotFileActions::actualImageContentType(image(QStringLiteral("plain.bmp"), "BMP")), QStringLiteral("image/bmp"));
  writeFile(path(QStringLiteral("text.png")), "plain text");
  EXPECT_FALSE(ScreenshotFileActions::actualImageContentType(QUrl::fromLocalFile(path(QStringLiteral("text.png")))).has_value());
  EXPECT_FALSE(ScreenshotFileActions::actualImageContentType(QUrl::fromLocalFile(path(QStringLiteral("missing.png")))).has_value());
}

struct ClipboardCase {
  const char *name;
  const char *fileName;
  const char *writeAs;  // format of the file's bytes
  const char *dataType;
};

class ClipboardCopy : public FileActionsTest, public testing::WithParamInterface<ClipboardCase> {};

TEST_P(ClipboardCopy, DeclaresTheBytesByExtensionWithTheUrlAndTheImage) {
  QUrl source;
  if (QLatin1String(GetParam().writeAs) == QLatin1String("HEIC")) {
    defaults.setString(QStringLiteral("exportFormat"), QStringLiteral("heic"));
    source = QUrl::fromLocalFile(path(QLatin1String(GetParam().fileName)));
    ASSERT_TRUE(ScreenshotFileActions::save(image(QStringLiteral("for-heic.png"), "PNG"), source, defaults).ok());
  } else {
    source = image(QLatin1String(GetParam().fileName), GetParam().writeAs);
  }
  ASSERT_TRUE(ScreenshotFileActions::copyImageToClipboard(source).ok());
  const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->urls(), QList<QUrl>{source});
  EXPECT_TRUE(mime->hasFormat(QStringLiteral("text/uri-list")));
  EXPECT_EQ(mime->data(QLatin1String(GetParam().dataType)), readFile(source.toLocalFile()));
  ASSERT_TRUE(mime->hasImage());
  EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), QSize(40, 30));
}

INSTANTIATE_TEST_SUITE_P(Files, ClipboardCopy,
                         testing::Values(ClipboardCase{"heic", "a.heic", "HEIC", "image/heic"},
                                         ClipboardCase{"jpg", "a.jpg", "JPEG", "image/jpeg"},
                                         ClipboardCase{"png", "a.png", "PNG", "image/png"},
                                         ClipboardCase{"no_extension", "a", "PNG", "image/png"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FileActionsTest, CopyingAnUnreadableFileLeavesTheClipboardAlone) {
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  const auto result = ScreenshotFileActions::copyImageToClipboard(QUrl::fromLocalFile(path(QStringLiteral("missing.png"))));
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}
