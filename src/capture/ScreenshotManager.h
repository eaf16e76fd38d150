#pragma once

#include "capture/CaptureFailureKind.h"
#include "capture/NotchBarTrimmer.h"

#include <QDateTime>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class PreviewWindowCaptureExclusion;
class QThreadPool;
class UserDefaults;

// Takes the pixels of every still capture by running the screen-capture tool
// (glimmora-screencapture) as a child process that writes a PNG into the
// application's private temporary folder. Knows nothing of history, shelf or
// sound. The application's own windows that must stay out of captures are
// hidden while the tool runs (for a whole display, those that meet it). One
// tool runs at a time, since each is a client of the X server, which takes
// only a few hundred: captures asked for while one runs wait their turn in
// the order asked (the caller bounds how many wait). A selection gives way
// to any capture asked for after it: one waiting for a click ends, one still
// waiting for its turn never shows (its caller hears `selectionEnded` at
// once, from within the newer call), since a second overlay would stack on
// the first and a full-screen picture would show it;
// a selection nobody finishes ends after selectionTimeoutMs (`selectionTimedOut`).
// A run that cannot be made fails with its cause (CaptureFailureKind): no
// private temporary folder, no tool, or the tool's own message (a full disk).
// The tool ends with the application: it is told to die with its parent, and
// the runs still going when the application quits are ended.
// GUI thread only; the event loop keeps running while the tool waits for the user.
class ScreenshotManager final : public QObject {
  Q_OBJECT
public:
  enum class Shadow { include, omit };
  // Called once on the GUI thread, never before the capture call has
  // returned: the written file, nothing when the user cancelled, or why no
  // capture was made.
  using Completion = std::function<void(StillCaptureOutcome)>;

  static constexpr const char *kToolName = "glimmora-screencapture";

  // `defaults` is read for "trimFullscreenMenuBar"; the image and font
  // libraries load on `jobs` while the tool runs; the windows of `exclusion`
  // (none: no windows) are hidden around each run of the tool.
  ScreenshotManager(UserDefaults &defaults, QThreadPool &jobs, PreviewWindowCaptureExclusion *exclusion = nullptr,
                    QObject *parent = nullptr);
  ~ScreenshotManager() override;

  // The tool to run; by default the one in lib/glimmora beside the application's
  // folder, empty when there is none.
  void setToolPath(const QString &path) { m_toolPath = path; }
  [[nodiscard]] QString toolPath() const { return m_toolPath; }
  // Where the files go; by default the private temporary folder.
  void setDirectory(const QString &directory) { m_directory = directory; }
  // What the displays report of a camera housing; by default the platform's.
  void setScreenMetrics(NotchBarTrimmer::MetricsLookup metrics) { m_screenMetrics = std::move(metrics); }
  // How long a selection may wait for a click, after its delay.
  static constexpr int kSelectionTimeoutMs = 2 * 60 * 1000;
  void setSelectionTimeout(int milliseconds) { m_selectionTimeoutMs = milliseconds; }

  // The display with that identifier (none: the first display), then an empty
  // camera-housing strip is trimmed when the display has one.
  void captureFullscreen(std::optional<quint32> displayID, Completion done);
  // Interactive window selection; the tool waits `delaySeconds` first when it is 1 or more.
  void captureWindow(Shadow shadow, int delaySeconds, Completion done);
  // Interactive area selection; the same two rules.
  void captureArea(Shadow shadow, int delaySeconds, Completion done);
  // The same for an area read for its text: the overlay says so.
  void captureTextArea(int delaySeconds, Completion done);

  // True while a window or area selection runs (from the tool's start to its end).
  [[nodiscard]] bool isSelecting() const { return m_selection != nullptr; }
  // Ends the run still going (the tool is asked to end, then killed) and the
  // ones waiting for it; each completes with nothing. Called when the application quits.
  void endRunningTools();

  // The tool's arguments before the common tail.
  [[nodiscard]] static QStringList fullscreenArguments(int displayNumber);
  [[nodiscard]] static QStringList windowArguments(Shadow shadow, int delaySeconds);
  [[nodiscard]] static QStringList areaArguments(Shadow shadow, int delaySeconds);
  [[nodiscard]] static QStringList textAreaArguments(int delaySeconds);
  // "-x", "-t", "png" and the path, which is always last.
  [[nodiscard]] static QStringList commonTail(const QString &path);

  // The tool's display number (counted from 1) of a display identifier among
  // the displays in the tool's order; 1 for none or an unknown identifier.
  [[nodiscard]] static int screencaptureDisplayIndex(std::optional<quint32> displayID,
                                                     const QList<quint32> &displays);

  // "Glimmora_<yyyy-MM-dd-HH-mm-ss>.<extension>" in `directory`; when taken,
  // "-1" ... "-10000" before the extension; after that a UUID name.
  [[nodiscard]] static QString generateTempPath(const QString &directory, const QDateTime &now,
                                                const QString &extension,
                                                const std::function<bool(const QString &)> &isTaken);

  // The tool beside the running executable, else on PATH; empty when neither.
  [[nodiscard]] static QString defaultToolPath();

private:
  enum class RunKind { fullscreen, selection };
  struct ToolRun;
  using ToolCompletion = std::function<void(CaptureToolOutcome)>;
  struct WaitingRun {
    RunKind kind;
    QStringList arguments;
    ToolCompletion done;
    std::optional<QRect> area;
  };
  // Queues the run; it starts when no other tool runs.
  // `area`: what the picture takes in root pixels (none: anything, as a selection may).
  void runScreencapture(RunKind kind, const QStringList &arguments, ToolCompletion done,
                        std::optional<QRect> area = std::nullopt);
  // Starts the first waiting run, when no tool runs.
  void startWaitingRun();
  void startRun(const WaitingRun &run);
  // Ends the selection waiting for a click; its caller gets `why`.
  void endSelection(const Failure &why);
  void trimEmptyMenuBarIfNeeded(const QString &path, std::optional<quint32> displayID);
  [[nodiscard]] QString directory() const;

  UserDefaults &m_defaults;
  QThreadPool &m_jobs;
  PreviewWindowCaptureExclusion *m_exclusion = nullptr;
  QString m_toolPath;
  QString m_directory;
  NotchBarTrimmer::MetricsLookup m_screenMetrics = NotchBarTrimmer::platformMetrics;
  // Paths handed to running tools: never handed out twice, also before the file exists.
  QSet<QString> m_pathsInUse;
  // The tool's run going now, and the same run when it is a selection.
  std::shared_ptr<ToolRun> m_running;
  std::shared_ptr<ToolRun> m_selection;
  // Captures asked for while a tool ran, in the order asked.
  QList<WaitingRun> m_waitingRuns;
  int m_selectionTimeoutMs = kSelectionTimeoutMs;
  bool m_endingAll = false;
};
