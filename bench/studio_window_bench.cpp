// The Studio window on a 30-minute project with 200 lane items: the time from
// creating the window to its first painted picture, and the longest GUI-thread
// frame while scrubbing the playhead and while zooming the timeline.
// Usage: studio_window_bench [WORK_FOLDER]
#include "app/StudioServices.h"
#include "media/EditedMoviePlayer.h"
#include "media/TestMovie.h"
#include "recording/CaptureManifest.h"
#include "studio/RecordingStudioWindow.h"
#include "studio/StudioCanvas.h"
#include "studio/look/RecordingEditDocument.h"
#include "studio/model/RecordingStudioModel.h"
#include "studio/timeline/StudioTimelineDock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QPaintEvent>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kSeconds = 30 * 60;

QString longScreen(const QString &folder) {
  const QString path = QDir(folder).filePath(QStringLiteral("screen-30min.mov"));
  if (QFile::exists(path)) return path;
  std::fprintf(stderr, "writing %s\n", qPrintable(path));
  testmovie::Recipe recipe;
  recipe.seconds = kSeconds;
  recipe.fps = 2;
  QString error;
  if (!testmovie::write(path + QStringLiteral(".partial.mov"), recipe, &error)) {
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
    std::exit(1);
  }
  QFile::rename(path + QStringLiteral(".partial.mov"), path);
  return path;
}

// 50 each of texts, zooms, redactions and camera layouts, spread over the recording.
RecordingEditDocument crowdedDocument() {
  RecordingEditDocument document;
  std::vector<RecordingTextOverlay> texts;
  std::vector<RecordingRedaction> redactions;
  std::vector<RecordingCameraLayoutCue> layouts;
  for (int i = 0; i < 50; ++i) {
    const double start = i * (kSeconds / 50);
    RecordingTextOverlay text;
    text.id = QUuid::createUuid();
    text.start = start;
    text.end = start + 10;
    text.text = QStringLiteral("Title %1").arg(i);
    texts.push_back(text);
    ZoomCue cue;
    cue.id = QUuid::createUuid();
    cue.start = start + 12;
    cue.end = start + 18;
    document.zoomCues.push_back(cue);
    RecordingRedaction redaction;
    redaction.id = QUuid::createUuid();
    redaction.start = start + 20;
    redaction.end = start + 25;
    redactions.push_back(redaction);
    RecordingCameraLayoutCue layout;
    layout.id = QUuid::createUuid();
    layout.start = start + 5;
    layout.end = start + 15;
    layouts.push_back(layout);
  }
  document.textOverlays = texts;
  document.redactions = redactions;
  document.cameraLayoutCues = layouts;
  return document;
}

// Records when the canvas first paints with a picture.
class FirstPicture final : public QObject {
public:
  explicit FirstPicture(RecordingStudioModel &model) : m_model(model) {}
  bool painted = false;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint && m_model.isLoaded() && !m_model.player().frame().screen.isNull())
      painted = true;
    return QObject::eventFilter(watched, event);
  }

private:
  RecordingStudioModel &m_model;
};

// The longest turn of the event loop, with the painting it brings, over
// `steps` calls of `step`.
template <typename Step>
double longestFrame(int steps, Step step) {
  double longest = 0;
  for (int i = 0; i < steps; ++i) {
    QElapsedTimer timer;
    timer.start();
    step(i);
    QCoreApplication::processEvents();
    longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
  }
  return longest;
}

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  const QString screen = longScreen(work);

  StudioServices services;
  QTemporaryDir folder;
  const QString project = QDir(folder.path()).filePath(QStringLiteral("Bench.glimmora-rec"));
  QDir().mkpath(project);
  QFile::copy(screen, QDir(project).filePath(QStringLiteral("screen.mov")));
  if (!CaptureManifest::writeDocument(QDir(project).filePath(QStringLiteral("edit.json")), crowdedDocument().toJson())) {
    std::fprintf(stderr, "cannot write the edit document\n");
    return 1;
  }

  QElapsedTimer opening;
  opening.start();
  RecordingStudioWindow window(QUrl::fromLocalFile(project), services.services());
  FirstPicture first(window.model());
  window.canvas()->installEventFilter(&first);
  window.resize(1360, 860);
  window.show();
  while (!first.painted && opening.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  std::printf("open to first painted picture: %.0f ms%s\n", double(opening.elapsed()),
              first.painted ? "" : " (no picture within 30 s)");

  RecordingStudioModel &model = window.model();
  StudioTimelineDock &dock = *window.dock();
  const double scrubbing = longestFrame(200, [&](int i) {
    model.setHoverPreviewTime(std::nullopt);
    model.seek(kSeconds * i / 200);
  });
  std::printf("longest frame while scrubbing (200 seeks): %.1f ms\n", scrubbing);
  const double zooming = longestFrame(60, [&](int i) { dock.applyZoom(i < 30 ? 1.2 : 1 / 1.2, kSeconds / 3); });
  std::printf("longest frame while zooming (60 steps): %.1f ms\n", zooming);
  window.model().teardown();
  return 0;
}
