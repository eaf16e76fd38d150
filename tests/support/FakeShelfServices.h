#pragma once

// What the shelf reaches beside it, as recorders that a test reads and
// answers, and the real history and recordings with the parts that belong to
// the application's windows and the Studio made to the test's measure.
#include "shelf/ShelfDialogs.h"
#include "shelf/ShelfNeighbours.h"
#include "shelf/widgets/CaptureShelfHistory.h"
#include "shelf/widgets/CaptureShelfRecordings.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace testsupport {

// Records each dialog and answers it at once with what the test set.
class FakeShelfDialogs final : public ShelfDialogs {
public:
  void presentSaveFailure(const Failure &error, std::function<void(SaveFailureChoice)> answer) override {
    saveFailures.append(error.message);
    answer(saveFailureAnswers.isEmpty() ? SaveFailureChoice::cancel : saveFailureAnswers.takeFirst());
  }
  void chooseSaveLocation(const SavePanelRequest &request, std::function<void(std::optional<QUrl>)> done) override {
    savePanels.append(request);
    done(savePanelAnswer);
  }
  void presentFailure(const QString &message, const Failure &, const std::optional<QString> &detail) override {
    failures.append(message + (detail ? QStringLiteral(" | ") + *detail : QString()));
  }

  // The messages of the save-failure alerts, and the answers they get in turn (then: cancel).
  QStringList saveFailures;
  QList<SaveFailureChoice> saveFailureAnswers;
  QList<SavePanelRequest> savePanels;
  // What every save panel answers; none cancels.
  std::optional<QUrl> savePanelAnswer;
  // "message | detail" of each failure alert.
  QStringList failures;
};

// Quick Look as a file and a flag, and what the shelf asked of the pins, its
// panel and the editors.
class FakeShelfNeighbours final : public ShelfNeighbours {
public:
  void showQuickLook(const QUrl &file) override {
    quickLookFile = file;
    quickLookShows = true;
  }
  void dismissQuickLook() override {
    ++quickLookDismissals;
    quickLookFile.reset();
    quickLookShows = false;
  }
  [[nodiscard]] std::optional<QUrl> quickLookURL() const override { return quickLookFile; }
  [[nodiscard]] bool isQuickLookVisible() const override { return quickLookShows; }
  void pin(const QUrl &file) override { pinned.append(file); }
  void closePanelIfEmpty() override {
    ++panelCloseRequests;
    if (closePanel) closePanel();
  }
  void openAnnotation(const QUrl &file) override { annotated.append(file); }
  void openVideoEditor(const QUrl &movie) override { editedVideos.append(movie); }

  std::optional<QUrl> quickLookFile;
  bool quickLookShows = false;
  int quickLookDismissals = 0;
  QList<QUrl> pinned;
  int panelCloseRequests = 0;
  // A test with a real shelf panel closes it here; left empty, the count says it all.
  std::function<void()> closePanel;
  QList<QUrl> annotated;
  QList<QUrl> editedVideos;
};

// The real capture history, with the editors open being the files listed.
class EditingShelfHistory final : public CaptureShelfHistory {
public:
  using CaptureShelfHistory::CaptureShelfHistory;
  [[nodiscard]] bool isEditing(const QUrl &file) const override { return editing.contains(file); }

  QList<QUrl> editing;
};

// The plain movie files, or, once a test sets `projects`, recordings that
// stand for projects whose final video comes from a render the test runs.
class RenderedShelfRecordings final : public CaptureShelfRecordings {
public:
  using CaptureShelfRecordings::CaptureShelfRecordings;

  struct Projects {
    bool needsRender = true;
    // The render's answer while one is needed.
    QFuture<Result<QUrl>> render;
    // The final video once rendered.
    QUrl rendered;
  };

  [[nodiscard]] bool recordingNeedsRender(const QUrl &movie) const override {
    return projects ? projects->needsRender : CaptureShelfRecordings::recordingNeedsRender(movie);
  }
  [[nodiscard]] QFuture<Result<QUrl>> resolveRecording(const QUrl &movie) override {
    if (!projects) return CaptureShelfRecordings::resolveRecording(movie);
    return projects->needsRender ? projects->render : QtFuture::makeReadyFuture(Result<QUrl>(projects->rendered));
  }

  std::optional<Projects> projects;
};

}  // namespace testsupport
