#include "capture/ScreenshotManager.h"

#include "capture/PreviewWindowCaptureExclusion.h"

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
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Table rows print by their name.
using ::PrintTo;

using Shadow = ScreenshotManager::Shadow;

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
  std::optional<QUrl> run(const std::function<void(ScreenshotManager::Completion)> &capture) {
    int calls = 0;
    std::optional<QUrl> result;
    capture([&](std::optional<QUrl> file) {
      ++calls;
      result = std::move(file);
    });
    EXPECT_TRUE(testsupport::waitUntil([&] { return calls > 0; }, 10000));
    testsupport::waitUntil([] { return false; }, 50);
    EXPECT_EQ(calls, 1);
    return result;
  }

  QString copiesPicture() const { return QStringLiteral("cp '%1' \"$out\"").arg(picture); }

  UserDefaults defaults{QDir(testsupport::sandboxHome()).filePath(QStringLiteral("manager-defaults.json"))};
  ScreenshotManager manager{defaults, nullptr};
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
};

const OutcomeCase kOutcomeCases[] = {
    {"status_zero_and_a_file", "cp '%1' \"$out\"", true, true},
    {"cancelled_without_a_file", "exit 1", false, false},
    {"status_zero_without_a_file", "exit 0", false, false},
    {"failure_after_writing_keeps_the_file_but_returns_nothing", "cp '%1' \"$out\"; exit 3", false, true},
    {"killed_by_a_signal", "cp '%1' \"$out\"; kill -9 $$", false, true},
};

class ScreenshotManagerOutcome : public ScreenshotManagerTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(ScreenshotManagerOutcome, OnlyStatusZeroWithAFileCounts) {
  FakeTool tool(QStringLiteral("outcome"), QString::fromLatin1(GetParam().body).arg(picture));
  manager.setToolPath(tool.path());
  const auto file = run([&](auto done) { manager.captureArea(Shadow::include, 0, std::move(done)); });
  EXPECT_EQ(file.has_value(), GetParam().fileReturned);
  const QString path = tool.arguments().value(tool.arguments().size() - 1);
  EXPECT_EQ(QFileInfo::exists(path), GetParam().fileLeftBehind);
}

INSTANTIATE_TEST_SUITE_P(Tool, ScreenshotManagerOutcome, testing::ValuesIn(kOutcomeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScreenshotManagerTest, AToolThatCannotStartEndsWithNothing) {
  manager.setToolPath(QDir(folder).filePath(QStringLiteral("no-such-tool")));
  EXPECT_FALSE(run([&](auto done) { manager.captureWindow(Shadow::omit, 0, std::move(done)); }).has_value());
  manager.setToolPath(QString());
  EXPECT_FALSE(run([&](auto done) { manager.captureFullscreen(std::nullopt, std::move(done)); }).has_value());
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
  manager.captureArea(Shadow::include, 0, [&](std::optional<QUrl> file) {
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
    manager.captureFullscreen(std::nullopt, [&](std::optional<QUrl> file) {
      if (file) files.push_back(*file);
    });
  }
  ASSERT_TRUE(testsupport::waitUntil([&] { return files.size() == 3; }, 10000));
  EXPECT_NE(files[0], files[1]);
  EXPECT_NE(files[1], files[2]);
  EXPECT_NE(files[0], files[2]);
}

// Selections never stack: while one is on screen every other capture ends at
// once with nothing, and a full-screen picture would show the overlay.
TEST_F(ScreenshotManagerTest, OneSelectionAtATime) {
  FakeTool tool(QStringLiteral("selecting"), QStringLiteral("sleep 0.8; ") + copiesPicture());
  manager.setToolPath(tool.path());
  std::optional<std::optional<QUrl>> first;
  manager.captureArea(Shadow::include, 0, [&](std::optional<QUrl> file) { first = file; });
  EXPECT_TRUE(manager.isSelecting());

  int refused = 0;
  const auto refuse = [&](std::optional<QUrl> file) { refused += file ? 100 : 1; };
  for (int i = 0; i < 20; ++i) manager.captureArea(Shadow::include, 0, refuse);
  manager.captureWindow(Shadow::include, 0, refuse);
  manager.captureFullscreen(std::nullopt, refuse);
  EXPECT_EQ(refused, 0) << "completions never come before the call returns";
  ASSERT_TRUE(testsupport::waitUntil([&] { return refused == 22; }, 500)) << refused;
  EXPECT_FALSE(first.has_value()) << "the first selection is still on screen";

  ASSERT_TRUE(testsupport::waitUntil([&] { return first.has_value(); }, 10000));
  EXPECT_TRUE(first->has_value());
  EXPECT_FALSE(manager.isSelecting());
  EXPECT_TRUE(run([&](auto done) { manager.captureWindow(Shadow::include, 0, std::move(done)); }).has_value())
      << "the next selection runs once the first is over";
}

// When the application quits, a tool still waiting for the user is ended.
TEST_F(ScreenshotManagerTest, EndingTheRunningToolsLeavesNoToolBehind) {
  const QString pidFile = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("waiting.pid"));
  FakeTool tool(QStringLiteral("waiting"), QStringLiteral("echo $$ > '%1'; exec sleep 60").arg(pidFile));
  manager.setToolPath(tool.path());
  std::optional<std::optional<QUrl>> result;
  manager.captureArea(Shadow::include, 0, [&](std::optional<QUrl> file) { result = file; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return !testsupport::readFile(pidFile).trimmed().isEmpty(); }, 5000));
  const pid_t pid = pid_t(testsupport::readFile(pidFile).trimmed().toInt());

  manager.endRunningTools();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->has_value());
  EXPECT_FALSE(manager.isSelecting());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << "the tool is gone";
}

TEST_F(ScreenshotManagerTest, ExcludedWindowsAreHiddenWhileTheToolRuns) {
  PreviewWindowCaptureExclusion exclusion(defaults);
  ScreenshotManager hiding(defaults, &exclusion);
  hiding.setDirectory(folder);
  FakeTool tool(QStringLiteral("hiding"), QStringLiteral("sleep 0.5; ") + copiesPicture());
  hiding.setToolPath(tool.path());
  QWindow shelf;
  shelf.show();
  exclusion.registerWindow(&shelf);

  bool visibleAtCompletion = false;
  bool completed = false;
  hiding.captureWindow(Shadow::omit, 0, [&](std::optional<QUrl>) {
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
  exclusion.refreshRegisteredWindows();
  completed = false;
  hiding.captureWindow(Shadow::omit, 0, [&](std::optional<QUrl>) { completed = true; });
  EXPECT_TRUE(shelf.isVisible());
  ASSERT_TRUE(testsupport::waitUntil([&] { return completed; }, 10000));
}

// The tool is told when the hidden windows will have left the screen, so it
// can start at once; with nothing hidden it is told nothing and grabs at once.
TEST_F(ScreenshotManagerTest, TheToolIsToldWhenHiddenWindowsHaveLeft) {
  defaults.setBool(QStringLiteral("includeAppWindowsInCaptures"), false);
  PreviewWindowCaptureExclusion exclusion(defaults);
  ScreenshotManager hiding(defaults, &exclusion);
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
    if (!hidden) {
      defaults.setBool(QStringLiteral("includeAppWindowsInCaptures"), true);
      exclusion.refreshRegisteredWindows();
    }
    QFile::remove(moment);
    QFile::remove(left);
    const qint64 before = qint64(MonotonicClock::now() * 1000.0);
    bool completed = false;
    hiding.captureFullscreen(std::nullopt, [&](std::optional<QUrl>) { completed = true; });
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
  manager.captureFullscreen(kNotched, [&](std::optional<QUrl> file) { result = file; });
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
