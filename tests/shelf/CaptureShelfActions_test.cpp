// What a card does: save, copy, copy the text, a smaller JPEG, pin, Quick
// Look, the editor and delete.
#include "ShelfTestSupport.h"

#include "platform/ScreenshotImageLoader.h"
#include "platform/AppPaths.h"
#include "platform/Trash.h"
#include "support/LogCapture.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPromise>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

using shelftest::exportFolder;
using shelftest::importedCapture;

QStringList exportedFiles() { return QDir(exportFolder()).entryList(QDir::Files); }

class ShelfActionTest : public shelftest::ShelfTest {
protected:
  QUuid addCard(QColor colour = Qt::darkCyan) {
    const QUrl url = importedCapture(colour);
    shelf.add(url);
    return cardAt(0);
  }
  static QStringList trashed() { return QDir(Trash::homeTrashDirectory() + QStringLiteral("/files")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
};

TEST_F(ShelfActionTest, SaveIntoTheExportFolderConfirmsWithTheFolderName) {
  defaults().setBool(QStringLiteral("saveButtonUsesConfiguredFolder"), true);
  const QUuid id = addCard();
  shelf.save(id, false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return shelf.item(id)->savedURL.has_value(); }));
  ASSERT_EQ(exportedFiles().size(), 1);
  const auto card = shelf.item(id);
  EXPECT_TRUE(QFileInfo::exists(card->savedURL->toLocalFile()));
  EXPECT_EQ(card->flash, ShelfFlash::saved(QStringLiteral("Exported")));
  EXPECT_TRUE(card->isEngaged);
  // A second save writes nothing and says the same.
  shelf.save(id, false);
  EXPECT_EQ(exportedFiles().size(), 1);
  EXPECT_EQ(shelf.item(id)->flash, ShelfFlash::saved(QStringLiteral("Exported")));
}

// The export-folder save with its file work held until released, noting the thread it ran on.
class ShelfHeldSaveTest : public ShelfActionTest {
protected:
  void SetUp() override {
    ShelfActionTest::SetUp();
    defaults().setBool(QStringLiteral("saveButtonUsesConfiguredFolder"), true);
    images.holding = true;
  }
  void TearDown() override {
    release.release(100);
    shelf.work().waitForDone();
    ShelfActionTest::TearDown();
  }
  std::atomic<QThread *> &ranOn = images.ranOn;
  std::atomic<int> &started = images.started;
  QSemaphore &release = images.release;
};

TEST_F(ShelfHeldSaveTest, WritesOnAWorkerAndASecondPressMeanwhileMakesNoSecondCopy) {
  const QUuid id = addCard();
  shelf.save(id, false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return started == 1; }));
  EXPECT_NE(ranOn.load(), QThread::currentThread());
  EXPECT_FALSE(shelf.item(id)->savedURL) << "the card waits for the file";
  shelf.save(id, false);
  release.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return shelf.item(id)->flash.has_value(); }));
  EXPECT_EQ(started, 1);
  EXPECT_EQ(exportedFiles().size(), 1);
  EXPECT_EQ(shelf.item(id)->savedURL, QUrl::fromLocalFile(exportFolder() + QLatin1Char('/') + exportedFiles().value(0)));
}

TEST_F(ShelfHeldSaveTest, ACardDismissedWhileItsSaveRunsDropsTheResult) {
  const QUuid id = addCard();
  const QUuid other = addCard(Qt::magenta);
  shelf.save(id, false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return started == 1; }));
  shelf.dismiss(id);
  const QList<ShelfItem> before = shelf.items();
  release.release();
  drainWork();
  EXPECT_FALSE(shelf.item(id));
  EXPECT_EQ(shelf.items(), before) << "no other card is touched";
  EXPECT_FALSE(shelf.item(other)->flash);
  EXPECT_TRUE(saveFailures.isEmpty());
}

struct PanelRow {
  const char *name;
  const char *format;
  const char *extension;
  const char *filter;
};

class ShelfSavePanel : public shelftest::ShelfTest, public testing::WithParamInterface<PanelRow> {};

TEST_P(ShelfSavePanel, OffersTheExportFormatAndWritesWhereTheUserChose) {
  defaults().setString(QStringLiteral("exportFormat"), QString::fromLatin1(GetParam().format));
  const QUrl url = importedCapture();
  shelf.add(url);
  const QString chosen = shelftest::scratchFolder() + QStringLiteral("/chosen.") + QLatin1String(GetParam().extension);
  QFile::remove(chosen);
  savePanelAnswer = QUrl::fromLocalFile(chosen);
  shelf.save(cardAt(0), false);
  ASSERT_EQ(savePanels.size(), 1);
  EXPECT_EQ(savePanels[0].title, QStringLiteral("Save Screenshot"));
  EXPECT_EQ(savePanels[0].suggestedFileName,
            QFileInfo(url.toLocalFile()).completeBaseName() + QLatin1Char('.') + QLatin1String(GetParam().extension));
  EXPECT_EQ(savePanels[0].nameFilters, QStringList{QString::fromLatin1(GetParam().filter)});
  EXPECT_TRUE(QFileInfo::exists(chosen));
  EXPECT_EQ(shelf.item(cardAt(0))->savedURL, savePanelAnswer);
  EXPECT_FALSE(shelf.item(cardAt(0))->savedCopyIsOwn);
  EXPECT_TRUE(exportedFiles().isEmpty());
}

const PanelRow kPanelRows[] = {
    {"png", "png", "png", "PNG (*.png)"},
    {"jpeg", "jpeg", "jpg", "JPEG (*.jpg)"},
    {"heic", "heic", "heic", "HEIC (*.heic)"},
};
INSTANTIATE_TEST_SUITE_P(Formats, ShelfSavePanel, testing::ValuesIn(kPanelRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ShelfActionTest, ACancelledPanelLeavesTheCardEngagedAndUnsaved) {
  const QUuid id = addCard();
  shelf.save(id, true);
  ASSERT_EQ(savePanels.size(), 1);
  EXPECT_TRUE(shelf.item(id)->isEngaged);
  EXPECT_FALSE(shelf.item(id)->savedURL);
  EXPECT_FALSE(shelf.item(id)->flash);
}

TEST_F(ShelfActionTest, AFailedSaveAsksAndRetriesOrChoosesAnotherPlace) {
  defaults().setBool(QStringLiteral("saveButtonUsesConfiguredFolder"), true);
  // The export folder cannot be made: a file stands where it should be.
  const QString blocked = shelftest::scratchFolder() + QStringLiteral("/not-a-folder");
  testsupport::writeFile(blocked, "x");
  defaults().setString(QStringLiteral("exportDirectoryPath"), blocked + QStringLiteral("/Exported"));
  const QUuid id = addCard();
  saveFailureAnswers = {SaveFailureChoice::retry, SaveFailureChoice::chooseAnotherLocation};
  const QString chosen = shelftest::scratchFolder() + QStringLiteral("/elsewhere.png");
  savePanelAnswer = QUrl::fromLocalFile(chosen);
  shelf.save(id, false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return saveFailures.size() == 2; })) << "asked, retried, asked again";
  EXPECT_EQ(savePanels.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(chosen));
  EXPECT_EQ(shelf.item(id)->savedURL, QUrl::fromLocalFile(chosen));
  saveFailureAnswers = {SaveFailureChoice::cancel};
  const QUuid other = addCard();
  shelf.save(other, false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return saveFailures.size() == 3; }));
  EXPECT_TRUE(shelf.item(other)->isEngaged);
  EXPECT_FALSE(shelf.item(other)->savedURL);
}

TEST_F(ShelfActionTest, CopyPutsTheFileAndItsPixelsOnTheClipboard) {
  const QUuid id = addCard(Qt::magenta);
  const QUrl url = shelf.item(id)->url;
  shelf.copy(id);
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->urls(), QList<QUrl>{url});
  EXPECT_EQ(QGuiApplication::clipboard()->image().pixelColor(100, 100), QColor(Qt::magenta));
  EXPECT_EQ(shelf.item(id)->flash, ShelfFlash::copied());
}

TEST_F(ShelfActionTest, AFailedCopyIsLoggedAndTheCardStaysUnconfirmed) {
  const QUuid id = addCard();
  QFile::remove(shelf.item(id)->url.toLocalFile());
  testsupport::LogCapture log;
  shelf.copy(id);
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.shelf"), QStringLiteral("Failed to copy screenshot: ")));
  EXPECT_FALSE(shelf.item(id)->flash);
}

TEST_F(ShelfActionTest, CopyTextPutsTheRecognisedWordsOnTheClipboard) {
  QImage words(900, 220, QImage::Format_RGB32);
  words.fill(Qt::white);
  {
    QPainter painter(&words);
    QFont font = painter.font();
    font.setPixelSize(64);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(40, 130, QStringLiteral("Shelf notes"));
  }
  const QString path = shelftest::scratchFolder() + QStringLiteral("/words.png");
  ASSERT_TRUE(words.save(path));
  shelf.add(shelftest::testHistory().importScreenshot(QUrl::fromLocalFile(path), std::nullopt, std::nullopt));
  const QUuid withText = cardAt(0);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  shelf.copyText(withText);
  // Recognition is slow on a busy machine; the test's own time limit is 120 s.
  ASSERT_TRUE(testsupport::waitUntil([&] { return shelf.item(withText)->flash.has_value(); }, 90000));
  EXPECT_EQ(shelf.item(withText)->flash, ShelfFlash::copiedText());
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Shelf notes")))
      << QGuiApplication::clipboard()->text().toStdString();

  const QUuid blank = addCard(Qt::white);
  QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
  shelf.copyText(blank);
  // Recognition runs on the global pool: once it is idle, its answer is taken in.
  drainWork();
  EXPECT_FALSE(shelf.item(blank)->flash);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

TEST_F(ShelfActionTest, ASmallerJPEGArrivesAsANewCardRightAboveItsSource) {
  const QUuid older = addCard(Qt::blue);
  const QUuid source = addCard(Qt::yellow);
  shelf.quickLook(older);
  shelf.compress(source);
  EXPECT_EQ(shelf.item(source)->activity, ShelfActivity::compressing);
  EXPECT_FALSE(quickLookVisible) << "compressing closes Quick Look";
  shelf.compress(source);  // busy: nothing more
  ASSERT_TRUE(testsupport::waitUntil([&] { return shelf.items().size() == 3; }, 10000));
  const ShelfItem copy = shelf.items().at(0);
  EXPECT_EQ(shelf.items().at(1).id, source);
  EXPECT_EQ(QFileInfo(copy.url.toLocalFile()).suffix(), QStringLiteral("jpg"));
  EXPECT_TRUE(AppPaths::isInside(copy.url.toLocalFile(), AppPaths::temporaryDirectory()));
  ASSERT_TRUE(copy.flash);
  EXPECT_EQ(copy.flash->kind, ShelfFlash::Kind::compressed);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{copy.url});
  EXPECT_FALSE(shelf.item(source)->activity);
  EXPECT_FALSE(copy.isEngaged);
  // The copy is swept when the application quits.
  shelf.sweepCompressedCopies();
  EXPECT_FALSE(QFileInfo::exists(copy.url.toLocalFile()));
}

TEST_F(ShelfActionTest, DismissingACardWhileItCompressesDropsTheCopy) {
  const QUuid id = addCard();
  shelf.compress(id);
  shelf.dismiss(id);
  drainWork();
  EXPECT_TRUE(shelf.items().isEmpty());
  const QString folder = AppPaths::temporaryDirectory() + QStringLiteral("/CompressedImages");
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "nobody will see the copy: it is not kept";
}

TEST_F(ShelfActionTest, PinHandsTheFileOverAndConfirms) {
  const QUuid id = addCard();
  const QUrl url = shelf.item(id)->url;
  shelf.quickLook(id);
  shelf.pin(id);
  EXPECT_EQ(pinned, QList<QUrl>{url});
  EXPECT_FALSE(quickLookVisible);
  EXPECT_EQ(shelf.item(id)->flash, ShelfFlash::pinned());
}

TEST_F(ShelfActionTest, QuickLookAndTheEditorEngageTheCard) {
  const QUuid first = addCard();
  const QUuid second = addCard();
  shelf.quickLook(first);
  EXPECT_EQ(quickLookURL, shelf.item(first)->url);
  EXPECT_TRUE(shelf.item(first)->isEngaged);
  shelf.openEditor(second);
  EXPECT_EQ(annotated, QList<QUrl>{shelf.item(second)->url});
  EXPECT_FALSE(quickLookVisible);
  EXPECT_TRUE(shelf.item(second)->isEngaged);
  EXPECT_EQ(shelf.items().size(), 2) << "cards stay while their editor is open";
}

TEST_F(ShelfActionTest, DeleteMovesTheCaptureItsEditsAndItsExportToTheTrash) {
  defaults().setBool(QStringLiteral("autoSaveScreenshots"), true);
  const QUuid id = addCard();
  const ShelfItem card = *shelf.item(id);
  ASSERT_TRUE(card.savedURL);
  const QUrl sidecar = ScreenshotHistoryStore::sidecarURL(card.url);
  testsupport::writeFile(sidecar.toLocalFile(), "{}");
  const qsizetype records = shelftest::testHistory().items().size();
  const QStringList before = trashed();
  shelf.deleteCapture(id);
  EXPECT_FALSE(shelf.item(id));
  EXPECT_FALSE(QFileInfo::exists(card.url.toLocalFile()));
  EXPECT_FALSE(QFileInfo::exists(sidecar.toLocalFile()));
  EXPECT_FALSE(QFileInfo::exists(card.savedURL->toLocalFile()));
  EXPECT_EQ(shelftest::testHistory().items().size(), records - 1);
  EXPECT_EQ(trashed().size(), before.size() + 3) << "capture, sidecar and saved copy";
  const QString info = Trash::homeTrashDirectory() + QStringLiteral("/info/") + card.url.fileName() + QStringLiteral(".trashinfo");
  EXPECT_TRUE(testsupport::readFile(info).contains(QUrl::toPercentEncoding(card.url.toLocalFile(), "/")));
}

TEST_F(ShelfActionTest, DeleteKeepsACopyTheUserSavedOutsideTheExportFolder) {
  const QUuid id = addCard();
  const QString chosen = shelftest::scratchFolder() + QStringLiteral("/keep-me.png");
  savePanelAnswer = QUrl::fromLocalFile(chosen);
  shelf.save(id, true);
  ASSERT_TRUE(QFileInfo::exists(chosen));
  shelf.deleteCapture(id);
  EXPECT_FALSE(shelf.item(id));
  EXPECT_TRUE(QFileInfo::exists(chosen));
}

TEST_F(ShelfActionTest, DeleteIsRefusedWhileAnEditorHasTheFileOpen) {
  const QUuid id = addCard();
  const QUrl url = shelf.item(id)->url;
  editing.append(url);
  EXPECT_TRUE(shelf.isDeleteBlocked(id));
  shelf.deleteCapture(id);
  EXPECT_TRUE(shelf.item(id));
  EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
  editing.clear();
  EXPECT_FALSE(shelf.isDeleteBlocked(id));
}

TEST_F(ShelfActionTest, ADragCarriesTheRecordingsFinalVideoOnceItIsPrepared) {
  const QString project = shelftest::scratchFolder() + QStringLiteral("/Demo.glimmora-rec");
  const QUrl movie = QUrl::fromLocalFile(project + QStringLiteral("/screen.mov"));
  const QUrl rendered = QUrl::fromLocalFile(project + QStringLiteral("/Demo.mov"));
  QPromise<Result<QUrl>> render;
  render.start();
  recordings.projects = {true, render.future(), rendered};
  bool &needsRender = recordings.projects->needsRender;
  defaults().setBool(QStringLiteral("afterCapture.recording.openVideoEditor"), false);
  shelf.addVideo(movie);
  const QUuid id = cardAt(0);
  EXPECT_FALSE(shelf.dragURL(id)) << "the stale movie never leaves";
  EXPECT_EQ(shelf.items().first().activity, ShelfActivity::preparing);
  EXPECT_FALSE(shelf.dragURL(id)) << "still preparing";
  render.addResult(Result<QUrl>(rendered));
  render.finish();
  needsRender = false;
  ASSERT_TRUE(testsupport::waitUntil([&] { return !shelf.items().first().activity.has_value(); }));
  EXPECT_EQ(shelf.dragURL(id), rendered);

  const QUrl capture = importedCapture();
  shelf.add(capture);
  EXPECT_EQ(shelf.dragURL(cardAt(0)), capture) << "a picture carries its file";
}

}  // namespace
