#pragma once

// The shelf model over the real capture services and settings of a sandbox
// home, with the neighbouring panels and dialogs replaced by recorders that
// the tests read and answer.
#include "capture/ScreenshotHistoryStore.h"
#include "support/FakeEditDocumentNormalizer.h"
#include "support/FakeShelfEditorOpeners.h"
#include "support/FakeShelfServices.h"
#include "support/HeldShelfImageFiles.h"
#include "support/StillsOnlyRecordings.h"
#include "platform/HandedOverRun.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingProjectStore.h"
#include "shelf/CaptureShelf.h"
#include "shelf/ShelfClock.h"
#include "shelf/widgets/CaptureShelfPresenter.h"
#include "shelf/widgets/PinnedScreenshotPresenter.h"
#include "shelf/widgets/PreferenceShelfSettings.h"
#include "shelf/widgets/QuickLookPreviewPresenter.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace shelftest {

inline const QStringList kShelfSettingKeys{
    QStringLiteral("autoSaveScreenshots"),      QStringLiteral("autoCopyScreenshotsToClipboard"),
    QStringLiteral("saveButtonUsesConfiguredFolder"), QStringLiteral("previewAutoCloseSeconds"),
    QStringLiteral("previewCloseAfterDragging"), QStringLiteral("exportDirectoryPath"),
    QStringLiteral("exportFormat"),             QStringLiteral("afterCapture.screenshot.showOverlay"),
    QStringLiteral("afterCapture.screenshot.annotate"), QStringLiteral("afterCapture.screenshot.pin"),
    QStringLiteral("afterCapture.recording.showOverlay"), QStringLiteral("afterCapture.recording.copy"),
    QStringLiteral("afterCapture.recording.save"), QStringLiteral("afterCapture.recording.openVideoEditor"),
    QStringLiteral("previewPosition"),          QStringLiteral("captureShelfHandlePosition")};

// A small picture of one colour with a mark, so that two captures differ.
inline QImage picture(QColor colour, QSize size = QSize(320, 200)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QPainter painter(&image);
  painter.fillRect(QRect(10, 10, 40, 30), Qt::black);
  return image;
}

inline QString scratchFolder() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/scratch");
  QDir().mkpath(folder);
  return folder;
}

inline QUrl writePicture(const QString &name, QColor colour = Qt::darkCyan, QSize size = QSize(320, 200)) {
  const QString path = scratchFolder() + QLatin1Char('/') + name;
  EXPECT_TRUE(picture(colour, size).save(path, "PNG"));
  return QUrl::fromLocalFile(path);
}

// The capture history of the shelf tests, one for the test process as the
// application has one; left to the process's end, as its writes may still run.
inline ScreenshotHistoryStore &testHistory() {
  static auto *history = new testsupport::StillsHistory(testsupport::sandboxHome() + QStringLiteral("/ShelfHistory"));
  return history->store;
}

// A capture as the coordinator hands it over: imported into the history.
inline QUrl importedCapture(QColor colour = Qt::darkCyan) {
  static int counter = 0;
  const QUrl source = writePicture(QStringLiteral("capture-%1.png").arg(++counter), colour);
  return testHistory().importScreenshot(source, std::nullopt, std::nullopt);
}

inline QString exportFolder() { return testsupport::sandboxHome() + QStringLiteral("/Pictures/Exported"); }

// The shelf's clock in a test: time moves only when the test moves it, and
// every task that falls due runs then, in the order of its time.
class ManualShelfClock final : public ShelfClock {
public:
  Task schedule(int milliseconds, std::function<void()> task) override {
    m_tasks.push_back({++m_lastTask, m_now + std::max(0, milliseconds), std::move(task)});
    return m_lastTask;
  }
  void cancel(Task task) override {
    std::erase_if(m_tasks, [task](const Pending &pending) { return pending.id == task; });
  }
  // Moves time on by `milliseconds`, running what falls due on the way,
  // including tasks that those tasks schedule.
  void advance(int milliseconds) {
    const qint64 end = m_now + milliseconds;
    for (;;) {
      const auto next = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Pending &a, const Pending &b) {
        return a.due != b.due ? a.due < b.due : a.id < b.id;
      });
      if (next == m_tasks.end() || next->due > end) break;
      m_now = next->due;
      const std::function<void()> run = std::move(next->run);
      m_tasks.erase(next);
      run();
    }
    m_now = end;
  }
  [[nodiscard]] qsizetype pendingCount() const { return qsizetype(m_tasks.size()); }

private:
  struct Pending {
    Task id;
    qint64 due;
    std::function<void()> run;
  };
  std::vector<Pending> m_tasks;
  qint64 m_now = 0;
  Task m_lastTask = 0;
};

class ShelfTest : public testing::Test {
protected:
  void SetUp() override {
    for (const QString &key : kShelfSettingKeys) defaults().remove(key);
    defaults().setString(QStringLiteral("exportDirectoryPath"), exportFolder());
    QDir(exportFolder()).removeRecursively();
  }

  void TearDown() override {
    for (const QString &key : kShelfSettingKeys) defaults().remove(key);
  }

  static UserDefaults &defaults() { return UserDefaults::standard(); }

  // Lets the shelf's motion end on its clock; true once it has.
  bool settle() {
    clock.advance(CaptureShelf::kMotionMs);
    return !shelf.isMoving();
  }
  // Waits for the shelf's own work (thumbnails, saves, compression) and the
  // global pool's (text recognition), then takes in their answers.
  void drainWork() {
    shelf.work().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
  }

  [[nodiscard]] QUuid cardAt(qsizetype index) const { return shelf.items().at(index).id; }
  [[nodiscard]] QList<QUrl> cardURLs() const {
    QList<QUrl> urls;
    for (const ShelfItem &item : shelf.items()) urls.append(item.url);
    return urls;
  }

  ManualShelfClock clock;
  const testsupport::FakeEditDocumentNormalizer editDocuments{};
  RecordingProjectStore projectStore{editDocuments};
  PreferenceShelfSettings settings{UserDefaults::standard()};
  // Saves as the application makes them until a test holds them.
  testsupport::HeldShelfImageFiles images{UserDefaults::standard()};
  testsupport::RenderedShelfRecordings recordings{UserDefaults::standard()};
  testsupport::EditingShelfHistory history{testHistory(), projectStore};
  testsupport::FakeShelfDialogs dialogs;
  testsupport::FakeShelfNeighbours neighbours;
  CaptureShelf shelf{UserDefaults::standard(), clock, settings, images, recordings, history, dialogs, neighbours};
  testsupport::FakeShelfEditorOpeners editors;
  CaptureShelfPresenter shelfPresenter{shelf, UserDefaults::standard(), editors};
  QuickLookPreviewPresenter quickLook{shelfPresenter};
  PinnedScreenshotPresenter pins{shelfPresenter, UserDefaults::standard()};
  // What the shelf asked of its neighbours and dialogs, as the tests read and answer it.
  std::optional<QUrl> &quickLookURL = neighbours.quickLookFile;
  bool &quickLookVisible = neighbours.quickLookShows;
  int &quickLookDismissals = neighbours.quickLookDismissals;
  QList<QUrl> &pinned = neighbours.pinned;
  int &panelCloseRequests = neighbours.panelCloseRequests;
  QList<QUrl> &annotated = neighbours.annotated;
  QList<QUrl> &editedVideos = neighbours.editedVideos;
  QList<QUrl> &editing = history.editing;
  QStringList &saveFailures = dialogs.saveFailures;
  QList<SaveFailureChoice> &saveFailureAnswers = dialogs.saveFailureAnswers;
  QList<SavePanelRequest> &savePanels = dialogs.savePanels;
  std::optional<QUrl> &savePanelAnswer = dialogs.savePanelAnswer;
  QStringList &failures = dialogs.failures;
};

}  // namespace shelftest
