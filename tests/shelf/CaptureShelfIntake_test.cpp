// New captures and recordings onto the shelf, with their after-capture actions.
#include "ShelfTestSupport.h"

#include "media/TestMovie.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {

using shelftest::exportFolder;
using shelftest::importedCapture;

class ShelfIntakeTest : public shelftest::ShelfTest {
protected:
  static QStringList exportedNames() { return QDir(exportFolder()).entryList(QDir::Files); }

  // A recording project folder with its movie.
  static QUrl recordingMovie(const QString &project) {
    const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings/") + project;
    QDir().mkpath(folder);
    const QString movie = folder + QStringLiteral("/screen.mov");
    if (!QFile::exists(movie)) {
      testmovie::Recipe recipe;
      recipe.seconds = 0.5;
      recipe.audio = false;
      QString error;
      EXPECT_TRUE(testmovie::write(movie, recipe, &error)) << error.toStdString();
    }
    return QUrl::fromLocalFile(movie);
  }
};

TEST_F(ShelfIntakeTest, ByDefaultANewScreenshotOnlyBecomesACard) {
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  const QUrl url = importedCapture();
  shelf.add(url);
  ASSERT_EQ(shelf.items().size(), 1);
  const ShelfItem card = shelf.items().first();
  EXPECT_EQ(card.url, url);
  EXPECT_EQ(card.kind, PreviewMediaKind::image);
  EXPECT_FALSE(card.savedURL);
  EXPECT_FALSE(card.isEngaged);
  EXPECT_TRUE(exportedNames().isEmpty());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  EXPECT_TRUE(annotated.isEmpty());
  EXPECT_TRUE(pinned.isEmpty());
  EXPECT_EQ(shelf.unsavedItems().size(), 1);
}

TEST_F(ShelfIntakeTest, AutoSaveSavesBeforeTheCardAndEvenWithoutOne) {
  defaults().setBool(QStringLiteral("autoSaveScreenshots"), true);
  shelf.add(importedCapture());
  ASSERT_EQ(shelf.items().size(), 1);
  ASSERT_TRUE(shelf.items().first().savedURL);
  EXPECT_TRUE(QFileInfo::exists(shelf.items().first().savedURL->toLocalFile()));
  EXPECT_TRUE(shelf.unsavedItems().isEmpty());
  defaults().setBool(QStringLiteral("afterCapture.screenshot.showOverlay"), false);
  shelf.add(importedCapture());
  EXPECT_EQ(shelf.items().size(), 1);
  EXPECT_EQ(exportedNames().size(), 2);
}

TEST_F(ShelfIntakeTest, WithoutACardTheOtherActionsStillRun) {
  defaults().setBool(QStringLiteral("afterCapture.screenshot.showOverlay"), false);
  defaults().setBool(QStringLiteral("autoCopyScreenshotsToClipboard"), true);
  defaults().setBool(QStringLiteral("afterCapture.screenshot.annotate"), true);
  defaults().setBool(QStringLiteral("afterCapture.screenshot.pin"), true);
  const QUrl url = importedCapture();
  shelf.add(url);
  EXPECT_TRUE(shelf.items().isEmpty());
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{url});
  EXPECT_EQ(annotated, QList<QUrl>{url});
  EXPECT_EQ(pinned, QList<QUrl>{url});
}

TEST_F(ShelfIntakeTest, AnnotateOnOpensTheEditorAndHoldsTheCard) {
  defaults().setBool(QStringLiteral("afterCapture.screenshot.annotate"), true);
  defaults().setInteger(QStringLiteral("previewAutoCloseSeconds"), 1);
  const QUrl url = importedCapture();
  shelf.add(url);
  EXPECT_EQ(annotated, QList<QUrl>{url});
  EXPECT_TRUE(shelf.items().first().isEngaged);
  clock.advance(60'000);
  EXPECT_EQ(shelf.items().size(), 1) << "an engaged card does not close on its timer";
}

TEST_F(ShelfIntakeTest, AFileThatIsNoImageMakesNoCard) {
  const QString path = shelftest::scratchFolder() + QStringLiteral("/broken.png");
  testsupport::writeFile(path, "not an image");
  shelf.add(QUrl::fromLocalFile(path));
  EXPECT_TRUE(shelf.items().isEmpty());
}

// The capture road hands a capture over without waiting for its picture: the
// card arrives later, with its picture and its saved copy, and a file that is
// no image makes none; either way the caller hears when it is done.
TEST_F(ShelfIntakeTest, InBackgroundTheCardFollowsItsDecodedPicture) {
  defaults().setBool(QStringLiteral("autoSaveScreenshots"), true);
  const QUrl url = importedCapture(Qt::blue);
  int added = 0;
  shelf.addInBackground(url, [&] { ++added; });
  EXPECT_TRUE(shelf.items().isEmpty()) << "the caller did not wait for the decode";
  ASSERT_TRUE(testsupport::waitUntil([&] { return added == 1; }));
  ASSERT_EQ(shelf.items().size(), 1);
  EXPECT_EQ(shelf.items().first().url, url);
  EXPECT_FALSE(shelf.items().first().thumbnail.isNull());
  EXPECT_EQ(shelf.items().first().thumbnail.pixelColor(2, 2), QColor(Qt::blue));
  EXPECT_TRUE(shelf.items().first().savedURL);

  const QString broken = shelftest::scratchFolder() + QStringLiteral("/broken-later.png");
  testsupport::writeFile(broken, "not an image");
  shelf.addInBackground(QUrl::fromLocalFile(broken), [&] { ++added; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return added == 2; }));
  EXPECT_EQ(shelf.items().size(), 1) << "a file that is no image makes no card";
}

TEST_F(ShelfIntakeTest, ARecordingShowsAPlaceholderThenItsFirstFrameAndOpensTheStudio) {
  const QUrl movie = recordingMovie(QStringLiteral("Glimmora_A.glimmora-rec"));
  shelf.addVideo(movie);
  ASSERT_EQ(shelf.items().size(), 1);
  const ShelfItem card = shelf.items().first();
  EXPECT_EQ(card.kind, PreviewMediaKind::video);
  EXPECT_EQ(card.thumbnail.size(), QSize(520, 390)) << "the placeholder first";
  EXPECT_EQ(editedVideos, QList<QUrl>{movie});
  EXPECT_TRUE(card.isEngaged);
  ASSERT_TRUE(testsupport::waitUntil([&] { return shelf.items().first().thumbnail.size() == QSize(160, 96); }, 5000));
  EXPECT_EQ(testmovie::frameIndex(shelf.items().first().thumbnail), 0);
  EXPECT_TRUE(exportedNames().isEmpty()) << "saving recordings is off by default";
}

TEST_F(ShelfIntakeTest, RecordingsAreSavedAndCopiedWhenAsked) {
  defaults().setBool(QStringLiteral("afterCapture.recording.save"), true);
  defaults().setBool(QStringLiteral("afterCapture.recording.copy"), true);
  defaults().setBool(QStringLiteral("afterCapture.recording.openVideoEditor"), false);
  const QUrl movie = recordingMovie(QStringLiteral("Glimmora_B.glimmora-rec"));
  shelf.addVideo(movie);
  ASSERT_TRUE(testsupport::waitUntil([&] { return shelf.items().first().savedURL.has_value(); }, 5000));
  EXPECT_EQ(exportedNames(), QStringList{QStringLiteral("screen.mov")});
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{movie});
  EXPECT_FALSE(shelf.items().first().isEngaged);
  EXPECT_TRUE(editedVideos.isEmpty());
}

TEST_F(ShelfIntakeTest, ShowingACaptureAgainMovesItsCardToTheTop) {
  const QUrl first = importedCapture(Qt::red);
  const QUrl second = importedCapture(Qt::green);
  shelf.add(first);
  shelf.add(second);
  shelf.tuck(CaptureShelf::TuckReason::user);
  shelf.show(first, PreviewMediaKind::image);
  EXPECT_EQ(cardURLs(), (QList<QUrl>{first, second}));
  EXPECT_TRUE(shelf.isOpen());
  // A capture not on the shelf comes back as a card that never closes on its own.
  defaults().setInteger(QStringLiteral("previewAutoCloseSeconds"), 1);
  const QUrl third = importedCapture(Qt::blue);
  shelf.show(third, PreviewMediaKind::image);
  EXPECT_EQ(shelf.items().first().url, third);
  clock.advance(60'000);
  EXPECT_EQ(shelf.items().first().url, third);
}

TEST_F(ShelfIntakeTest, AnAnnotationSavedOverACardRewritesOnlyTheApplicationsOwnCopy) {
  defaults().setBool(QStringLiteral("autoSaveScreenshots"), true);
  const QUrl original = importedCapture(Qt::red);
  shelf.add(original);
  const QUrl saved = *shelf.items().first().savedURL;
  const QUrl edited = shelftest::writePicture(QStringLiteral("edited.png"), Qt::green);
  EXPECT_TRUE(shelf.applyAnnotation(original, edited, false));
  EXPECT_EQ(shelf.items().first().url, edited);
  EXPECT_EQ(shelf.items().first().thumbnail.pixelColor(200, 150), QColor(Qt::green));
  EXPECT_EQ(QImage(saved.toLocalFile()).pixelColor(200, 150), QColor(Qt::green)) << "the export follows the edit";

  // A place the user chose keeps what they saved there.
  defaults().remove(QStringLiteral("autoSaveScreenshots"));
  const QUrl other = importedCapture(Qt::blue);
  shelf.add(other);
  const QString chosen = shelftest::scratchFolder() + QStringLiteral("/mine.png");
  savePanelAnswer = QUrl::fromLocalFile(chosen);
  shelf.save(cardAt(0), true);
  const QByteArray before = testsupport::readFile(chosen);
  ASSERT_FALSE(before.isEmpty());
  EXPECT_TRUE(shelf.applyAnnotation(other, shelftest::writePicture(QStringLiteral("edited-2.png"), Qt::yellow), false));
  EXPECT_EQ(testsupport::readFile(chosen), before);
}

TEST_F(ShelfIntakeTest, FinishingAnAnnotationOfACaptureWithoutACardAddsOne) {
  const QUrl edited = shelftest::writePicture(QStringLiteral("finished.png"), Qt::cyan);
  EXPECT_FALSE(shelf.applyAnnotation(QUrl::fromLocalFile(QStringLiteral("/elsewhere/gone.png")), edited, true));
  ASSERT_EQ(shelf.items().size(), 1);
  EXPECT_EQ(shelf.items().first().url, edited);
  EXPECT_FALSE(shelf.applyAnnotation(QUrl::fromLocalFile(QStringLiteral("/elsewhere/other.png")), edited, false));
  EXPECT_EQ(shelf.items().size(), 1);
}

TEST_F(ShelfIntakeTest, RemovingAProjectTakesOnlyItsOwnVideoCards) {
  const QUrl inside = recordingMovie(QStringLiteral("Glimmora_C.glimmora-rec"));
  const QUrl sibling = recordingMovie(QStringLiteral("Glimmora_C.glimmora-rec-copy"));
  const QUrl image = importedCapture();
  defaults().setBool(QStringLiteral("afterCapture.recording.openVideoEditor"), false);
  shelf.addVideo(inside);
  shelf.addVideo(sibling);
  shelf.add(image);
  const QUrl folder = QUrl::fromLocalFile(QFileInfo(inside.toLocalFile()).absolutePath());
  shelf.dismissRecordingSession(folder);
  EXPECT_EQ(cardURLs(), (QList<QUrl>{image, sibling}));
  // A movie lying directly in a project stands for the whole project.
  shelf.addVideo(inside);
  shelf.dismissVideo(inside);
  EXPECT_EQ(cardURLs(), (QList<QUrl>{image, sibling}));
  shelf.dismissVideo(sibling);
  EXPECT_EQ(cardURLs(), QList<QUrl>{image});
}

TEST_F(ShelfIntakeTest, ATrashedImageTakesOnlyTheCardsOfThatFile) {
  const QUrl first = importedCapture();
  const QUrl second = shelftest::writePicture(QStringLiteral("other.png"), Qt::cyan);
  const QUrl movie = recordingMovie(QStringLiteral("Glimmora_D.glimmora-rec"));
  defaults().setBool(QStringLiteral("afterCapture.recording.openVideoEditor"), false);
  shelf.add(first);
  shelf.add(second);
  shelf.addVideo(movie);
  // The same file written another way still names the same card.
  const QFileInfo firstFile(first.toLocalFile());
  shelf.dismissImage(QUrl::fromLocalFile(firstFile.absolutePath() + QStringLiteral("/./") + firstFile.fileName()));
  EXPECT_EQ(cardURLs(), (QList<QUrl>{movie, second}));
  // A movie is no image card, even when named.
  shelf.dismissImage(movie);
  EXPECT_EQ(cardURLs(), (QList<QUrl>{movie, second}));
  shelf.dismissImage(second);
  EXPECT_EQ(cardURLs(), QList<QUrl>{movie});
}

}  // namespace
