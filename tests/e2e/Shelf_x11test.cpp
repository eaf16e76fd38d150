// The shelf as a user meets it: a capture asked for over D-Bus becomes a card
// at the screen edge whose chips copy, pin and preview, and the after-capture
// settings decide what appears.
#include "GlimmoraProcess.h"

#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString shelfCall(const QString &method) {
  QDBusInterface intents(kService, QStringLiteral("/app/glimmora/Glimmora"), QStringLiteral("app.glimmora.Intents"));
  intents.setTimeout(60000);
  QDBusPendingReply<QString> reply = intents.asyncCall(method);
  reply.waitForFinished();
  EXPECT_FALSE(reply.isError()) << reply.error().message().toStdString();
  return reply.isError() ? QString() : reply.value();
}

// The frame of the first visible window with that title.
std::optional<QRect> windowFrame(const QString &title) {
  const QStringList windows = visibleWindows(title);
  if (windows.isEmpty()) return std::nullopt;
  const QString shape = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windows.first()});
  QHash<QString, int> values;
  for (const QString &line : shape.split(QLatin1Char('\n'))) {
    const QStringList pair = line.split(QLatin1Char('='));
    if (pair.size() == 2) values.insert(pair[0], pair[1].toInt());
  }
  return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")), values.value(QStringLiteral("WIDTH")),
               values.value(QStringLiteral("HEIGHT")));
}

// Where the newest card lies when it is the only one: at the bottom of the panel.
QRect onlyCard(const QRect &panel) { return QRect(panel.x() + 28, panel.bottom() + 1 - 24 - 118, 168, 118); }

void pointAt(QPoint point) {
  xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
  pause(400);
}

void clickAt(QPoint point) {
  pointAt(point);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  pause(400);
}

struct ShelfGlimmora {
  explicit ShelfGlimmora(const QByteArray &settings = {})
      : process((writeDefaults(QByteArrayLiteral(R"({"glimmora.welcomeDone": true, "playSounds": false)") + settings +
                               QByteArrayLiteral("}")),
                 QStringList{QStringLiteral("--autostart")})) {}
  GlimmoraProcess process;
};

TEST(Shelf, AFullScreenCaptureBecomesACardWhoseChipsCopyPinAndPreview) {
  ShelfGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  const QString capture = shelfCall(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_FALSE(capture.isEmpty());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Shelf")));
  const auto panel = windowFrame(QStringLiteral("Glimmora Shelf"));
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->width(), 216);
  EXPECT_EQ(panel->right(), QGuiApplication::primaryScreen()->geometry().right()) << "at the right edge of the screen";
  // The card, not the column: the mascot stands at the same edge and moves on.
  screenSettles(onlyCard(*panel), 300);
  screenshot(QStringLiteral("shelf-one-card"));

  // Copy: the capture file and its pixels are on the clipboard.
  const QRect card = onlyCard(*panel);
  pointAt(card.center());
  screenshot(QStringLiteral("shelf-card-hovered"));
  clickAt(card.topLeft() + QPoint(33, 59));
  const QString targets = run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                        QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                        QStringLiteral("TARGETS")});
  EXPECT_TRUE(targets.contains(QStringLiteral("image/png"))) << targets.toStdString();
  EXPECT_TRUE(run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                            QStringLiteral("-t"), QStringLiteral("text/uri-list")})
                  .contains(QUrl::fromLocalFile(capture).toString()));

  // Quick Look on a new card shows the picture. The new card may look like
  // the first (both show the same screen): recorded, it comes in and rests.
  const QImage oneCard = screenPicture(card);
  shelfCall(QStringLiteral("TakeFullScreenScreenshot"));
  testsupport::waitUntil([] { return e2e::historyRecords().size() == 2; }, 10000);
  screenChanges(card, oneCard, 2000);
  screenSettles(card, 300);
  const QRect second = onlyCard(*windowFrame(QStringLiteral("Glimmora Shelf")));
  pointAt(second.center());
  clickAt(second.topLeft() + QPoint(149, 99));
  ASSERT_TRUE(waitForWindow(QStringLiteral("Quick Look")));
  waitForFocus(QStringLiteral("Quick Look"));
  screenshot(QStringLiteral("shelf-quick-look"));
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Quick Look")).isEmpty(); }, 5000));

  // Pin: the capture floats in a window of its own.
  pointAt(second.center());
  clickAt(second.topLeft() + QPoint(135, 59));
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pinned Screenshot")));
  screenSettles(windowGeometry(visibleWindows(QStringLiteral("Pinned Screenshot")).first()));
  screenshot(QStringLiteral("shelf-pinned"));
}

// "Save" on a card asks where, in the file dialog, and writes the file named there.
TEST(Shelf, SaveOnACardWritesTheFileTheDialogNames) {
  ShelfGlimmora app(R"(, "poboEnabled": false)");
  ASSERT_TRUE(app.process.waitForService());
  const QString capture = shelfCall(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_FALSE(capture.isEmpty());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Shelf")));
  screenSettles(onlyCard(*windowFrame(QStringLiteral("Glimmora Shelf"))), 300);
  const QRect card = onlyCard(*windowFrame(QStringLiteral("Glimmora Shelf")));
  pointAt(card.center());
  clickAt(card.topLeft() + QPoint(84, 59));
  ASSERT_TRUE(waitForWindow(QStringLiteral("Save Screenshot")));
  waitForFocus(QStringLiteral("Save Screenshot"));
  screenshot(QStringLiteral("shelf-save-dialog"));

  // The name field has the keyboard: a whole path replaces the suggested name.
  const QString target = testsupport::sandboxHome() + QStringLiteral("/Saved By Hand.png");
  QFile::remove(target);
  const QString dialog = visibleWindows(QStringLiteral("Save Screenshot")).first();
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog});
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), target});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(target); }, 10000)) << "no file was written";
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Save Screenshot")).isEmpty(); }));
  const QImage saved(target);
  EXPECT_EQ(saved.size(), QImage(capture).size());
}

// With the export folder chosen for the Save chip, the card writes its copy there.
TEST(Shelf, SaveOnACardWritesIntoTheExportFolder) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/Exported Here");
  QDir(folder).removeRecursively();
  ShelfGlimmora app(QByteArrayLiteral(R"(, "poboEnabled": false, "saveButtonUsesConfiguredFolder": true, "exportDirectoryPath": ")") +
                    folder.toUtf8() + QByteArrayLiteral("\""));
  ASSERT_TRUE(app.process.waitForService());
  const QString capture = shelfCall(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_FALSE(capture.isEmpty());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Shelf")));
  screenSettles(onlyCard(*windowFrame(QStringLiteral("Glimmora Shelf"))), 300);
  const QRect card = onlyCard(*windowFrame(QStringLiteral("Glimmora Shelf")));
  pointAt(card.center());
  clickAt(card.topLeft() + QPoint(84, 59));
  const auto written = [&] { return QDir(folder).entryList(QDir::Files); };
  ASSERT_TRUE(testsupport::waitUntil([&] { return written().size() == 1; }, 10000)) << "nothing in the export folder";
  EXPECT_TRUE(visibleWindows(QStringLiteral("Save Screenshot")).isEmpty()) << "no dialog asks where";
  pause(200);
  screenshot(QStringLiteral("shelf-saved-to-folder"));
  const QImage saved(folder + QLatin1Char('/') + written().first());
  EXPECT_EQ(saved.size(), QImage(capture).size());
}

TEST(Shelf, AfterCaptureSettingsDecideWhatAppears) {
  ShelfGlimmora app(R"(, "afterCapture.screenshot.showOverlay": false, "afterCapture.screenshot.pin": true)");
  ASSERT_TRUE(app.process.waitForService());
  ASSERT_FALSE(shelfCall(QStringLiteral("TakeFullScreenScreenshot")).isEmpty());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pinned Screenshot")));
  pause(1000);
  EXPECT_TRUE(visibleWindows(QStringLiteral("Glimmora Shelf")).isEmpty()) << "no card was asked for";
}

TEST(Shelf, FiveCapturesStackUpTheEdge) {
  // The mascot stands at the same edge; the column alone is looked at here.
  ShelfGlimmora app(R"(, "poboEnabled": false)");
  ASSERT_TRUE(app.process.waitForService());
  for (int i = 0; i < 5; ++i) ASSERT_FALSE(shelfCall(QStringLiteral("TakeFullScreenScreenshot")).isEmpty());
  // The column shows once the first card is placed; the others slide in after it.
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Shelf")));
  screenshot(QStringLiteral("shelf-five-cards"));
  // The top card of five stands four card heights above the lowest.
  const auto panel = windowFrame(QStringLiteral("Glimmora Shelf"));
  ASSERT_TRUE(panel);
  const QRect top = onlyCard(*panel).translated(0, -4 * 130);
  const QPoint chip = top.topLeft() + QPoint(33, 48);
  QImage photo;
  // The fifth card has come once it shows its chip under the pointer, which
  // moves a point each time so that a card arriving under it is hovered.
  int moves = 0;
  testsupport::waitUntil(
      [&] {
        pointAt(top.center() + QPoint(moves++ % 2, 0));
        screenshot(QStringLiteral("shelf-five-cards-hovered"));
        photo = QImage(testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/shelf-five-cards-hovered.png"));
        return !photo.isNull() && qGray(photo.pixel(chip)) > 200;
      },
      10000);
  ASSERT_FALSE(photo.isNull());
  // The white "Copy" chip (above its title) of the hovered card shows where the fifth card stands.
  EXPECT_GT(qGray(photo.pixel(chip)), 200);
  EXPECT_LT(qGray(photo.pixel(chip - QPoint(0, 130))), 200) << "nothing above it";
}

// Captures asked for one after another, as fast as each answers: none shows
// the card of the one before, whenever that card comes up, and the cards do
// come up once the captures stop.
TEST(Shelf, BackToBackCapturesLeaveTheCardsOfTheOnesBeforeOut) {
  ShelfGlimmora app(R"(, "poboEnabled": false)");
  ASSERT_TRUE(app.process.waitForService());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The column at the edge where the shelf stands.
  const QRect column(screen.right() + 1 - 216, screen.top(), 216, screen.height());
  const QImage first = QImage(shelfCall(QStringLiteral("TakeFullScreenScreenshot"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(first.isNull());
  for (int i = 2; i <= 8; ++i) {
    const QImage next = QImage(shelfCall(QStringLiteral("TakeFullScreenScreenshot"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(next.isNull());
    EXPECT_EQ(next.copy(column), first.copy(column)) << "capture " << i << " shows a card";
  }
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Shelf")));
  screenSettles(column, 300);
  const auto panel = windowFrame(QStringLiteral("Glimmora Shelf"));
  ASSERT_TRUE(panel);
  screenshot(QStringLiteral("shelf-after-a-series"));
  const QImage photo(testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/shelf-after-a-series.png"));
  ASSERT_FALSE(photo.isNull());
  // The newest card stands at the bottom of the column, on the screen now.
  const QRect card = onlyCard(*panel);
  EXPECT_NE(photo.convertToFormat(QImage::Format_RGB32).copy(card), first.copy(card)) << "no card came up";
}

}  // namespace
