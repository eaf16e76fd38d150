// The library's thumbnails and analysis over recordings as our recorder writes
// them, whole, at the odd sizes an area or a display gives, and damaged the
// ways a full disk, a crash or a stray copy leaves them.
#include "library/CaptureLibraryAnalyzer.h"
#include "library/CaptureLibraryThumbnails.h"
#include "library/LibraryPrinters.h"
#include "library/LibraryRecordings.h"
#include "library/widgets/CaptureLibraryPictures.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using librarytest::MovieDamage;


// The application's pictures, counting the movie frames asked for.
class CountedMovieFrames final : public LibraryPictures {
public:
  explicit CountedMovieFrames(const LibraryPictures &pictures) : m_pictures(pictures) {}

  [[nodiscard]] QImage loadImage(const QString &path, int maxPixelSize) const override {
    return m_pictures.loadImage(path, maxPixelSize);
  }
  [[nodiscard]] QImage movieFrame(const QString &path, double seconds, int maxPixelSize) const override {
    ++frames;
    return m_pictures.movieFrame(path, seconds, maxPixelSize);
  }
  [[nodiscard]] std::vector<CaptureTextLine> recognizeLines(const QImage &image, const std::vector<QRect> &regions,
                                                            const std::function<bool()> &cancelled) const override {
    return m_pictures.recognizeLines(image, regions, cancelled);
  }
  [[nodiscard]] Result<ScreenshotFileActions::ClipboardImage> readForClipboard(const QUrl &image) const override {
    return m_pictures.readForClipboard(image);
  }

  mutable std::atomic<int> frames = 0;

private:
  const LibraryPictures &m_pictures;
};

// A recording's library item, as the scan makes one from its folder.
CaptureLibraryItem recordingItem(const QString &folder, double seconds) {
  CaptureLibraryItem item;
  item.id = QStringLiteral("recording:") + folder;
  item.name = QFileInfo(folder).completeBaseName();
  item.fileURL = QUrl::fromLocalFile(folder + QStringLiteral("/screen.mov"));
  item.session = RecordingSession{QUrl::fromLocalFile(folder)};
  item.duration = seconds;
  item.isVideo = true;
  item.thumbnailKey = item.fileURL.toLocalFile() + QStringLiteral(":1.0");
  return item;
}

QString recordingFolder(const std::string &name) {
  return testsupport::sandboxHome() + QStringLiteral("/Recordings/") + QString::fromStdString(name) +
         QStringLiteral(".glimmora-rec");
}

// The picture shows the recorded window: light in the middle, the dark desktop at the edge.
void expectRecordedScreen(const QImage &picture, QSize recorded) {
  ASSERT_FALSE(picture.isNull());
  EXPECT_LE(std::max(picture.width(), picture.height()), CaptureLibraryThumbnails::kMaximumPixelSize);
  EXPECT_NEAR(double(picture.width()) / picture.height(), double(recorded.width()) / recorded.height(), 0.02);
  EXPECT_GT(qGray(picture.pixel(picture.width() / 2, picture.height() / 2)), 200);
  EXPECT_LT(qGray(picture.pixel(2, picture.height() - 3)), 110);
}

struct DamageCase {
  const char *name;
  MovieDamage damage;
  // A movie cut in half plays up to its cut: the library shows and reads that.
  bool playsUpToTheDamage;
};

const DamageCase kDamageCases[] = {
    {"CutInHalf", MovieDamage::cutInHalf, true},
    {"CutInItsHeader", MovieDamage::cutInHeader, false},
    {"ZeroBytes", MovieDamage::empty, false},
    {"GarbageBytes", MovieDamage::garbage, false},
};

void PrintTo(const DamageCase &damage, std::ostream *out) { *out << damage.name; }

class DamagedRecording : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedRecording, GivesAPlaceholderOnceAndNoAnalysis) {
  const QString folder = recordingFolder(GetParam().name);
  const QSize size(1280, 720);
  ASSERT_TRUE(librarytest::writeRecording(folder + QStringLiteral("/screen.mov"), size, 6));
  ASSERT_TRUE(librarytest::damageMovie(folder + QStringLiteral("/screen.mov"), GetParam().damage));
  const CaptureLibraryItem item = recordingItem(folder, 6);
  // What the application reads a recording's pictures with.
  const CaptureLibraryPictures pictures;

  CountedMovieFrames counted{pictures};
  CaptureLibraryThumbnails thumbnails{counted};
  std::atomic<int> &decodes = counted.frames;
  QObject context;
  std::optional<QImage> shown;
  thumbnails.request(item, &context, [&](const QImage &image) { shown = image; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return shown.has_value(); }, 20000));
  const auto analysis = CaptureLibraryAnalyzer::read(pictures, item, std::nullopt);
  if (GetParam().playsUpToTheDamage) {
    expectRecordedScreen(*shown, size);
    ASSERT_TRUE(analysis);
    EXPECT_TRUE(analysis->analysis.hasFeaturePrint);
    return;
  }
  EXPECT_TRUE(shown->isNull());
  EXPECT_TRUE(thumbnails.isUnreadable(item.thumbnailKey));
  EXPECT_FALSE(analysis);
  // Asked again (every repaint of its tile asks): answered at once, not decoded again.
  shown.reset();
  thumbnails.request(item, &context, [&](const QImage &image) { shown = image; });
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(shown->isNull());
  EXPECT_EQ(decodes, 1);
}

INSTANTIATE_TEST_SUITE_P(Movies, DamagedRecording, testing::ValuesIn(kDamageCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The final video exported into the folder, cut in half by a full disk: its
// index promises pictures that are not there.
TEST(FinalVideoCutInHalf, IsShownAndReadAsFarAsItPlays) {
  const QString folder = recordingFolder("FinalCutInHalf");
  const QString final = folder + QStringLiteral("/FinalCutInHalf.mp4");
  const QSize size(1280, 720);
  const auto written = librarytest::writeFinalVideo(final, size, 6);
  ASSERT_TRUE(written) << written.errorMessage().toStdString();
  ASSERT_TRUE(librarytest::damageMovie(final, MovieDamage::cutInHalf));
  CaptureLibraryItem item = recordingItem(folder, 6);
  item.fileURL = QUrl::fromLocalFile(final);
  // What the application reads a recording's pictures with.
  const CaptureLibraryPictures pictures;
  expectRecordedScreen(CaptureLibraryThumbnails::decode(pictures, item), size);
  const auto analysis = CaptureLibraryAnalyzer::read(pictures, item, std::nullopt);
  ASSERT_TRUE(analysis);
  EXPECT_TRUE(analysis->analysis.hasFeaturePrint);
}

// Stopped before its first frame: a movie with sound and an empty video track.
TEST(RecordingWithoutFootage, GivesNoPictureAndNoAnalysis) {
  const QString folder = recordingFolder("WithoutFootage");
  ASSERT_TRUE(librarytest::writeRecording(folder + QStringLiteral("/screen.mov"), QSize(1280, 720), 2, false));
  const CaptureLibraryItem item = recordingItem(folder, 2);
  // What the application reads a recording's pictures with.
  const CaptureLibraryPictures pictures;
  EXPECT_TRUE(CaptureLibraryThumbnails::decode(pictures, item).isNull());
  EXPECT_FALSE(CaptureLibraryAnalyzer::read(pictures, item, std::nullopt));
}

struct SizeCase {
  const char *name;
  QSize size;
};

// An area dragged to any size, and a display of 1021 × 767 recorded at even 1020 × 766.
const SizeCase kSizeCases[] = {
    {"Aligned1280x720", {1280, 720}},
    {"Area1020x480", {1020, 480}},
    {"Display1020x766", {1020, 766}},
};

void PrintTo(const SizeCase &size, std::ostream *out) { *out << size.name; }

class RecordingOfSize : public testing::TestWithParam<SizeCase> {};

TEST_P(RecordingOfSize, IsThumbnailedAndRead) {
  const QString folder = recordingFolder(GetParam().name);
  ASSERT_TRUE(librarytest::writeRecording(folder + QStringLiteral("/screen.mov"), GetParam().size, 6));
  const CaptureLibraryItem item = recordingItem(folder, 6);
  // What the application reads a recording's pictures with.
  const CaptureLibraryPictures pictures;
  expectRecordedScreen(CaptureLibraryThumbnails::decode(pictures, item), GetParam().size);
  const auto analysis = CaptureLibraryAnalyzer::read(pictures, item, std::nullopt);
  ASSERT_TRUE(analysis);
  EXPECT_TRUE(analysis->analysis.hasFeaturePrint);
  EXPECT_EQ(analysis->analysis.fingerprint, item.thumbnailKey);
}

INSTANTIATE_TEST_SUITE_P(Movies, RecordingOfSize, testing::ValuesIn(kSizeCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
