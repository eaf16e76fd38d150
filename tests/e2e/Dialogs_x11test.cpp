// Dialogs of the built application wait for the user: a capture taken while
// one is open neither hides nor answers it.
#include "GlimmoraProcess.h"

#include <QDBusPendingReply>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// Where the window stands in the window manager's stacking order, bottom first; -1 when absent.
qsizetype stackingIndex(const QString &window) {
  const QString list = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  QStringList ids = list.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (QString &id : ids) id = QString::number(id.trimmed().toULongLong(nullptr, 16));
  return ids.indexOf(window);
}

// The share of the rectangle's pixels that two pictures of the screen have alike.
double sameShare(const QImage &one, const QImage &other, const QRect &area) {
  const QRect inside = area.intersected(one.rect()).intersected(other.rect());
  if (inside.isEmpty()) return 0.0;
  qint64 same = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) same += one.pixel(x, y) == other.pixel(x, y);
  return double(same) / (qint64(inside.width()) * inside.height());
}

// The widest strip of `window` beside `cover` that `cover` leaves uncovered.
QRect stripBeside(const QRect &window, const QRect &cover) {
  const QList<QRect> strips{QRect(QPoint(window.left(), window.top()), QPoint(cover.left() - 1, window.bottom())),
                            QRect(QPoint(cover.right() + 1, window.top()), QPoint(window.right(), window.bottom())),
                            QRect(QPoint(window.left(), window.top()), QPoint(window.right(), cover.top() - 1)),
                            QRect(QPoint(window.left(), cover.bottom() + 1), QPoint(window.right(), window.bottom()))};
  QRect widest;
  for (const QRect &strip : strips)
    if (strip.isValid() && qint64(strip.width()) * strip.height() > qint64(widest.width()) * widest.height())
      widest = strip;
  return widest;
}

QImage screenWithDialog(const QString &name) {
  screenshot(name);
  return QImage(testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png"))
      .convertToFormat(QImage::Format_RGB32);
}

QString storedExportFolder() {
  QFile file(testsupport::sandboxHome() + QStringLiteral("/config/Glimmora/defaults.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("exportDirectoryPath")).toString();
}

}  // namespace

TEST(Dialogs, ACaptureLeavesChooseSaveLocationOpenAndItsAnswerStillCounts) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                    "afterCapture.screenshot.showOverlay": false})");
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Library")));
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), visibleWindows(QStringLiteral("Glimmora Library")).first()});
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+comma")});
  ASSERT_TRUE(waitForWindow(QStringLiteral("Settings")));
  windowComesToRest(QStringLiteral("Settings"), 300);
  const QString settings = visibleWindows(QStringLiteral("Settings")).first();
  // "Change…" beside the export folder of the General pane.
  const QPoint change = windowGeometry(settings).topLeft() + QPoint(806, 293);
  xdotool({QStringLiteral("mousemove"), QString::number(change.x()), QString::number(change.y()), QStringLiteral("click"),
           QStringLiteral("1")});
  ASSERT_TRUE(waitForWindow(QStringLiteral("Choose Save Location"))) << "the folder dialog did not open";
  const QString dialog = visibleWindows(QStringLiteral("Choose Save Location")).first();
  windowComesToRest(QStringLiteral("Choose Save Location"), 300);
  const QImage shown = screenWithDialog(QStringLiteral("dialogs-choose-save-location-before-capture"));

  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> capture = call;
  ASSERT_FALSE(capture.isError()) << capture.error().message().toStdString();
  // The picture shows the dialog as it was, and not the settings window beside it.
  const QImage captured = QImage(capture.value()).convertToFormat(QImage::Format_RGB32);
  const QRect dialogArea = windowGeometry(dialog);
  const QRect beside = stripBeside(windowGeometry(settings), dialogArea).adjusted(8, 24, -8, -8);
  ASSERT_GT(beside.width() * beside.height(), 40 * 40) << "the dialog covers the settings window";
  EXPECT_GT(sameShare(shown, captured, dialogArea.adjusted(24, 24, -24, -24)), 0.9);
  EXPECT_LT(sameShare(shown, captured, beside), 0.5);
  pause(800);
  screenshot(QStringLiteral("dialogs-choose-save-location-after-capture"));
  // Still open and still above the window it belongs to.
  ASSERT_EQ(visibleWindows(QStringLiteral("Choose Save Location")), QStringList{dialog});
  EXPECT_GT(stackingIndex(dialog), stackingIndex(settings));

  const QString folder = testsupport::sandboxHome() + QStringLiteral("/Chosen Folder");
  QDir().mkpath(folder);
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog});
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), folder});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  EXPECT_TRUE(testsupport::waitUntil([&] { return storedExportFolder() == folder; }, 5000))
      << "the folder chosen after the capture was not taken";
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Choose Save Location")).isEmpty(); }));
}
