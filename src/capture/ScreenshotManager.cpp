#include "ScreenshotManager.h"

#include "capture/ScreenshotFileNaming.h"

#include "capture/NotchBarTrimmer.h"
#include "desktop/PreviewWindowCaptureExclusion.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/CapturePng.h"
#include "platform/Displays.h"
#include "platform/GuiLibraries.h"
#include "platform/MonotonicClock.h"
#include "platform/ScreenGrabber.h"
#include "capture/CaptureLog.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTimer>
#include <QUuid>

#include <memory>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int kMaxNameCounter = 10000;
// Time for the server to take hidden windows off the screen and for the
// windows beneath to repaint before the tool takes its picture.
constexpr int kHiddenWindowsSettleMs = 100;
// How long a tool asked to end at quit may take before it is killed.
constexpr int kToolEndGraceMs = 1000;
// The tool's status for a selection the user cancelled (Escape or a right click).
constexpr int kToolCancelledStatus = 1;

QStringList interactiveArguments(const QString &mode, ScreenshotManager::Shadow shadow, int delaySeconds) {
  QStringList arguments{mode};
  if (shadow == ScreenshotManager::Shadow::omit) arguments << QStringLiteral("-o");
  if (delaySeconds >= 1) arguments << QStringLiteral("-T") << QString::number(delaySeconds);
  return arguments;
}

}  // namespace

// One run of the tool, and how it was ended when not by itself.
struct ScreenshotManager::ToolRun {
  QProcess *process = nullptr;
  std::optional<Failure> endedWith;
  bool endedQuietly = false;  // at quit: the caller hears nothing happened
};

ScreenshotManager::ScreenshotManager(UserDefaults &defaults, QThreadPool &jobs, PreviewWindowCaptureExclusion *exclusion,
                                     QObject *parent)
    : QObject(parent), m_defaults(defaults), m_jobs(jobs), m_exclusion(exclusion), m_toolPath(defaultToolPath()) {
  if (auto *application = QCoreApplication::instance())
    connect(application, &QCoreApplication::aboutToQuit, this, &ScreenshotManager::endRunningTools);
}

ScreenshotManager::~ScreenshotManager() { endRunningTools(); }

void ScreenshotManager::endRunningTools() {
  // Whatever they were doing, their callers hear that nothing was captured.
  m_endingAll = true;
  const auto resetEnding = qScopeGuard([this] { m_endingAll = false; });
  // Those still waiting never start.
  for (const WaitingRun &waiting : std::exchange(m_waitingRuns, {})) waiting.done(std::optional<QString>());
  if (m_running) m_running->endedQuietly = true;
  const auto processes = findChildren<QProcess *>(Qt::FindDirectChildrenOnly);
  for (QProcess *process : processes) {
    if (process->state() == QProcess::NotRunning) continue;
    process->terminate();
    if (!process->waitForFinished(kToolEndGraceMs)) {
      process->kill();
      process->waitForFinished(kToolEndGraceMs);
    }
  }
}

QStringList ScreenshotManager::fullscreenArguments(int displayNumber) {
  return {QStringLiteral("-D"), QString::number(displayNumber)};
}

QStringList ScreenshotManager::windowArguments(Shadow shadow, int delaySeconds) {
  return interactiveArguments(QStringLiteral("-w"), shadow, delaySeconds);
}

QStringList ScreenshotManager::areaArguments(Shadow shadow, int delaySeconds) {
  return interactiveArguments(QStringLiteral("-i"), shadow, delaySeconds);
}

QStringList ScreenshotManager::textAreaArguments(int delaySeconds) {
  return areaArguments(Shadow::omit, delaySeconds) << QStringLiteral("-r");
}

QStringList ScreenshotManager::commonTail(const QString &path) {
  return {QStringLiteral("-x"), QStringLiteral("-t"), QStringLiteral("png"), path};
}

int ScreenshotManager::screencaptureDisplayIndex(std::optional<quint32> displayID, const QList<quint32> &displays) {
  if (!displayID) return 1;
  const qsizetype index = displays.indexOf(*displayID);
  return index < 0 ? 1 : int(index) + 1;
}

QString ScreenshotManager::generateTempPath(const QString &directory, const QDateTime &now, const QString &extension,
                                            const std::function<bool(const QString &)> &isTaken) {
  const QDir folder(directory);
  const QString stem = QStringLiteral("Glimmora_") + ScreenshotFileNaming::timestamp(now);
  QString path = folder.filePath(stem + QLatin1Char('.') + extension);
  for (int counter = 1; isTaken(path); ++counter) {
    if (counter > kMaxNameCounter) {
      return folder.filePath(QStringLiteral("Glimmora_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                             QLatin1Char('.') + extension);
    }
    path = folder.filePath(stem + QLatin1Char('-') + QString::number(counter) + QLatin1Char('.') + extension);
  }
  return path;
}

QString ScreenshotManager::defaultToolPath() {
  // A helper of this installation, never another one found on the PATH:
  // lib/glimmora beside the program's folder, installed as in the build tree.
  if (!QCoreApplication::instance()) return {};
  const QFileInfo tool(QDir(QCoreApplication::applicationDirPath())
                           .filePath(QStringLiteral("../lib/glimmora/") + QString::fromLatin1(kToolName)));
  return tool.isFile() && tool.isExecutable() ? tool.absoluteFilePath() : QString();
}

QString ScreenshotManager::directory() const {
  return m_directory.isEmpty() ? AppPaths::temporaryDirectory() : m_directory;
}

namespace {

StillCaptureOutcome fileOutcome(const CaptureToolOutcome &tool) {
  if (!tool) return tool.error();
  return tool.value() ? std::optional(QUrl::fromLocalFile(*tool.value())) : std::nullopt;
}

Failure selectionEnded() {
  return Failure(CaptureFailureKind::selectionEnded,
                 QCoreApplication::translate("ScreenshotManager",
                                             "A newer capture request ended the selection that was waiting for a click."));
}

// The tool's last line on its error output, without its name.
QString toolMessage(const QByteArray &errorOutput) {
  const QList<QByteArray> lines = errorOutput.trimmed().split('\n');
  QString last = QString::fromLocal8Bit(lines.isEmpty() ? QByteArray() : lines.last()).trimmed();
  const QString prefix = QString::fromLatin1(ScreenshotManager::kToolName) + QStringLiteral(": ");
  if (last.startsWith(prefix)) last = last.mid(prefix.size());
  return last;
}

}  // namespace

void ScreenshotManager::captureFullscreen(std::optional<quint32> displayID, Completion done) {
  const QList<DisplayInfo> displays = Displays::list();
  QList<quint32> identifiers;
  for (const DisplayInfo &display : displays) identifiers.append(display.id);
  const int number = screencaptureDisplayIndex(displayID, identifiers);
  // Only the windows of ours on that display could be in its picture.
  const std::optional<QRect> area =
      number <= displays.size() ? std::optional(displays[number - 1].bounds) : std::nullopt;
  runScreencapture(RunKind::fullscreen, fullscreenArguments(number),
                   [this, displayID, done = std::move(done)](const CaptureToolOutcome &tool) {
                     if (tool && tool.value()) trimEmptyMenuBarIfNeeded(*tool.value(), displayID);
                     done(fileOutcome(tool));
                   },
                   area);
}

void ScreenshotManager::captureWindow(Shadow shadow, int delaySeconds, Completion done) {
  runScreencapture(RunKind::selection, windowArguments(shadow, delaySeconds),
                   [done = std::move(done)](const CaptureToolOutcome &tool) { done(fileOutcome(tool)); });
}

void ScreenshotManager::captureArea(Shadow shadow, int delaySeconds, Completion done) {
  runScreencapture(RunKind::selection, areaArguments(shadow, delaySeconds),
                   [done = std::move(done)](const CaptureToolOutcome &tool) { done(fileOutcome(tool)); });
}

void ScreenshotManager::captureTextArea(int delaySeconds, Completion done) {
  runScreencapture(RunKind::selection, textAreaArguments(delaySeconds),
                   [done = std::move(done)](const CaptureToolOutcome &tool) { done(fileOutcome(tool)); });
}

void ScreenshotManager::endSelection(const Failure &why) {
  if (!m_selection || !m_selection->process) return;
  if (!m_selection->endedWith && !m_selection->endedQuietly) m_selection->endedWith = why;
  if (m_selection->process->state() != QProcess::NotRunning) m_selection->process->terminate();
}

void ScreenshotManager::runScreencapture(RunKind kind, const QStringList &arguments, ToolCompletion done,
                                         std::optional<QRect> area) {
  // A selection still waiting for its turn would only be ended by this
  // capture: it ends now, and its caller hears at once, so that a burst of
  // selections holds no places in the queue.
  QList<WaitingRun> superseded;
  for (auto waiting = m_waitingRuns.begin(); waiting != m_waitingRuns.end();) {
    if (waiting->kind != RunKind::selection) {
      ++waiting;
      continue;
    }
    superseded.append(std::move(*waiting));
    waiting = m_waitingRuns.erase(waiting);
  }
  m_waitingRuns.append(WaitingRun{kind, arguments, std::move(done), area});
  // The selection on screen gives way; this capture runs once its tool is gone.
  endSelection(selectionEnded());
  startWaitingRun();
  for (const WaitingRun &ended : superseded) ended.done(selectionEnded());
}

void ScreenshotManager::startWaitingRun() {
  while (!m_running && !m_endingAll && !m_waitingRuns.isEmpty()) startRun(m_waitingRuns.takeFirst());
}

void ScreenshotManager::startRun(const WaitingRun &waiting) {
  const RunKind kind = waiting.kind;
  const QStringList &arguments = waiting.arguments;
  const ToolCompletion &done = waiting.done;
  const auto fail = [this, done](CaptureFailureKind kind, const QString &reason) {
    logLine(lcCapture, QStringLiteral("screencapture failed: ") + reason);
    QTimer::singleShot(0, this, [done, failure = Failure(kind, reason)] { done(failure); });
  };
  const QString folder = directory();
  if (folder.isEmpty()) {
    fail(CaptureFailureKind::noTemporaryFolder,
         tr("No private temporary folder could be made for the capture (in $XDG_RUNTIME_DIR or the cache folder)."));
    return;
  }
  if (m_toolPath.isEmpty()) {
    fail(CaptureFailureKind::toolMissing,
         tr("The screen-capture tool %1 was not found.").arg(QString::fromLatin1(kToolName)));
    return;
  }
  const QString path = generateTempPath(folder, QDateTime::currentDateTime(), QStringLiteral("png"),
                                        [this](const QString &candidate) {
                                          return m_pathsInUse.contains(candidate) || QFileInfo::exists(candidate);
                                        });
  m_pathsInUse.insert(path);
  const bool selection = kind == RunKind::selection;

  using HiddenWindows = PreviewWindowCaptureExclusion::HiddenWindows;
  const auto hidden =
      std::make_shared<HiddenWindows>(m_exclusion ? m_exclusion->hideForCapture(waiting.area) : HiddenWindows());

  // The tool's file is read as soon as it is written, and notices follow.
  GuiLibraries::loadInBackground(m_jobs);
  auto *process = new QProcess(this);
  process->setStandardOutputFile(QProcess::nullDevice());
  const auto run = std::make_shared<ToolRun>();
  run->process = process;
  m_running = run;
  if (selection) {
    m_selection = run;
    // A selection nobody finishes must not hold back every later capture.
    const int delaySeconds = int(arguments.indexOf(QStringLiteral("-T")) >= 0
                                     ? arguments.value(arguments.indexOf(QStringLiteral("-T")) + 1).toInt()
                                     : 0);
    auto *timeout = new QTimer(process);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, this, [this, run] {
      if (m_selection != run) return;
      endSelection(Failure(CaptureFailureKind::selectionTimedOut,
                           tr("The selection waited too long for a click and was ended.")));
    });
    timeout->start(m_selectionTimeoutMs + std::max(0, delaySeconds) * 1000);
  }
  // In the child, before the tool runs: it dies with us, also when we crash
  // or are killed, so that no overlay and no grab outlives the application.
  const pid_t parent = ::getpid();
  process->setChildProcessModifier([parent] {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
  });
  // Exactly one of the two signals ends a run: a process that never started
  // reports only the error.
  const auto finish = std::make_shared<std::function<void(CaptureToolOutcome)>>(
      [this, run, path, hidden, done](CaptureToolOutcome result) {
        m_pathsInUse.remove(path);
        if (m_running == run) m_running.reset();
        if (m_selection == run) m_selection.reset();
        hidden->restore();
        run->process->deleteLater();
        if (run->endedQuietly || m_endingAll) result = std::optional<QString>();
        else if (run->endedWith) result = *run->endedWith;
        done(std::move(result));
        // The capture that waited for this one.
        startWaitingRun();
      });
  connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart || !*finish) return;
    const QString reason = tr("The screen-capture tool could not be started: %1").arg(process->errorString());
    logLine(lcCapture, QStringLiteral("screencapture failed: ") + reason);
    std::exchange(*finish, nullptr)(Failure(CaptureFailureKind::toolFailed, reason));
  });
  connect(process, &QProcess::finished, this, [process, path, finish](int exitCode, QProcess::ExitStatus status) {
    if (!*finish) return;
    const QByteArray errorOutput = process->readAllStandardError();
    for (const QByteArray &line : errorOutput.split('\n'))
      if (!line.trimmed().isEmpty()) logPlain(lcCapture, QString::fromLocal8Bit(line));
    const bool normal = status == QProcess::NormalExit;
    if (normal && exitCode == 0 && QFileInfo(path).isFile()) return std::exchange(*finish, nullptr)(std::optional(path));
    if (normal && exitCode == kToolCancelledStatus) return std::exchange(*finish, nullptr)(std::optional<QString>());
    QString cause = toolMessage(errorOutput);
    if (cause.isEmpty())
      cause = !normal ? tr("it ended unexpectedly") : exitCode == 0 ? tr("it wrote no file") : tr("it ended with status %1").arg(exitCode);
    std::exchange(*finish, nullptr)(
        Failure(CaptureFailureKind::toolFailed, tr("The screen-capture tool could not take the capture: %1").arg(cause)));
  });
  // With windows of ours hidden, the tool starts at once and waits for them
  // to leave the screen itself: its start and their going overlap. Told
  // which windows they are, it may see them gone before the moment.
  if (!hidden->isEmpty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const qint64 notBefore = qint64(MonotonicClock::now() * 1000.0) + kHiddenWindowsSettleMs;
    environment.insert(QString::fromLatin1(kGrabNotBeforeVariable), QString::number(notBefore));
    if (const auto &left = hidden->leftWindows())
      environment.insert(QString::fromLatin1(kLeftWindowsVariable), QString::fromLatin1(encodeLeftWindows(*left)));
    process->setProcessEnvironment(environment);
  }
  const QStringList toolArguments = arguments + commonTail(path);
  QTimer::singleShot(0, process, [run, finish, program = m_toolPath, toolArguments] {
    // Ended before it started: it never shows.
    if (run->endedWith || run->endedQuietly) {
      if (*finish) std::exchange(*finish, nullptr)(std::optional<QString>());
      return;
    }
    run->process->start(program, toolArguments);
  });
}

void ScreenshotManager::trimEmptyMenuBarIfNeeded(const QString &path, std::optional<quint32> displayID) {
  if (!displayID || !NotchBarTrimmer::mayTrim(*displayID, m_defaults, m_screenMetrics)) return;
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) return;
  const auto trimmed = NotchBarTrimmer::trimmingEmptyMenuBar(image, *displayID, m_defaults, m_screenMetrics);
  if (!trimmed) return;
  // Written beside the capture and renamed over it: a failed write leaves
  // the untrimmed file whole.
  QImage stored = *trimmed;
  for (const QString &key : image.textKeys()) stored.setText(key, image.text(key));
  const Result<void> written =
      AtomicFile::writeWith(path, [&stored](QIODevice &device) { return CapturePng::write(device, stored); });
  if (!written) logLine(lcCapture, QStringLiteral("The capture stays untrimmed: ") + written.errorMessage());
}
