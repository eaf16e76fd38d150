#pragma once

// What the library reaches beside it, as recorders that a test reads and
// answers: the history, the projects, the pictures, the windows and the
// shelf, and the index's pacing.
#include "library/CaptureLibraryModel.h"
#include "library/LibraryHistory.h"
#include "library/LibraryIndexPacing.h"
#include "library/LibraryNeighbours.h"
#include "library/LibraryPictures.h"
#include "library/LibraryProjects.h"
#include "library/LibraryShelf.h"
#include "platform/BackgroundPriority.h"
#include "recording/RecordingSession.h"

#include <QImageReader>
#include <QList>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace testsupport {

// Holds reads on their thread until opened, counting those that reached it.
class ReadGate {
public:
  void pass() {
    const bool lowered = BackgroundPriority::currentThreadIsLowered();
    std::unique_lock lock(m_mutex);
    ++m_held;
    m_passedLowered = m_passedLowered || lowered;
    m_opened.wait(lock, [this] { return m_open; });
  }
  void open() {
    {
      std::lock_guard lock(m_mutex);
      m_open = true;
    }
    m_opened.notify_all();
  }
  // Reads that reached the gate, held or let through.
  [[nodiscard]] int held() const {
    std::lock_guard lock(m_mutex);
    return m_held;
  }
  // Whether a read reached the gate on a thread below the process's priority.
  [[nodiscard]] bool passedLowered() const {
    std::lock_guard lock(m_mutex);
    return m_passedLowered;
  }

private:
  mutable std::mutex m_mutex;
  std::condition_variable m_opened;
  bool m_open = false;
  int m_held = 0;
  bool m_passedLowered = false;
};

// A history of the test's records in the test's folders, recording the
// renames and the records forgotten.
class FakeLibraryHistory final : public LibraryHistory {
public:
  [[nodiscard]] CaptureLibraryHistory history() const override {
    ++reads;
    CaptureLibraryHistory history{{}, complete};
    if (!shared && !gate) {
      history.records = records;
      return history;
    }
    // Made on the scan's thread, as the store's shared list is: from `shared`,
    // else from the records as they are now, once the gate lets it through.
    history.read = [list = shared ? shared : std::make_shared<const std::vector<CaptureLibraryHistorySnapshot>>(records),
                    gate = gate] {
      if (gate) gate->pass();
      return *list;
    };
    return history;
  }
  [[nodiscard]] QString historyDirectory() const override { return directory; }
  [[nodiscard]] QString recordingsDirectory() const override { return recordings; }
  void renameRecord(const QUuid &id, const QString &name) override { renamed << id.toString() + QLatin1Char('=') + name; }
  void forgetTrashedRecords(const QSet<QUuid> &ids) override { forgotten += ids; }

  std::vector<CaptureLibraryHistorySnapshot> records;
  bool complete = true;
  QString directory;
  QString recordings;
  // When set, the records come from this list, read on the scan's thread.
  std::shared_ptr<const std::vector<CaptureLibraryHistorySnapshot>> shared;
  // When set, every read waits on it, on the scan's thread.
  std::shared_ptr<ReadGate> gate;
  mutable int reads = 0;
  // "{id}=name" of each rename.
  QStringList renamed;
  QSet<QUuid> forgotten;
};

// The recorder's folder, the drafts and the projects as counters; movies
// resolve to themselves, at once or when the test lets them; display names
// are written through the project's own writer.
class FakeLibraryProjects final : public LibraryProjects {
public:
  [[nodiscard]] std::optional<QString> activeRecordingFolder() const override { return activeFolder; }
  void flushDrafts() override { ++draftFlushes; }
  void resolveMovie(const QUrl &movie, std::function<void(Result<QUrl>)> done) override {
    if (!holdResolves) return done(movie);
    heldResolves.push_back([movie, done = std::move(done)] { done(movie); });
  }
  Result<void> setDisplayName(const RecordingSession &session, const QString &name) override {
    displayNames << name;
    return session.updateProjectMetadata([&name](RecordingProjectMetadata &metadata) { metadata.displayName = name; });
  }
  void reloadProjects() override { ++reloads; }

  std::optional<QString> activeFolder;
  int draftFlushes = 0;
  bool holdResolves = false;
  // The resolves held, each answering with its movie when called.
  std::vector<std::function<void()>> heldResolves;
  QStringList displayNames;
  int reloads = 0;
};

// Image files as they are, no movie frames, no text, and the clipboard's read
// as the application's; a test replaces the answers it exercises. Every
// answer runs on worker threads.
class FakeLibraryPictures final : public LibraryPictures {
public:
  using Load = std::function<QImage(const QString &path, int maxPixelSize)>;
  using Frame = std::function<QImage(const QString &path, double seconds, int maxPixelSize)>;
  using Recognize = std::function<std::vector<CaptureTextLine>(const QImage &image, const std::vector<QRect> &regions,
                                                               const std::function<bool()> &cancelled)>;

  [[nodiscard]] QImage loadImage(const QString &path, int maxPixelSize) const override { return load(path, maxPixelSize); }
  [[nodiscard]] QImage movieFrame(const QString &path, double seconds, int maxPixelSize) const override {
    return frame(path, seconds, maxPixelSize);
  }
  [[nodiscard]] std::vector<CaptureTextLine> recognizeLines(const QImage &image, const std::vector<QRect> &regions,
                                                            const std::function<bool()> &cancelled) const override {
    return recognize(image, regions, cancelled);
  }
  [[nodiscard]] Result<ScreenshotFileActions::ClipboardImage> readForClipboard(const QUrl &image) const override {
    clipboardReadThread = QThread::currentThread();
    if (clipboardGate) clipboardGate->acquire();
    return ScreenshotFileActions::readForClipboard(image);
  }

  static QImage readImageFile(const QString &path, int maxPixelSize) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > maxPixelSize)
      reader.setScaledSize(size.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio));
    return reader.read();
  }

  Load load = &readImageFile;
  Frame frame = [](const QString &, double, int) { return QImage(); };
  Recognize recognize = [](const QImage &, const std::vector<QRect> &, const std::function<bool()> &) {
    return std::vector<CaptureTextLine>{};
  };
  // The thread of the last clipboard read.
  mutable std::atomic<QThread *> clipboardReadThread = nullptr;
  // When set, each clipboard read waits for one release of it.
  QSemaphore *clipboardGate = nullptr;
};

// Quick Look as a file, and what the library asked of the editors, the file
// manager, the export dialog, the application and the settings window.
class FakeLibraryNeighbours final : public LibraryNeighbours {
public:
  struct QuickLook {
    QUrl file;
    QUrl editorURL;
  };

  [[nodiscard]] std::optional<QUrl> quickLookURL() const override {
    return quickLookShown ? std::optional(quickLookShown->file) : std::nullopt;
  }
  void showQuickLook(const QUrl &file, const QUrl &editorURL) override { quickLookShown = QuickLook{file, editorURL}; }
  void dismissQuickLook() override {
    ++quickLookDismissals;
    quickLookShown.reset();
  }
  void openAnnotation(const QUrl &image) override { annotated << image; }
  void openVideoEditor(const QUrl &recording) override { editedVideos << recording; }
  void reveal(const QList<QUrl> &files) override { revealed << files; }
  void chooseExportFolder(const QString &, const QString &message, std::function<void(std::optional<QString>)> done) override {
    exportMessages << message;
    done(exportFolder);
  }
  void activateApplication() override { ++activations; }
  void openSettings() override { ++settingsOpened; }

  std::optional<QuickLook> quickLookShown;
  int quickLookDismissals = 0;
  QList<QUrl> annotated;
  QList<QUrl> editedVideos;
  // The files of each reveal.
  QList<QList<QUrl>> revealed;
  QStringList exportMessages;
  // What every export dialog answers; none cancels.
  std::optional<QString> exportFolder;
  int activations = 0;
  int settingsOpened = 0;
};

// The cards the library took off the shelf.
class FakeLibraryShelf final : public LibraryShelf {
public:
  void dismissVideo(const QUrl &target) override { dismissedVideos << target; }
  void dismissRecording(const RecordingSession &session) override { dismissedRecordings << session.directoryURL; }
  void dismissImage(const QUrl &file) override { dismissedImages << file; }

  QList<QUrl> dismissedVideos;
  QList<QUrl> dismissedRecordings;
  QList<QUrl> dismissedImages;
};

// Every port of the library model, to build one (or several over the same fakes).
struct FakeLibraryServices {
  FakeLibraryHistory history;
  FakeLibraryProjects projects;
  FakeLibraryPictures pictures;
  FakeLibraryNeighbours neighbours;
  FakeLibraryShelf shelf;
};

// A model over the fakes, which outlive it.
inline std::unique_ptr<CaptureLibraryModel> makeLibraryModel(FakeLibraryServices &services) {
  return std::make_unique<CaptureLibraryModel>(services.history, services.projects, services.pictures, services.neighbours,
                                               services.shelf);
}

// Holds the index's reading while the test says so; never pauses otherwise,
// whatever the machine's power profile.
class FakeLibraryIndexPacing final : public LibraryIndexPacing {
public:
  [[nodiscard]] bool shouldPause() override { return paused; }

  bool paused = false;
};

}  // namespace testsupport
