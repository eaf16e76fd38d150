#include "library/CaptureLibraryFiles.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/LibraryModelFixture.h"
#include "library/LibraryPrinters.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// The model's actions over a small history, with the application's hand-offs recorded.
class LibraryActions : public LibraryModelFixture {
protected:
  void SetUp() override {
    makeLibrary(QStringLiteral("actions-"));
    // A recording's movie is resolved when the test says.
    services.projects.holdResolves = true;
  }

  QString add(const QString &name, std::optional<QString> text = std::nullopt) {
    return addRecord(name, qint64(records.size()), std::move(text)).id.toString(QUuid::WithoutBraces).toUpper();
  }

  QString addRecording(const QString &name) {
    const QString folder = root + QStringLiteral("/Recordings/") + name + QStringLiteral(".glimmora-rec");
    testsupport::writeFile(folder + QStringLiteral("/screen.mov"), "movie");
    return QStringLiteral("recording:") + folder;
  }

  void refreshAndSelect(const QSet<QString> &ids) {
    QSignalSpy refreshed(model.get(), &CaptureLibraryModel::refreshed);
    model->refresh();
    ASSERT_TRUE(refreshed.wait(5000));
    model->setSelection(ids);
  }

  bool idle() {
    return testsupport::waitUntil([&] { return !model->operationTitle(); });
  }

  const QSet<QUuid> &removedHistory = services.history.forgotten;
  const QList<QUrl> &dismissed = services.shelf.dismissedImages;
  const int &flushes = services.projects.draftFlushes;
};

TEST_F(LibraryActions, CopyingATextCaptureCopiesItsTextAndAnEmptyOneNothing) {
  const QString text = add(QStringLiteral("Words"), QStringLiteral("Hello there"));
  const QString empty = add(QStringLiteral("Blank"), QString());
  refreshAndSelect({text});
  model->perform(CaptureLibraryAction::copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello there"));
  EXPECT_EQ(model->notice(), QStringLiteral("I copied the text."));
  model->setSelection({empty});
  model->perform(CaptureLibraryAction::copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello there"));
  EXPECT_EQ(model->notice(), QStringLiteral("I found no text to copy."));
}

TEST_F(LibraryActions, CopyingSeveralCapturesPutsTheirFilesOnTheClipboard) {
  const QString text = add(QStringLiteral("Words"), QStringLiteral("Hello"));
  const QString image = add(QStringLiteral("Picture"));
  refreshAndSelect({text, image});
  model->perform(CaptureLibraryAction::copy);
  ASSERT_TRUE(idle());
  const QList<QUrl> urls = QGuiApplication::clipboard()->mimeData()->urls();
  // In visible order: newest first.
  EXPECT_EQ(urls, (QList<QUrl>{QUrl::fromLocalFile(root + QStringLiteral("/History/Picture.png")),
                               QUrl::fromLocalFile(root + QStringLiteral("/History/Words.png"))}));
  EXPECT_EQ(model->notice(), QStringLiteral("I copied the captures."));
  EXPECT_EQ(flushes, 1);
}

TEST_F(LibraryActions, CopyingOneImageReadsItOnAWorkerAndPutsItOnTheClipboard) {
  const QString image = add(QStringLiteral("Picture"));
  const QString path = root + QStringLiteral("/History/Picture.png");
  QImage picture(24, 16, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(path, "PNG"));
  refreshAndSelect({image});
  const std::atomic<QThread *> &readOn = services.pictures.clipboardReadThread;
  model->perform(CaptureLibraryAction::copy);
  ASSERT_TRUE(idle());
  EXPECT_NE(readOn.load(), nullptr);
  EXPECT_NE(readOn.load(), QThread::currentThread());
  // Not on Qt's global pool: the window's painting waits for a free thread there.
  EXPECT_FALSE(QThreadPool::globalInstance()->contains(readOn.load()));
  const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
  EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).size(), QSize(24, 16));
  EXPECT_EQ(model->notice(), QStringLiteral("I copied the capture."));
  EXPECT_FALSE(model->errorMessage());
}

TEST_F(LibraryActions, CopyingAnImageThatCannotBeReadReportsItAndLeavesTheClipboard) {
  const QString image = add(QStringLiteral("Gone"));
  refreshAndSelect({image});
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  ASSERT_TRUE(QFile::remove(root + QStringLiteral("/History/Gone.png")));
  model->perform(CaptureLibraryAction::copy);
  ASSERT_TRUE(idle());
  EXPECT_TRUE(model->errorMessage());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(LibraryActions, AnImageReadOvertakenByANewerClipboardIsDropped) {
  const QString image = add(QStringLiteral("Slow"));
  refreshAndSelect({image});
  QSemaphore release;
  services.pictures.clipboardGate = &release;
  model->perform(CaptureLibraryAction::copy);
  ASSERT_TRUE(model->operationTitle());
  // The user copies something else while the file is still being read.
  QGuiApplication::clipboard()->setText(QStringLiteral("newer"));
  release.release();
  ASSERT_TRUE(idle());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("newer"));
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->urls().isEmpty());
  EXPECT_NE(model->notice(), QStringLiteral("I copied the capture."));
  EXPECT_FALSE(model->errorMessage());
}

TEST_F(LibraryActions, TrashSkipsWhatAnEditorHasOpenAndReportsIt) {
  const QString open = add(QStringLiteral("Open one"));
  const QString loose = add(QStringLiteral("Loose"));
  refreshAndSelect({open, loose});
  const QUrl openURL = QUrl::fromLocalFile(root + QStringLiteral("/History/Open one.png"));
  CaptureLibraryOpenEditors::add(openURL);
  model->perform(CaptureLibraryAction::trash);
  EXPECT_EQ(model->pendingTrash().size(), 2u);
  model->movePendingItemsToTrash();
  EXPECT_TRUE(model->pendingTrash().empty());
  ASSERT_TRUE(idle());
  CaptureLibraryOpenEditors::remove(openURL);
  EXPECT_TRUE(QFile::exists(openURL.toLocalFile()));
  EXPECT_FALSE(QFile::exists(root + QStringLiteral("/History/Loose.png")));
  EXPECT_EQ(model->errorMessage(), QStringLiteral("Open one: close its editor before moving it to Trash."));
  EXPECT_EQ(removedHistory, QSet<QUuid>{records[1].id});
  EXPECT_EQ(model->selection(), QSet<QString>{open});
  EXPECT_EQ(dismissed, QList<QUrl>{QUrl::fromLocalFile(root + QStringLiteral("/History/Loose.png"))});
}

TEST_F(LibraryActions, AMoveToTrashConfirmedDuringAnotherOperationRunsAfterIt) {
  const QString recording = addRecording(QStringLiteral("Busy"));
  const QString image = add(QStringLiteral("Doomed"));
  refreshAndSelect({recording});
  // Preparing a recording's preview holds the operation until its movie is resolved.
  model->perform(CaptureLibraryAction::preview);
  ASSERT_TRUE(model->operationTitle());
  EXPECT_EQ(*model->operationTitle(), QStringLiteral("Preparing preview…"));
  model->setSelection({image});
  model->perform(CaptureLibraryAction::trash);
  EXPECT_TRUE(model->pendingTrash().empty());  // actions are ignored while busy
  model->setPendingTrash({*model->item(image)});
  model->movePendingItemsToTrash();
  EXPECT_TRUE(model->pendingTrash().empty());
  EXPECT_TRUE(QFile::exists(root + QStringLiteral("/History/Doomed.png")));
  ASSERT_EQ(services.projects.heldResolves.size(), 1u);
  services.projects.heldResolves.front()();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !QFile::exists(root + QStringLiteral("/History/Doomed.png")); }));
  ASSERT_TRUE(idle());
  EXPECT_EQ(removedHistory.size(), 1);
}

TEST_F(LibraryActions, RenamingTrimsAndRecordingsRenameTheirProject) {
  const QString image = add(QStringLiteral("Old"));
  const QString recording = addRecording(QStringLiteral("Clip"));
  refreshAndSelect({image});
  model->perform(CaptureLibraryAction::rename);
  ASSERT_TRUE(model->renamingItem());
  EXPECT_EQ(model->renameText(), QStringLiteral("Old"));
  model->setRenameText(QStringLiteral(" \n "));
  model->rename();
  EXPECT_TRUE(services.history.renamed.isEmpty());
  EXPECT_TRUE(model->renamingItem());
  model->setRenameText(QStringLiteral("  New name "));
  model->rename();
  EXPECT_EQ(services.history.renamed, QStringList{records[0].id.toString() + QStringLiteral("=New name")});
  EXPECT_FALSE(model->renamingItem());
  model->setRenamingItem(*model->item(recording));
  model->setRenameText(QStringLiteral("Demo"));
  model->rename();
  EXPECT_EQ(services.projects.displayNames, QStringList{QStringLiteral("Demo")});
  EXPECT_EQ(services.history.renamed.size(), 1) << "a recording is renamed through its project, not the history";
}

// A recording is renamed through its project's one writer; a rename that
// cannot be written is told, never dropped.
TEST_F(LibraryActions, ARecordingsRenameIsWrittenByItsProjectAndAFailureIsReported) {
  const QString recording = addRecording(QStringLiteral("Clip"));
  const QString folder = recording.mid(QStringLiteral("recording:").size());
  refreshAndSelect({recording});
  model->setRenamingItem(*model->item(recording));
  model->setRenameText(QStringLiteral("Demo"));
  model->rename();
  EXPECT_FALSE(model->errorMessage());
  const auto metadata = RecordingProjectMetadata::read(folder + QStringLiteral("/project.json"));
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->displayName, QStringLiteral("Demo"));

  // The project file cannot be written: a file stands where its folder was.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  testsupport::writeFile(folder, "not a folder");
  model->setRenamingItem(*model->item(recording));
  model->setRenameText(QStringLiteral("Later"));
  model->rename();
  ASSERT_TRUE(model->errorMessage());
  EXPECT_TRUE(model->errorMessage()->contains(QStringLiteral("could not be renamed"))) << model->errorMessage()->toStdString();
  EXPECT_FALSE(model->renamingItem());
}

TEST_F(LibraryActions, ExportGoesOnPastFailuresAndRevealsWhatWasExported) {
  const QString a = add(QStringLiteral("First"));
  const QString b = add(QStringLiteral("Second"));
  const QString c = add(QStringLiteral("Third"));
  refreshAndSelect({a, b, c});
  QFile::remove(root + QStringLiteral("/History/Second.png"));
  const QString out = root + QStringLiteral("/out");
  QDir().mkpath(out);
  services.neighbours.exportFolder = out;
  model->perform(CaptureLibraryAction::exportItems);
  ASSERT_TRUE(idle());
  EXPECT_EQ(services.neighbours.exportMessages, QStringList{QStringLiteral("Choose a folder for these 3 captures.")});
  // Newest first, as the items are shown.
  ASSERT_EQ(services.neighbours.revealed.size(), 1);
  EXPECT_EQ(services.neighbours.revealed.front(), (QList<QUrl>{QUrl::fromLocalFile(out + QStringLiteral("/Third.png")), QUrl::fromLocalFile(out + QStringLiteral("/First.png"))}));
  ASSERT_TRUE(model->errorMessage());
  EXPECT_TRUE(model->errorMessage()->startsWith(QStringLiteral("Second: ")));
  EXPECT_FALSE(model->errorMessage()->contains(QStringLiteral("\n")));
}

}  // namespace
