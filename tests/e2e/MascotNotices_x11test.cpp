// The mascot's notices, its balloon and pill and the side panel's hot key,
// against the built application on the test X server.
#include "GlimmoraProcess.h"

#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// A plain window showing known words in large print.
class MascotWordsWindow final : public QWidget {
public:
  MascotWordsWindow() {
    setWindowTitle(QStringLiteral("Words"));
    setFixedSize(640, 160);
    move(120, 160);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(30);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(30, 60, QStringLiteral("Quarterly report ready"));
    painter.drawText(30, 116, QStringLiteral("Send it to the team today"));
  }
};

QDBusPendingCall mascotIntent(const QString &method) {
  QDBusInterface intents(kService, QStringLiteral("/app/glimmora/Glimmora"), QStringLiteral("app.glimmora.Intents"));
  intents.setTimeout(60000);
  return intents.asyncCall(method);
}

// Captures the text of the words window through the intent, as a user would.
void captureTheWords(const MascotWordsWindow &window) {
  QDBusPendingCall call = mascotIntent(QStringLiteral("CaptureText"));
  ASSERT_TRUE(testsupport::waitUntil(
      [] { return !run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"),
                                                   QStringLiteral("glimmora-screencapture")})
                       .isEmpty(); },
      10000));
  waitForInputGrabbed();
  const QRect area = window.geometry();
  xdotool({QStringLiteral("mousemove"), QString::number(area.left() + 5), QString::number(area.top() + 5),
           QStringLiteral("mousedown"), QStringLiteral("1")});
  pause(100);
  xdotool({QStringLiteral("mousemove"), QString::number(area.right() - 5), QString::number(area.bottom() - 5)});
  pause(100);
  xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return call.isFinished(); }, 30000));
  ASSERT_FALSE(call.isError()) << call.error().message().toStdString();
}

struct MascotGlimmora {
  explicit MascotGlimmora(const QByteArray &defaults)
      : process((writeDefaults(defaults), QStringList{QStringLiteral("--autostart")})) {}
  GlimmoraProcess process;
};

TEST(MascotNotices, ATextCaptureIsSpokenInTheBalloonAndStaysOutOfCaptures) {
  MascotWordsWindow words;
  words.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return words.isVisible(); }));
  // No shelf card: an unsaved one would make quitting ask first.
  MascotGlimmora app(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboIntroduced": true,
                         "afterCapture.screenshot.showOverlay": false})");
  ASSERT_TRUE(app.process.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pobo")));
  captureTheWords(words);
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pobo balloon"), 5000));
  EXPECT_TRUE(visibleWindows(QStringLiteral("Glimmora notice")).isEmpty()) << "the mascot speaks, the pill stays away";
  screenshot(QStringLiteral("mascot_balloon_after_text_capture"));

  // The balloon is on the screen, light on the dark desktop ...
  const QRect balloon = windowGeometry(visibleWindows(QStringLiteral("Pobo balloon")).first());
  ASSERT_FALSE(balloon.isEmpty());
  const QPoint inside = balloon.center();
  const QString grabbed = testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/mascot_root.png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), grabbed});
  ASSERT_GT(QImage(grabbed).pixelColor(inside).lightness(), 180);
  // ... and a full-screen capture taken meanwhile does not contain it.
  QDBusPendingCall call = mascotIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return call.isFinished(); }, 30000));
  QDBusPendingReply<QString> reply = call;
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
  EXPECT_LT(QImage(reply.value()).pixelColor(inside).lightness(), 60);
  EXPECT_EQ(app.process.terminate(), 0);
}

// The mascot on the desktop is its drawn picture: the pet's window shows the
// pose's green body, not an empty frame over the dark desktop.
TEST(MascotNotices, ThePetShowsItsDrawnPicture) {
  MascotGlimmora app(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboIntroduced": true,
                         "poboBalloons": "none"})");
  ASSERT_TRUE(app.process.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pobo")));
  // Its entrance: the window moves until it stands, then its picture settles
  // (a pet that breathes at rest never stands quite still).
  QRect entering;
  testsupport::waitUntil(
      [&] {
        const QRect now = windowGeometry(visibleWindows(QStringLiteral("Pobo")).value(0));
        const bool stands = !now.isEmpty() && now == entering;
        entering = now;
        return stands;
      },
      10000);
  screenSettles(entering, 300, 3000);
  const QRect pet = windowGeometry(visibleWindows(QStringLiteral("Pobo")).first());
  ASSERT_FALSE(pet.isEmpty());
  const QString grabbed = testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/mascot_pet.png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), grabbed});
  const QImage root(grabbed);
  ASSERT_FALSE(root.isNull());
  qsizetype green = 0;
  for (int y = pet.top(); y <= pet.bottom(); ++y)
    for (int x = pet.left(); x <= pet.right(); ++x) {
      const QColor colour = root.pixelColor(x, y);
      if (colour.green() > 100 && colour.green() > colour.red() + 30 && colour.green() > colour.blue() + 30) ++green;
    }
  EXPECT_GT(green, qsizetype(pet.width()) * pet.height() / 20) << "pet window at " << pet.x() << "," << pet.y();
  EXPECT_EQ(app.process.terminate(), 0);
}

TEST(MascotNotices, WithTheMascotOffTheNoticeShowsInThePill) {
  MascotWordsWindow words;
  words.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return words.isVisible(); }));
  MascotGlimmora app(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false})");
  ASSERT_TRUE(app.process.waitForService());
  captureTheWords(words);
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora notice"), 5000));
  EXPECT_TRUE(visibleWindows(QStringLiteral("Pobo")).isEmpty());
  const QRect pill = windowGeometry(visibleWindows(QStringLiteral("Glimmora notice")).first());
  EXPECT_EQ(pill.height(), 104);
  screenshot(QStringLiteral("mascot_pill_after_text_capture"));
  EXPECT_EQ(app.process.terminate(), 0);
}

TEST(MascotNotices, CtrlAlt6OpensTheQuickPanel) {
  MascotGlimmora app(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboIntroduced": true,
                         "poboBalloons": "none", "afterCapture.screenshot.showOverlay": false})");
  ASSERT_TRUE(app.process.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pobo")));
  // Five captures, so that the panel has more than its four recents to pick from.
  for (int shot = 0; shot < 5; ++shot) {
    QDBusPendingCall call = mascotIntent(QStringLiteral("TakeFullScreenScreenshot"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return call.isFinished(); }, 30000));
    ASSERT_FALSE(call.isError()) << call.error().message().toStdString();
  }
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 5; }, 10000));
  pause(500);
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+6")});
  ASSERT_TRUE(testsupport::waitUntil(
      [] {
        const QStringList tabs = visibleWindows(QStringLiteral("Glimmora side tab"));
        return !tabs.isEmpty() && windowGeometry(tabs.first()).width() == 360;
      },
      5000));
  // The library's scan and the thumbnails.
  screenSettles(windowGeometry(visibleWindows(QStringLiteral("Glimmora side tab")).value(0)), 300);
  screenshot(QStringLiteral("mascot_quick_panel_hot_key"));
  // Typed into the focused search field and submitted: the library opens.
  xdotool({QStringLiteral("type"), QStringLiteral("report")});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  EXPECT_TRUE(waitForWindow(QStringLiteral("Glimmora Library"), 5000));
  screenSettles(windowGeometry(visibleWindows(QStringLiteral("Glimmora Library")).value(0)), 300, 10000, kBusyIndicatorPixels);
  screenshot(QStringLiteral("mascot_quick_panel_search_in_library"));
  EXPECT_EQ(app.process.terminate(), 0);
}

// A panel opened by resting the pointer on the tab leaves the keyboard where it
// was; a click into its search field takes it, and what is typed searches.
TEST(MascotNotices, AClickIntoThePanelOpenedByThePointerTakesTheTyping) {
  MascotGlimmora app(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false, "poboSideTab": true,
                         "afterCapture.screenshot.showOverlay": false})");
  ASSERT_TRUE(app.process.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora side tab")));
  const QRect rest = windowGeometry(visibleWindows(QStringLiteral("Glimmora side tab")).first());
  xdotool({QStringLiteral("mousemove"), QString::number(rest.center().x()), QString::number(rest.center().y())});
  ASSERT_TRUE(testsupport::waitUntil(
      [] {
        const QStringList tabs = visibleWindows(QStringLiteral("Glimmora side tab"));
        return !tabs.isEmpty() && windowGeometry(tabs.first()).width() == 360;
      },
      8000));
  const QRect open = windowGeometry(visibleWindows(QStringLiteral("Glimmora side tab")).first());
  screenSettles(open, 300);
  // The search field: under the header, in the panel's column.
  xdotool({QStringLiteral("mousemove"), QString::number(open.left() + 160), QString::number(open.top() + 94)});
  pause(200);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  // Typed once the click has given the panel the keyboard.
  const QString panel = visibleWindows(QStringLiteral("Glimmora side tab")).first();
  testsupport::waitUntil([&] { return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}) == panel; }, 5000);
  pause(300);
  xdotool({QStringLiteral("type"), QStringLiteral("report")});
  screenshot(QStringLiteral("mascot_panel_opened_by_the_pointer_typed"));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  EXPECT_TRUE(waitForWindow(QStringLiteral("Glimmora Library"), 5000));
  EXPECT_EQ(app.process.terminate(), 0);
}

}  // namespace
