// What the shelf's video card, Quick Look and the player make of recordings as
// our recorder writes them, damaged the ways a full disk, a crash or a stray
// copy leaves them: a picture and playback as far as the movie plays, and a
// soft failure, never a wait without end, where it does not.
#include "library/LibraryRecordings.h"
#include "media/TestMovie.h"
#include "shelf/MoviePlayer.h"
#include "shelf/QuickLookContent.h"
#include "shelf/ShelfRecordingFiles.h"
#include "shelf/widgets/CaptureShelfRecordings.h"
#include "shelf/widgets/QuickLookVideoView.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using librarytest::MovieDamage;

enum class Plays { upToTheDamage, not_at_all };

struct RecordedCase {
  const char *name;
  // Nothing: the movie as the recorder left it, stopped before its first frame.
  std::optional<MovieDamage> damage;
  Plays plays;
};

const RecordedCase kRecordedCases[] = {
    {"CutInHalf", MovieDamage::cutInHalf, Plays::upToTheDamage},
    {"CutInItsHeader", MovieDamage::cutInHeader, Plays::not_at_all},
    {"ZeroBytes", MovieDamage::empty, Plays::not_at_all},
    {"GarbageBytes", MovieDamage::garbage, Plays::not_at_all},
    {"WithoutFootage", std::nullopt, Plays::not_at_all},
};

void PrintTo(const RecordedCase &recorded, std::ostream *out) { *out << recorded.name; }

class DamagedShelfRecording : public testing::TestWithParam<RecordedCase> {
protected:
  void SetUp() override {
    path = testsupport::sandboxHome() + QStringLiteral("/Recordings/") + QString::fromLatin1(GetParam().name) +
           QStringLiteral(".glimmora-rec/screen.mov");
    const auto written = librarytest::writeRecording(path, QSize(1280, 720), 6, GetParam().damage.has_value());
    ASSERT_TRUE(written) << written.errorMessage().toStdString();
    if (GetParam().damage) {
      ASSERT_TRUE(librarytest::damageMovie(path, *GetParam().damage));
    }
  }
  QString path;
};

TEST_P(DamagedShelfRecording, TheCardQuickLookAndThePlayerFailSoftly) {
  const bool plays = GetParam().plays == Plays::upToTheDamage;
  const QImage thumbnail = ShelfRecordingFiles::thumbnail(QUrl::fromLocalFile(path), 320);
  EXPECT_EQ(thumbnail.isNull(), !plays);
  if (plays) {
    EXPECT_EQ(thumbnail.size(), QSize(320, 180));
  }

  const auto content = QuickLookContent::load(QUrl::fromLocalFile(path), {});
  if (content) {
    EXPECT_TRUE(content->isVideo);
    EXPECT_EQ(content->pixelSize, QSizeF(1280, 720));
  }
  if (plays) {
    EXPECT_TRUE(content);
  }

  MoviePlayer player;
  QSignalSpy failed(&player, &MoviePlayer::failed);
  QSignalSpy finished(&player, &MoviePlayer::finished);
  player.open(path, true);
  if (plays) {
    ASSERT_TRUE(testsupport::waitUntil([&] { return !player.frame().isNull(); }, 10000)) << "no first picture";
    EXPECT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }, 30000)) << "never reached its cut";
    EXPECT_EQ(failed.count(), 0);
    return;
  }
  // Told, not left waiting for a picture that never comes.
  EXPECT_TRUE(testsupport::waitUntil([&] { return failed.count() == 1; }, 10000))
      << "the player waits on a movie without pictures";
  EXPECT_FALSE(player.error().isEmpty());
  EXPECT_EQ(finished.count(), 0);
  EXPECT_TRUE(player.frame().isNull());
  EXPECT_FALSE(player.isPlaying());
  // Played again (a click on the preview), it stays as it is.
  player.play();
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(failed.count(), 1);
  EXPECT_EQ(finished.count(), 0);
}

// How many pixels of `area` are light: the white text and symbol on black.
int lightIn(const QImage &image, const QRect &area) {
  int light = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) > 90) ++light;
  return light;
}

// Quick Look of a recording without pictures says it cannot read it, where a
// blank picture with a play button that does nothing stood.
TEST(QuickLookOfARecordingWithoutPictures, SaysItCannotReadIt) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/Recordings/QuickLook.glimmora-rec/screen.mov");
  ASSERT_TRUE(librarytest::writeRecording(path, QSize(1280, 720), 2, false));
  QuickLookVideoView view(path);
  view.resize(480, 270);
  view.show();
  QSignalSpy failed(view.player(), &MoviePlayer::failed);
  ASSERT_TRUE(testsupport::waitUntil([&] { return failed.count() == 1; }, 10000));
  const QImage shown = view.grab().toImage();
  shown.save(testsupport::outputDir(QStringLiteral("shelf")) + QStringLiteral("/quick-look-unreadable-recording.png"));
  EXPECT_GT(lightIn(shown, QRect(60, 142, 360, 20)), 80) << "the sentence";
  EXPECT_EQ(lightIn(shown, QRect(8, 242, 120, 22)), 0) << "no play button";
}

INSTANTIATE_TEST_SUITE_P(Movies, DamagedShelfRecording, testing::ValuesIn(kRecordedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A movie that lost its video track (a tool that kept only the sound).
TEST(ShelfSoundOnlyMovie, HasNoCardPictureNoPreviewAndDoesNotPlay) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/sound-only.mov");
  testmovie::Recipe recipe;
  recipe.video = false;
  recipe.seconds = 1;
  QString error;
  ASSERT_TRUE(testmovie::write(path, recipe, &error)) << error.toStdString();
  EXPECT_TRUE(ShelfRecordingFiles::thumbnail(QUrl::fromLocalFile(path), 320).isNull());
  EXPECT_FALSE(QuickLookContent::load(QUrl::fromLocalFile(path), {}));
  MoviePlayer player;
  QSignalSpy failed(&player, &MoviePlayer::failed);
  QSignalSpy finished(&player, &MoviePlayer::finished);
  player.open(path, true);
  EXPECT_TRUE(testsupport::waitUntil([&] { return failed.count() == 1; }, 10000));
  EXPECT_EQ(finished.count(), 0);
  EXPECT_TRUE(player.frame().isNull());
}

// A card waits for its recording's picture behind a black frame with the video symbol, a little dimmed.
TEST(ShelfVideoPlaceholder, ABlackFrameWithTheVideoSymbolAtEightyFivePercent) {
  const QImage placeholder = CaptureShelfRecordings(UserDefaults::standard()).videoPlaceholder();
  ASSERT_EQ(placeholder.size(), QSize(520, 390));
  int brightest = 0;
  QRect lit;
  for (int y = 0; y < placeholder.height(); ++y)
    for (int x = 0; x < placeholder.width(); ++x) {
      const QRgb pixel = placeholder.pixel(x, y);
      ASSERT_EQ(qAlpha(pixel), 255);
      const int grey = qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel)));
      brightest = std::max(brightest, grey);
      if (grey > 0) lit |= QRect(x, y, 1, 1);
    }
  EXPECT_NEAR(brightest, qRound(0.85 * 255), 2) << "white drawn at 0.85 over black";
  ASSERT_FALSE(lit.isEmpty());
  EXPECT_NEAR(lit.center().x(), 260, 8) << "the symbol sits in the middle";
  EXPECT_NEAR(lit.center().y(), 195, 8);
  // The symbol fills most of the width of its 96 × 96 box and nothing outside it.
  EXPECT_TRUE(QRect(212, 147, 96, 96).contains(lit)) << lit.x() << "," << lit.y() << " " << lit.width() << "×" << lit.height();
  EXPECT_GE(lit.width(), 76);
}

}  // namespace
