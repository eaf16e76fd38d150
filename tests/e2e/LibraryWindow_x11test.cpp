// The library window of the built application, driven with the keyboard as a
// user would: its alerts and their fields are as wide as their text.
#include "GlimmoraProcess.h"

#include <QApplication>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

const QString kLibraryTitle = QStringLiteral("Glimmora Library");
// Where the first tile of the grid stands in the window.
constexpr int kTileX = 350;
constexpr int kTileY = 120;
// Where the settings row at the foot of the sidebar stands, measured as the tile is.
constexpr int kSettingsRowX = 50;
constexpr int kSettingsRowY = 714;

}  // namespace

// Delete asks to move the selected capture to the Trash, in an alert whose
// title reads whole; Return opens the rename alert, whose field shows the
// whole name.
TEST(LibraryWindow, DeleteAndReturnOpenAlertsThatShowTheirWholeText) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false, "poboSideTab": false,
                    "afterCapture.screenshot.showOverlay": false})");
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(kLibraryTitle));
  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> reply = call;
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
  const QString name = QFileInfo(reply.value()).fileName();
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 1; }));
  const QString library = visibleWindows(kLibraryTitle).first();
  activateAndSettle(library, kBusyIndicatorPixels);
  screenshot(QStringLiteral("library_window_one_capture"));
  const QRect window = windowGeometry(library);
  clickScreen(window.topLeft() + QPoint(kTileX, kTileY));
  pause(300);

  xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
  const QString trashTitle = QStringLiteral("Move capture to Trash?");
  ASSERT_TRUE(waitForWindow(trashTitle, 5000));
  screenshot(QStringLiteral("library_window_delete_asks"));
  QFont bold = QApplication::font();
  bold.setBold(true);
  // The title bar holds the title beside the window's three buttons.
  EXPECT_GE(windowGeometry(visibleWindows(trashTitle).first()).width(), QFontMetrics(bold).horizontalAdvance(trashTitle) + 100);
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return visibleWindows(trashTitle).isEmpty(); }, 5000));
  // Nothing was moved.
  EXPECT_EQ(e2e::historyRecords().size(), 1);

  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  const QString renameTitle = QStringLiteral("Rename Capture");
  ASSERT_TRUE(waitForWindow(renameTitle, 5000));
  screenshot(QStringLiteral("library_window_rename"));
  EXPECT_GE(windowGeometry(visibleWindows(renameTitle).first()).width(), QFontMetrics(QApplication::font()).horizontalAdvance(name) + 40)
      << name.toStdString();
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  EXPECT_TRUE(testsupport::waitUntil([&] { return visibleWindows(renameTitle).isEmpty(); }, 5000));
  EXPECT_EQ(app.terminate(), 0);
}

// The settings row at the foot of the sidebar opens the settings window.
TEST(LibraryWindow, TheSidebarSettingsRowOpensTheSettings) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false, "poboSideTab": false})");
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(kLibraryTitle));
  const QString library = visibleWindows(kLibraryTitle).first();
  activateAndSettle(library, kBusyIndicatorPixels);
  screenshot(QStringLiteral("library_window_settings_row"));
  EXPECT_TRUE(visibleWindows(QStringLiteral("Settings")).isEmpty());
  const QRect window = windowGeometry(library);
  clickScreen(window.topLeft() + QPoint(kSettingsRowX, kSettingsRowY));
  ASSERT_TRUE(waitForWindow(QStringLiteral("Settings"), 5000))
      << "the settings row opened nothing; window " << window.x() << "," << window.y() << " " << window.width() << "x"
      << window.height();
  windowComesToRest(QStringLiteral("Settings"));
  screenshot(QStringLiteral("library_window_settings_opened"));
  EXPECT_EQ(app.terminate(), 0);
}
