#pragma once

// What the mascot reads of the desktop and the application and what it
// starts, as fakes whose answers a test sets and whose commands it reads.
#include "mascot/PoboClock.h"
#include "mascot/PoboEditors.h"
#include "mascot/PoboLibraryFeed.h"
#include "mascot/PoboLibraryWindow.h"
#include "mascot/widgets/PoboCommands.h"
#include "mascot/widgets/PoboDesktop.h"
#include "mascot/widgets/PoboRecording.h"
#include "mascot/widgets/PoboWork.h"

#include <QObject>
#include <QStringList>

#include <optional>
#include <utility>

namespace testsupport {

// A clock that runs with real time plus `ahead`, a still pointer and button,
// and chance that always lands in the middle of the range.
class FakePoboDesktop final : public PoboDesktop {
public:
  [[nodiscard]] double now() const override { return stopped ? ahead : PoboClock::uptime() + ahead; }
  [[nodiscard]] QPointF pointer() const override { return pointerAt; }
  [[nodiscard]] bool leftButtonDown() const override { return leftButton; }
  [[nodiscard]] bool reducedMotion() const override { return motionReduced; }
  [[nodiscard]] bool fullScreenApp(const QScreen *) const override { return fullScreen; }
  [[nodiscard]] double random(double low, double high) const override { return lowestChance ? low : (low + high) / 2; }

  // Seconds the clock is ahead of real time; with `stopped`, the clock reads just that.
  double ahead = 0;
  bool stopped = false;
  QPointF pointerAt{10, 10};
  bool leftButton = false;
  bool motionReduced = false;
  bool fullScreen = false;
  // Chance gives the low end of every range in place of the middle.
  bool lowestChance = false;
};

// A recording the test sets; the watch is left alone, the tests tell the pet
// of a change by running its check by hand.
class FakePoboRecording final : public PoboRecording {
public:
  [[nodiscard]] bool recordingOn() const override { return on; }
  [[nodiscard]] bool recordingPaused() const override { return paused; }
  [[nodiscard]] double recordedSeconds() const override { return seconds; }
  void watchRecording(PoboObservation &watch) const override { recordingWatch = &watch; }

  bool on = false;
  bool paused = false;
  double seconds = 0;
  // The last watch handed in.
  mutable PoboObservation *recordingWatch = nullptr;
};

// The application's other work as the test sets it; the reading count's watch
// is kept, so that a test reports changes through it.
class FakePoboWork final : public PoboWork {
public:
  [[nodiscard]] bool captureToolRunning() const override { return captureTool; }
  [[nodiscard]] bool countdownRunning() const override { return countdown; }
  [[nodiscard]] double exportProgress() const override { return progress; }
  [[nodiscard]] int readingCount() const override { return reading; }
  void watchReadingCount(PoboObservation &watch) const override { readingWatch = &watch; }

  bool captureTool = false;
  bool countdown = false;
  double progress = 0;
  int reading = 0;
  mutable PoboObservation *readingWatch = nullptr;
};

// Each command as a word in `actions` ("area", "text", "record", "window",
// "fullscreen"); the shortcut labels as the test set them.
class FakePoboCommands final : public PoboCommands {
public:
  void captureArea() override { actions << QStringLiteral("area"); }
  void captureText() override { actions << QStringLiteral("text"); }
  void recordScreen() override { actions << QStringLiteral("record"); }
  void captureWindow() override { actions << QStringLiteral("window"); }
  void captureFullscreen() override { actions << QStringLiteral("fullscreen"); }
  [[nodiscard]] QString textShortcutLabel() const override { return textLabel; }
  [[nodiscard]] QString panelShortcutLabel() const override { return panelLabel; }

  QStringList actions;
  QString textLabel;
  QString panelLabel;
};

// A library the test fills by hand. Thumbnail requests are kept for the test
// to answer, or answered at once with `image` when it is set; `publish`
// reaches every watch as a new scan would.
class FakePoboLibraryFeed final : public PoboLibraryFeed {
public:
  [[nodiscard]] QList<PoboRecentItem> items() const override { return library; }
  void refresh() override { ++refreshes; }
  QMetaObject::Connection watchContent(QObject *context, std::function<void()> changed) override {
    return QObject::connect(&m_scans, &QObject::objectNameChanged, context, std::move(changed));
  }
  void thumbnail(const PoboRecentItem &item, QObject *, std::function<void(QImage)> done) override {
    requests << item.id;
    if (image)
      done(*image);
    else
      pendingDone << std::move(done);
  }

  void publish() { m_scans.setObjectName(QString::number(++m_published)); }

  QList<PoboRecentItem> library;
  std::optional<QImage> image;
  int refreshes = 0;
  // The ids asked for, oldest first, and the answers still owed.
  QStringList requests;
  QList<std::function<void(QImage)>> pendingDone;

private:
  // Its name changes with every publication: a signal without a class of its own.
  QObject m_scans;
  int m_published = 0;
};

// The library window and the editors, each hand-off heard as a word in
// `opened` ("texts", "annotate <file name>", "studio <file name>"), the
// searches, the library showings and the images handed on.
class FakePoboHandoffs final : public PoboLibraryWindow, public PoboEditors {
public:
  void showTexts() override { opened << QStringLiteral("texts"); }
  void search(const QString &query) override { searched << query; }
  void showLibrary() override { ++libraries; }
  void annotate(const QUrl &image) override { opened << QStringLiteral("annotate ") + image.fileName(); }
  void editVideo(const QUrl &projectOrMovie) override { opened << QStringLiteral("studio ") + projectOrMovie.fileName(); }
  void openImages(const QList<QUrl> &urls) override { images << urls; }

  QStringList opened;
  QStringList searched;
  int libraries = 0;
  QList<QUrl> images;
};

}  // namespace testsupport
