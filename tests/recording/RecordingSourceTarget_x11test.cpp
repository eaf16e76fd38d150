#include "recording/RecordingSourceTargetPresenter.h"

#include "platform/UserDefaults.h"
#include "platform/WindowList.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingSourceCatalog.h"
#include "RecordingBarCapture.h"
#include "recording/widgets/RecordingBarWindow.h"
#include "recording/widgets/RecordingSourceTargetWindow.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

QList<RecordingSourceTargetWindow *> targetCovers() {
  QList<RecordingSourceTargetWindow *> covers;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *cover = qobject_cast<RecordingSourceTargetWindow *>(widget); cover && cover->isVisible())
      covers.append(cover);
  return covers;
}

RecordingBarWindow *targetTestBar() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *bar = qobject_cast<RecordingBarWindow *>(widget)) return bar;
  return nullptr;
}

void pointer(const QStringList &arguments) {
  QProcess::execute(QStringLiteral("xdotool"), arguments);
  QApplication::processEvents();
}

void saveScreen(const QString &name) {
  QScreen *screen = QGuiApplication::primaryScreen();
  screen->grabWindow(0).save(testsupport::outputDir(QStringLiteral("recording")) + QLatin1Char('/') + name);
}

// Another application's window to point at.
class TargetTestClient {
public:
  TargetTestClient() {
    m_process.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("520x320+300+200"),
                                                 QStringLiteral("Quarterly notes")});
    m_process.waitForStarted();
  }
  ~TargetTestClient() {
    m_process.kill();
    m_process.waitForFinished();
  }
  [[nodiscard]] std::optional<WindowList::Window> window() const {
    // The client does not say its process, only its class.
    for (const auto &window : WindowList::onScreenWindows())
      if (window.className == QStringLiteral("Xmessage")) return window;
    return std::nullopt;
  }

private:
  QProcess m_process;
};

TEST(RecordingSourceTarget, PointingAtAWindowHighlightsItAndAReleaseAfterAPressRecordsIt) {
  TargetTestClient client;
  ASSERT_TRUE(waitUntil([&] { return client.window().has_value(); }, 10000));
  // The window manager may still be placing the window: take its frame once it stays put.
  std::optional<WindowList::Window> settled = client.window();
  ASSERT_TRUE(waitUntil([&] {
    waitUntil([] { return false; }, 150);
    const std::optional<WindowList::Window> now = client.window();
    const bool still = now && settled && now->frame == settled->frame;
    settled = now;
    return still;
  }, 5000));
  const WindowList::Window window = *settled;

  recordingtest::installBar();
  RecordingSourceTargetPresenter &target = recordingtest::barObjects().target;
  QStringList &recorded = recordingtest::barObjects().targetActions.recorded;
  recorded.clear();
  RecordingBarPresenter &bar = recordingtest::barObjects().bar;
  bar.showPicker();
  RecordingBarWindow *barWindow = targetTestBar();
  ASSERT_NE(barWindow, nullptr);
  ASSERT_TRUE(waitUntil([] { return !recordingtest::barObjects().catalog.isLoading(); }, 10000));
  barWindow->grab(barWindow->bar()->geometry().adjusted(-12, -12, 12, 12))
      .save(testsupport::outputDir(QStringLiteral("recording")) + QStringLiteral("/recording-bar-picker.png"));

  pointer({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
  barWindow->pickerControls()->window->click();
  EXPECT_EQ(target.mode(), RecordingSourceTargetPresenter::Mode::window);
  EXPECT_TRUE(barWindow->pickerControls()->window->isSelected());
  ASSERT_TRUE(waitUntil([] { return targetCovers().size() == QGuiApplication::screens().size(); }));

  const QPoint inside = window.frame.center();
  pointer({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())});
  ASSERT_TRUE(waitUntil([&] { return target.target().has_value(); }));
  EXPECT_EQ(target.target()->id, window.id);
  EXPECT_EQ(target.target()->title, window.title);
  EXPECT_EQ(target.target()->detail, QStringLiteral("Xmessage \u00B7 %1\u00D7%2").arg(window.frame.width()).arg(window.frame.height()));
  waitUntil([] { return false; }, 300);
  saveScreen(QStringLiteral("recording-target-window.png"));

  // A release whose press did not land on the cover records nothing.
  pointer({QStringLiteral("mouseup"), QStringLiteral("1")});
  waitUntil([] { return false; }, 200);
  EXPECT_TRUE(recorded.isEmpty());
  EXPECT_TRUE(target.mode());

  // The display button switches the mode over the same covers.
  const auto covers = targetCovers();
  barWindow->pickerControls()->display->click();
  EXPECT_EQ(target.mode(), RecordingSourceTargetPresenter::Mode::display);
  EXPECT_EQ(targetCovers(), covers);
  pointer({QStringLiteral("mousemove"), QString::number(inside.x() + 3), QString::number(inside.y())});
  ASSERT_TRUE(waitUntil([&] {
    return target.target() && target.target()->kind == RecordingSourceTargetPresenter::Target::Kind::display;
  }));
  waitUntil([] { return false; }, 300);
  saveScreen(QStringLiteral("recording-target-display.png"));

  // A right click ends targeting without recording.
  pointer({QStringLiteral("click"), QStringLiteral("3")});
  ASSERT_TRUE(waitUntil([&] { return !target.mode().has_value(); }));
  EXPECT_TRUE(waitUntil([] { return targetCovers().isEmpty(); }));
  EXPECT_TRUE(recorded.isEmpty());

  // Pointing again and clicking records the window.
  barWindow->pickerControls()->window->click();
  ASSERT_TRUE(waitUntil([] { return !targetCovers().isEmpty(); }));
  pointer({QStringLiteral("mousemove"), QString::number(inside.x() + 6), QString::number(inside.y())});
  ASSERT_TRUE(waitUntil([&] { return target.target().has_value(); }));
  pointer({QStringLiteral("click"), QStringLiteral("1")});
  ASSERT_TRUE(waitUntil([&] { return !recorded.isEmpty(); }));
  EXPECT_EQ(recorded, QStringList{QStringLiteral("window %1").arg(window.id)});
  EXPECT_FALSE(target.mode());
  EXPECT_TRUE(waitUntil([] { return targetCovers().isEmpty(); }));
  bar.hide();
}

// On a white screen the display's name and size stand on a dark plate: white
// print with only a shadow could not be read there.
TEST(RecordingSourceTarget, TheDisplayCardCanBeReadOnLightContent) {
  QWidget paper;
  paper.setWindowFlags(Qt::FramelessWindowHint);
  paper.setStyleSheet(QStringLiteral("background: white;"));
  paper.setGeometry(QGuiApplication::primaryScreen()->geometry());
  paper.show();
  waitUntil([] { return false; }, 300);
  recordingtest::installBar();
  RecordingSourceTargetPresenter &target = recordingtest::barObjects().target;
  RecordingBarPresenter &bar = recordingtest::barObjects().bar;
  bar.showPicker();
  RecordingBarWindow *barWindow = targetTestBar();
  ASSERT_NE(barWindow, nullptr);
  ASSERT_TRUE(waitUntil([] { return !recordingtest::barObjects().catalog.isLoading(); }, 10000));
  pointer({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
  barWindow->pickerControls()->display->click();
  const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
  pointer({QStringLiteral("mousemove"), QString::number(centre.x() + 200), QString::number(centre.y() + 200)});
  ASSERT_TRUE(waitUntil([&] { return target.target().has_value(); }));
  waitUntil([] { return false; }, 300);
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  screen.save(testsupport::outputDir(QStringLiteral("recording")) + QStringLiteral("/recording-target-display-on-white.png"));
  // Around the print of the card, above the middle of the display.
  QList<int> grey;
  for (int y = centre.y() - 50; y < centre.y() - 10; y += 2)
    for (int x = centre.x() - 40; x < centre.x() + 40; x += 2) grey << qGray(screen.pixel(x, y));
  std::sort(grey.begin(), grey.end());
  EXPECT_LT(grey[grey.size() / 2], 110) << "the print's ground is dark enough for white letters";
  pointer({QStringLiteral("click"), QStringLiteral("3")});
  EXPECT_TRUE(waitUntil([] { return targetCovers().isEmpty(); }));
  bar.hide();
}

}  // namespace
