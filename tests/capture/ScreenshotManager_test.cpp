#include "capture/ScreenshotManager.h"

#include "desktop/PreviewWindowCaptureExclusion.h"

#include "platform/MonotonicClock.h"
#include "platform/ScreenGrabber.h"
#include "platform/UserDefaults.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Table rows print by their name.
using ::PrintTo;

using Shadow = ScreenshotManager::Shadow;

std::optional<QUrl> fileOf(const StillCaptureOutcome &outcome) { return outcome ? outcome.value() : std::nullopt; }

// A stand-in for the screen-capture tool: a shell script that records its
// arguments and then behaves as `body` says ("$out" is the path it was given).
class FakeTool {
public:
  FakeTool(const QString &name, const QString &body) {
    const QDir dir(testsupport::sandboxHome());
    m_path = dir.filePath(name + QStringLiteral(".sh"));
    m_arguments = dir.filePath(name + QStringLiteral(".args"));
    QFile script(m_path);
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nfor out; do :; done\n%2\n")
                     .arg(m_arguments, body)
                     .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  }

  [[nodiscard]] QString path() const { return m_path; }
  [[nodiscard]] QStringList arguments() const {
    QFile file(m_arguments);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

private:
  QString m_path;
  QString m_arguments;
};

class ScreenshotManagerTest : public testing::Test {
protected:
  void SetUp() override {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    picture = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("picture.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(200, 80, 20));
    image.save(picture);
    manager.setDirectory(folder);
  }

  // Runs a capture and waits for its one completion.
  StillCaptureOutcome outcomeOf(const std::function<void(ScreenshotManager::Completion)> &capture) {
    int calls = 0;
    std::optional<StillCaptureOutcome> result;
    capture([&](StillCaptureOutcome outcome) {
      ++calls;
      result = std::move(outcome);
    });
    EXPECT_TRUE(testsupport::waitUntil([&] { return calls > 0; }, 10000));
    testsupport::waitUntil([] { return false; }, 50);
    EXPECT_EQ(calls, 1);
    return result.value_or(Failure(QStringLiteral("no completion")));
  }
  // The file a capture wrote; nothing when it was cancelled or failed.
  std::optional<QUrl> run(const std::function<void(ScreenshotManager::Completion)> &capture) {
    return fileOf(outcomeOf(capture));
  }

  QString copiesPicture() const { return QStringLiteral("cp '%1' \"$out\"").arg(picture); }

  UserDefaults defaults{QDir(testsupport::sandboxHome()).filePath(QStringLiteral("manager-defaults.json"))};
  QThreadPool jobs;
  ScreenshotManager manager{defaults, jobs, nullptr};
  QString folder = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("captures"));
  QString picture;
};

struct ArgumentCase {
  const char *name;
  std::function<void(ScreenshotManager &, ScreenshotManager::Completion)> capture;
  QStringList expected;
};

const ArgumentCase kArgumentCases[] = {
    {"fullscreen_without_display_is_display_one",
     [](ScreenshotManager &m, auto done) { m.captureFullscreen(std::nullopt, std::move(done)); },
     {"-D", "1", "-x", "-t", "png"}},
    {"fullscreen_of_an_unknown_display_is_display_one",
     [](ScreenshotManager &m, auto done) { m.captureFullscreen(0x7ffffff0u, std::move(done)); },
     {"-D", "1", "-x", "-t", "png"}},
    {"window_with_shadow_and_no_delay",
     [](ScreenshotManager &m, auto done) { m.captureWindow(Shadow::include, 0, std::move(done)); },
     {"-w", "-x", "-t", "png"}},
    {"window_without_shadow_delayed_one_second",
     [](ScreenshotManager &m, auto done) { m.captureWindow(Shadow::omit, 1, std::move(done)); },
     {"-w", "-o", "-T", "1", "-x", "-t", "png"}},
    {"area_without_shadow_delayed_five_seconds",
     [](ScreenshotManager &m, auto done) { m.captureArea(Shadow::omit, 5, std::move(done)); },
     {"-i", "-o", "-T", "5", "-x", "-t", "png"}},
    {"area_with_negative_delay_has_no_delay",
     [](ScreenshotManager &m, auto done) { m.captureArea(Shadow::include, -3, std::move(done)); },
     {"-i", "-x", "-t", "png"}},
};

class ScreenshotManagerArguments : public ScreenshotManagerTest,
                                   public testing::WithParamInterface<ArgumentCase> {};

TEST_P(ScreenshotManagerArguments, PassTheModeThenTheCommonTailWithThePathLast) {
  FakeTool tool(QStringLiteral("record"), copiesPicture());
  manager.setToolPath(tool.path());
  const auto file = run([&](auto done) { GetParam().capture(manager, std::move(done)); });
  ASSERT_TRUE(file.has_value());
  QStringList arguments = tool.arguments();
  ASSERT_FALSE(arguments.isEmpty());
  const QString path = arguments.takeLast();
  EXPECT_EQ(arguments, GetParam().expected);
  EXPECT_EQ(file->toLocalFile(), path);
  EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Glimmora_\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d(-\\d+)?\\.png$"))
                  .match(QFileInfo(path).fileName())
                  .hasMatch())
      << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenshotManagerArguments, testing::ValuesIn(kArgumentCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ScreenshotManagerDisplayIndex, CountsTheToolsDisplaysFromOne) {
  const QList<quint32> displays{501, 502, 503};
  EXPECT_EQ(ScreenshotManager::screencaptureDisplayIndex(std::nullopt, displays), 1);
  EXPECT_EQ(ScreenshotManager::screencaptureDisplayIndex(501, displays), 1);
  EXPECT_EQ(ScreenshotManager::screencaptureDisplayIndex(502, displays), 2);
  EXPECT_EQ(ScreenshotManager::screencaptureDisplayIndex(503, displays), 3);
  EXPECT_EQ(ScreenshotManager::screencaptureDisplayIndex(999, displays), 1);
  EXPECT_EQ(ScreenshotManager::screencaptureDisplayIndex(502, {}), 1);
}

TEST(ScreenshotManagerNaming, CountsUpWithinTheSameSecondThenFallsBackToAUuid) {
  const QDateTime moment(QDate(2025, 3, 7), QTime(14, 5, 9));
  const QString stem = QStringLiteral("/t/Glimmora_2025-03-07-14-05-09");
  QSet<QString> taken;
  const auto isTaken = [&](const QString &path) { return taken.contains(path); };
  EXPECT_EQ(ScreenshotManager::generateTempPath(QStringLiteral("/t"), moment, QStringLiteral("png"), isTaken),
            stem + QStringLiteral(".png"));
  taken.insert(stem + QStringLiteral(".png"));
  EXPECT_EQ(ScreenshotManager::generateTempPath(QStringLiteral("/t"), moment, QStringLiteral("png"), isTaken),
            stem + QStringLiteral("-1.png"));
  for (int i = 1; i <= 9; ++i) taken.insert(stem + QStringLiteral("-%1.png").arg(i));
  EXPECT_EQ(ScreenshotManager::generateTempPath(QStringLiteral("/t"), moment, QStringLiteral("png"), isTaken),
            stem + QStringLiteral("-10.png"));
  for (int i = 10; i <= 10000; ++i) taken.insert(stem + QStringLiteral("-%1.png").arg(i));
  const QString fallback =
      ScreenshotManager::generateTempPath(QStringLiteral("/t"), moment, QStringLiteral("png"), isTaken);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^/t/Glimmora_[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.png$"))
                  .match(fallback)
                  .hasMatch())
      << fallback.toStdString();
}

struct OutcomeCase {
  const char *name;
  const char *body;  // %1: a picture to copy
  bool fileReturned;
  bool fileLeftBehind;
  std::optional<CaptureFailureKind> failure;  // none: the capture was made or cancelled
  const char *cause = "";                     // in the failure's message
};

const OutcomeCase kOutcomeCases[] = {
    {"status_zero_and_a_file", "cp '%1' \"$out\"", true, true, std::nullopt},
    {"cancelled_without_a_file", "exit 1", false, false, std::nullopt},
    {"status_zero_without_a_file", "exit 0", false, false, CaptureFailureKind::toolFailed, "wrote no file"},
    {"failure_after_writing_keeps_the_file_but_returns_nothing", "cp '%1' \"$out\"; exit 3", false, true,
     CaptureFailureKind::toolFailed, "status 3"},
    {"killed_by_a_signal", "cp '%1' \"$out\"; kill -9 $$", false, true, CaptureFailureKind::toolFailed,
     "ended unexpectedly"},
    // The tool's own words reach the caller: a full disk is no cancel.
    {"full_disk", "echo 'glimmora-screencapture: Could not write x: No space left on device' >&2; exit 3", false, false,
     CaptureFailureKind::toolFailed, "No space left on device"},
};

class ScreenshotManagerOutcome : public ScreenshotManagerTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(ScreenshotManagerOutcome, OnlyStatusZeroWithAFileCountsAndOnlyACancelEndsWithNothing) {
  FakeTool tool(QStringLiteral("outcome"), QString::fromLatin1(GetParam().body).arg(picture));
  manager.setToolPath(tool.path());
  const StillCaptureOutcome outcome = outcomeOf([&](auto done) { manager.captureArea(Shadow::include, 0, std::move(done)); });
  EXPECT_EQ(fileOf(outcome).has_value(), GetParam().fileReturned);
  ASSERT_EQ(!outcome.ok(), GetParam().failure.has_value()) << outcome.errorMessage().toStdString();
  if (GetParam().failure) {
    EXPECT_EQ(outcome.error().kind<CaptureFailureKind>(), *GetParam().failure);
    EXPECT_TRUE(outcome.errorMessage().contains(QString::fromLatin1(GetParam().cause))) << outcome.errorMessage().toStdString();
  }
  const QString path = tool.arguments().value(tool.arguments().size() - 1);
  EXPECT_EQ(QFileInfo::exists(path), GetParam().fileLeftBehind);
}

INSTANTIATE_TEST_SUITE_P(Tool, ScreenshotManagerOutcome, testing::ValuesIn(kOutcomeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScreenshotManagerTest, AToolThatCannotStartOrIsMissingIsAFailure) {
  manager.setToolPath(QDir(folder).filePath(QStringLiteral("no-such-tool")));
  StillCaptureOutcome outcome = outcomeOf([&](auto done) { manager.captureWindow(Shadow::omit, 0, std::move(done)); });
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().kind<CaptureFailureKind>(), CaptureFailureKind::toolFailed);
  manager.setToolPath(QString());
  outcome = outcomeOf([&](auto done) { manager.captureFullscreen(std::nullopt, std::move(done)); });
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().kind<CaptureFailureKind>(), CaptureFailureKind::toolMissing);
}

// Without a private folder of its own (no usable runtime folder, and the
// cache folder blocked by a file) no capture is made, and the caller hears why.
TEST_F(ScreenshotManagerTest, NoPrivateTemporaryFolderIsAFailureOfItsOwn) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  const QByteArray cache = qgetenv("XDG_CACHE_HOME");
  const QString blocked = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("blocked-cache"));
  testsupport::writeFile(blocked, "a file where the cache folder should be");
  qputenv("XDG_RUNTIME_DIR", "/nonexistent-runtime");
  qputenv("XDG_CACHE_HOME", QFile::encodeName(blocked));
  FakeTool tool(QStringLiteral("unused"), copiesPicture());
  ScreenshotManager unplaced(defaults, jobs, nullptr);
  unplaced.setToolPath(tool.path());
  const StillCaptureOutcome outcome = outcomeOf([&](auto done) { unplaced.captureFullscreen(std::nullopt, std::move(done)); });
  qputenv("XDG_RUNTIME_DIR", runtime);
  qputenv("XDG_CACHE_HOME", cache);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().kind<CaptureFailureKind>(), CaptureFailureKind::noTemporaryFolder);
  EXPECT_TRUE(tool.arguments().isEmpty()) << "the tool never ran";
}

TEST_F(ScreenshotManagerTest, CompletesAfterReturningAndKeepsTheEventLoopRunning) {
  FakeTool tool(QStringLiteral("slow"), QStringLiteral("sleep 0.6; ") + copiesPicture());
  manager.setToolPath(tool.path());
  bool returned = false;
  bool completedBeforeReturn = false;
  bool completed = false;
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(20);
  manager.captureArea(Shadow::include, 0, [&](const StillCaptureOutcome &outcome) {
    const std::optional<QUrl> file = fileOf(outcome);
    completedBeforeReturn = !returned;
    completed = file.has_value();
  });
  returned = true;
  ASSERT_TRUE(testsupport::waitUntil([&] { return completed; }, 10000));
  EXPECT_FALSE(completedBeforeReturn);
  EXPECT_GT(ticks, 10);
}

TEST_F(ScreenshotManagerTest, TwoCapturesInTheSameSecondGetTheirOwnFiles) {
  FakeTool tool(QStringLiteral("parallel"), QStringLiteral("sleep 0.3; ") + copiesPicture());
  manager.setToolPath(tool.path());
  std::vector<QUrl> files;
  for (int i = 0; i < 3; ++i) {
    manager.captureFullscreen(std::nullopt, [&](const StillCaptureOutcome &outcome) {
    const std::optional<QUrl> file = fileOf(outcome);
      if (file) files.push_back(*file);
    });
  }
  ASSERT_TRUE(testsupport::waitUntil([&] { return files.size() == 3; }, 10000));
  EXPECT_NE(files[0], files[1]);
  EXPECT_NE(files[1], files[2]);
  EXPECT_NE(files[0], files[2]);
}

// Each tool is a client of the X server, which takes a few hundred: captures
// asked for at once run one tool after another, in the order asked, each
// with a file of its own.
TEST_F(ScreenshotManagerTest, CapturesAskedForAtOnceRunOneToolAtATime) {
  const QString log = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("turns.log"));
  FakeTool tool(QStringLiteral("turns"), QStringLiteral("echo start >> '%1'; sleep 0.1; %2; echo end >> '%1'")
                                              .arg(log, copiesPicture()));
  manager.setToolPath(tool.path());
  constexpr int kCaptures = 5;
  QList<int> order;
  QSet<QUrl> files;
  for (int i = 0; i < kCaptures; ++i) {
    auto done = [&, i](const StillCaptureOutcome &outcome) {
      order << i;
      if (const auto file = fileOf(outcome)) files.insert(*file);
    };
    // Selections too wait for the tool before them, only the last asked may show.
    if (i == kCaptures - 1)
      manager.captureArea(Shadow::include, 0, done);
    else
      manager.captureFullscreen(std::nullopt, done);
  }
  ASSERT_TRUE(testsupport::waitUntil([&] { return order.size() == kCaptures; }, 10000));
  EXPECT_EQ(order, (QList<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(files.size(), kCaptures);
  QStringList expected;
  for (int i = 0; i < kCaptures; ++i) expected << QStringLiteral("start") << QStringLiteral("end");
  EXPECT_EQ(QString::fromUtf8(testsupport::readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
}

// A selection still waiting for its turn when another capture is asked for
// would only be ended by it: it never shows, its caller hears so at once
// (a burst of selections holds no places in the queue), and the later
// capture runs.
TEST_F(ScreenshotManagerTest, ASelectionWaitingBehindAnotherCaptureGivesWayToANewerOne) {
  const QString log = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("runs.log"));
  FakeTool tool(QStringLiteral("runs"), QStringLiteral("echo \"$1\" >> '%1'; sleep 0.2; %2").arg(log, copiesPicture()));
  manager.setToolPath(tool.path());
  std::optional<StillCaptureOutcome> first, selection, last;
  manager.captureFullscreen(std::nullopt, [&](StillCaptureOutcome outcome) { first = std::move(outcome); });
  manager.captureWindow(Shadow::include, 0, [&](StillCaptureOutcome outcome) { selection = std::move(outcome); });
  EXPECT_FALSE(selection.has_value());
  manager.captureFullscreen(std::nullopt, [&](StillCaptureOutcome outcome) { last = std::move(outcome); });
  EXPECT_TRUE(selection.has_value()) << "ended from within the newer call";
  EXPECT_FALSE(first.has_value());
  ASSERT_TRUE(testsupport::waitUntil([&] { return first && selection && last; }, 10000));
  EXPECT_TRUE(fileOf(*first).has_value());
  ASSERT_FALSE(selection->ok());
  EXPECT_EQ(selection->error().kind<CaptureFailureKind>(), CaptureFailureKind::selectionEnded);
  EXPECT_TRUE(fileOf(*last).has_value());
  EXPECT_EQ(QString::fromUtf8(testsupport::readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{QStringLiteral("-D"), QStringLiteral("-D")}))
      << "the window selection's tool never ran";
}

// Selections never stack, nor does anything wait behind one for ever: a
// capture asked for while a selection waits ends it, and runs once the
// selection's tool is gone.
TEST_F(ScreenshotManagerTest, ANewCaptureRequestEndsTheWaitingSelection) {
  const QString pidFile = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("selecting.pid"));
  FakeTool selecting(QStringLiteral("selecting"), QStringLiteral("echo $$ > '%1'; exec sleep 60").arg(pidFile));
  manager.setToolPath(selecting.path());
  std::optional<StillCaptureOutcome> first;
  manager.captureArea(Shadow::include, 0, [&](StillCaptureOutcome outcome) { first = std::move(outcome); });
  EXPECT_TRUE(manager.isSelecting());
  ASSERT_TRUE(testsupport::waitUntil([&] { return !testsupport::readFile(pidFile).trimmed().isEmpty(); }, 5000));
  const pid_t pid = pid_t(testsupport::readFile(pidFile).trimmed().toInt());

  FakeTool quick(QStringLiteral("quick"), copiesPicture());
  manager.setToolPath(quick.path());
  std::optional<StillCaptureOutcome> second;
  manager.captureFullscreen(std::nullopt, [&](StillCaptureOutcome outcome) { second = std::move(outcome); });
  EXPECT_FALSE(second.has_value()) << "completions never come before the call returns";
  ASSERT_TRUE(testsupport::waitUntil([&] { return first.has_value() && second.has_value(); }, 10000));
  ASSERT_FALSE(first->ok());
  EXPECT_EQ(first->error().kind<CaptureFailureKind>(), CaptureFailureKind::selectionEnded);
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << "the selection's tool is gone";
  EXPECT_TRUE(fileOf(*second).has_value()) << "the new capture ran after it";
  EXPECT_FALSE(manager.isSelecting());
}

TEST_F(ScreenshotManagerTest, ASelectionNobodyFinishesTimesOut) {
  FakeTool tool(QStringLiteral("forgotten"), QStringLiteral("exec sleep 60"));
  manager.setToolPath(tool.path());
  manager.setSelectionTimeout(300);
  const StillCaptureOutcome outcome = outcomeOf([&](auto done) { manager.captureWindow(Shadow::include, 0, std::move(done)); });
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().kind<CaptureFailureKind>(), CaptureFailureKind::selectionTimedOut);
  EXPECT_FALSE(manager.isSelecting());
}

// When the application quits, a tool still waiting for the user is ended.
TEST_F(ScreenshotManagerTest, EndingTheRunningToolsLeavesNoToolBehind) {
  const QString pidFile = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("waiting.pid"));
  FakeTool tool(QStringLiteral("waiting"), QStringLiteral("echo $$ > '%1'; exec sleep 60").arg(pidFile));
  manager.setToolPath(tool.path());
  std::optional<std::optional<QUrl>> result;
  manager.captureArea(Shadow::include, 0, [&](const StillCaptureOutcome &outcome) {
    const std::optional<QUrl> file = fileOf(outcome); result = file; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return !testsupport::readFile(pidFile).trimmed().isEmpty(); }, 5000));
  const pid_t pid = pid_t(testsupport::readFile(pidFile).trimmed().toInt());

  // A capture waiting for that tool never starts one of its own.
  std::optional<std::optional<QUrl>> waiting;
  manager.captureFullscreen(std::nullopt, [&](const StillCaptureOutcome &outcome) { waiting = fileOf(outcome); });
  QFile::remove(pidFile);

  manager.endRunningTools();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->has_value());
  ASSERT_TRUE(waiting.has_value());
  EXPECT_FALSE(waiting->has_value());
  EXPECT_FALSE(manager.isSelecting());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << "the tool is gone";
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_FALSE(QFileInfo::exists(pidFile)) << "no tool started after";
}

TEST_F(ScreenshotManagerTest, ExcludedWindowsAreHiddenWhileTheToolRuns) {
  PreviewWindowCaptureExclusion exclusion(defaults);
  ScreenshotManager hiding(defaults, jobs, &exclusion);
  hiding.setDirectory(folder);
  FakeTool tool(QStringLiteral("hiding"), QStringLiteral("sleep 0.5; ") + copiesPicture());
  hiding.setToolPath(tool.path());
  QWindow shelf;
  shelf.show();
  exclusion.registerWindow(&shelf);

  bool visibleAtCompletion = false;
  bool completed = false;
  hiding.captureWindow(Shadow::omit, 0, [&](const StillCaptureOutcome &) {
    visibleAtCompletion = shelf.isVisible();
    completed = true;
  });
  EXPECT_FALSE(shelf.isVisible());
  // The tool starts only once the window is off the screen.
  EXPECT_TRUE(tool.arguments().isEmpty());
  ASSERT_TRUE(testsupport::waitUntil([&] { return completed; }, 10000));
  EXPECT_TRUE(visibleAtCompletion);

  // With the setting on, nothing is hidden.
  defaults.setBool(QStringLiteral("includeAppWindowsInCaptures"), true);
  completed = false;
  hiding.captureWindow(Shadow::omit, 0, [&](const StillCaptureOutcome &) { completed = true; });
  EXPECT_TRUE(shelf.isVisible());
  ASSERT_TRUE(testsupport::waitUntil([&] { return completed; }, 10000));
}

// The tool is told when the hidden windows will have left the screen, so it
// can start at once; with nothing hidden it is told nothing and grabs at once.
TEST_F(ScreenshotManagerTest, TheToolIsToldWhenHiddenWindowsHaveLeft) {
  defaults.setBool(QStringLiteral("includeAppWindowsInCaptures"), false);
  PreviewWindowCaptureExclusion exclusion(defaults);
  ScreenshotManager hiding(defaults, jobs, &exclusion);
  hiding.setDirectory(folder);
  const QString moment = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("moment.txt"));
  const QString left = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("left.txt"));
  FakeTool tool(QStringLiteral("moment"),
                QStringLiteral("printf '%s' \"$%1\" > '%2'; ").arg(QString::fromLatin1(kGrabNotBeforeVariable), moment) +
                    QStringLiteral("printf '%s' \"$%1\" > '%2'; ").arg(QString::fromLatin1(kLeftWindowsVariable), left) +
                    copiesPicture());
  hiding.setToolPath(tool.path());
  QWindow shelf;
  shelf.show();
  exclusion.registerWindow(&shelf);

  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "hidden" : "nothing hidden");
    if (!hidden) defaults.setBool(QStringLiteral("includeAppWindowsInCaptures"), true);
    QFile::remove(moment);
    QFile::remove(left);
    const qint64 before = qint64(MonotonicClock::now() * 1000.0);
    bool completed = false;
    hiding.captureFullscreen(std::nullopt, [&](const StillCaptureOutcome &) { completed = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return completed; }, 10000));
    const QString told = QString::fromUtf8(testsupport::readFile(moment));
    // With the moment, which windows leave and where they were.
    EXPECT_EQ(testsupport::readFile(left),
              hidden ? encodeLeftWindows({{quint32(shelf.winId()), shelf.frameGeometry()}}) : QByteArray());
    if (hidden) {
      EXPECT_GE(told.toLongLong(), before + 100) << told.toStdString();
      EXPECT_LE(told.toLongLong(), qint64(MonotonicClock::now() * 1000.0) + 100) << told.toStdString();
    } else {
      EXPECT_TRUE(told.isEmpty()) << told.toStdString();
    }
  }
  defaults.remove(QStringLiteral("includeAppWindowsInCaptures"));
}

class ScreenshotManagerTrim : public ScreenshotManagerTest {
protected:
  static constexpr quint32 kNotched = 77;

  void SetUp() override {
    ScreenshotManagerTest::SetUp();
    // A capture with a black 60-row strip of an 800-row, 400-point display with a 30-point housing.
    QImage image(300, 800, QImage::Format_RGB32);
    image.fill(qRgb(90, 140, 200));
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 300; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
    image.setText(QStringLiteral("Software"), QStringLiteral("glimmora test"));
    image.save(picture);
    manager.setScreenMetrics([](quint32 id) -> std::optional<NotchBarTrimmer::ScreenMetrics> {
      if (id != kNotched) return std::nullopt;
      return NotchBarTrimmer::ScreenMetrics{30, 400};
    });
  }

  QByteArray originalBytes() const {
    QFile file(picture);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }
};

TEST_F(ScreenshotManagerTrim, ANotchedDisplaysCaptureLosesItsBlackStripInPlace) {
  FakeTool tool(QStringLiteral("notched"), copiesPicture());
  manager.setToolPath(tool.path());
  const auto file = run([&](auto done) { manager.captureFullscreen(kNotched, std::move(done)); });
  ASSERT_TRUE(file.has_value());
  const QImage trimmed(file->toLocalFile());
  EXPECT_EQ(trimmed.size(), QSize(300, 738));
  EXPECT_EQ(trimmed.pixel(0, 0), qRgb(90, 140, 200));
  EXPECT_EQ(trimmed.text(QStringLiteral("Software")), QStringLiteral("glimmora test"));
  // Nothing is left beside it from the rewrite.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The trim is written beside the capture: with no room for it, the capture
// stays whole as the tool wrote it.
TEST_F(ScreenshotManagerTrim, ATrimThatFindsTheDiskFullLeavesTheCaptureWhole) {
  testsupport::FullDisk disk(QDir(testsupport::sandboxHome()).filePath(QStringLiteral("full-captures")));
  manager.setDirectory(disk.folder());
  const QString written = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("written.flag"));
  FakeTool tool(QStringLiteral("filling"), copiesPicture() + QStringLiteral("; touch '%1'; sleep 0.5").arg(written));
  manager.setToolPath(tool.path());
  std::optional<std::optional<QUrl>> result;
  testsupport::LogCapture log;
  manager.captureFullscreen(kNotched, [&](const StillCaptureOutcome &outcome) {
    const std::optional<QUrl> file = fileOf(outcome); result = file; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(written); }, 10000));
  disk.fill();
  ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }, 10000));
  disk.release();
  ASSERT_TRUE(result->has_value());
  QFile file(result->value().toLocalFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), originalBytes());
  EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "nothing is left beside it";
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.capture"), QStringLiteral("untrimmed")));
}

TEST_F(ScreenshotManagerTrim, OtherCapturesStayExactlyAsTheToolWroteThem) {
  FakeTool tool(QStringLiteral("plain"), copiesPicture());
  manager.setToolPath(tool.path());
  const QByteArray original = originalBytes();
  const auto readBack = [](const QUrl &url) {
    QFile file(url.toLocalFile());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  };
  // No display identifier, a display without a housing, and the setting off.
  auto file = run([&](auto done) { manager.captureFullscreen(std::nullopt, std::move(done)); });
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(readBack(*file), original);
  file = run([&](auto done) { manager.captureFullscreen(kNotched + 1, std::move(done)); });
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(readBack(*file), original);
  defaults.setBool(QStringLiteral("trimFullscreenMenuBar"), false);
  file = run([&](auto done) { manager.captureFullscreen(kNotched, std::move(done)); });
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(readBack(*file), original);
  // Window and area captures are never trimmed.
  defaults.remove(QStringLiteral("trimFullscreenMenuBar"));
  file = run([&](auto done) { manager.captureArea(Shadow::include, 0, std::move(done)); });
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(readBack(*file), original);
}

}  // namespace
