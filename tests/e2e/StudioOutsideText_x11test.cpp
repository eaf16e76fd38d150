// Files whose names read as markup, dragged from another program onto the
// Studio's timeline: the alert that refuses them names them as written.
#include "GlimmoraProcess.h"

#include "capture/ImageTextRecognizer.h"

#include <QDBusPendingCall>
#include <QDrag>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString recordingProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

// A window of another program that drags its files away when pressed, as a
// file manager does.
class FileSource final : public QWidget {
public:
  explicit FileSource(QList<QUrl> files) : m_files(std::move(files)) {
    setWindowTitle(QStringLiteral("Files"));
    setGeometry(20, 20, 160, 90);
  }
  bool dragged = false;

protected:
  void mousePressEvent(QMouseEvent *) override {
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setUrls(m_files);
    drag->setMimeData(data);
    dragged = true;
    drag->exec(Qt::CopyAction);
  }

private:
  QList<QUrl> m_files;
};

// The Studio's alert for files it would not add, by its title.
QString refusalAlert() {
  return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                         QStringLiteral("^Some files weren.t added$")})
      .section(QLatin1Char('\n'), 0, 0);
}

}  // namespace

TEST(StudioOutsideText, RefusedFilesDroppedOnTheTimelineAreNamedAsWritten) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("400")});
  GlimmoraProcess app((writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                                     R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false})"),
                       QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start) && !start.isError()) << start.error().message().toStdString();
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(recordingProject() + QStringLiteral("/screen.mov")); }, 15000));
  pause(2500);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError()) << stop.error().message().toStdString();
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  const QString window = studioMainWindow();
  screenSettles(clientArea(window), 300, 20000);
  xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("200"), QStringLiteral("0")});
  xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1360"), QStringLiteral("1000")});
  screenSettles(clientArea(window), 300);
  const QRect frame = clientArea(window);

  // Names no sound file has: an image and bold run, an entity and an italic
  // run, an escaped tag (a file name holds no "/", so no closing tags).
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/Downloads");
  const QStringList names{QStringLiteral("<img src=x><b>bold.m4a"), QStringLiteral("Tom &amp; Jerry <i>live.m4a"),
                          QStringLiteral("&lt;b&gt;quoted.m4a")};
  QList<QUrl> files;
  for (const QString &name : names) {
    testsupport::writeFile(folder + QLatin1Char('/') + name, "not a sound");
    files << QUrl::fromLocalFile(folder + QLatin1Char('/') + name);
  }
  FileSource source(files);
  source.show();
  ASSERT_TRUE(waitForWindow(QStringLiteral("Files")));
  ownWindowSettles(source);

  // Pressed in the source, moved over the timeline's lanes, let go there.
  const QPoint from = source.geometry().center();
  const QPoint onto(frame.left() + 300, frame.bottom() - 60);
  QProcess hand;
  hand.start(QStringLiteral("sh"),
             {QStringLiteral("-c"), QStringLiteral("sleep 0.6; xdotool mousemove %1 %2; sleep 0.3; xdotool mousemove %3 %4; "
                                                   "sleep 0.5; xdotool mousemove %5 %4; sleep 0.5; xdotool mouseup 1")
                                        .arg(from.x() + 40)
                                        .arg(from.y() + 40)
                                        .arg(onto.x())
                                        .arg(onto.y())
                                        .arg(onto.x() + 8)});
  xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
  pause(200);
  xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return hand.state() == QProcess::NotRunning; }, 10000));
  EXPECT_TRUE(source.dragged);

  ASSERT_TRUE(testsupport::waitUntil([] { return !refusalAlert().isEmpty(); }, 15000));
  screenSettles(windowGeometry(refusalAlert()), 300);
  screenshot(QStringLiteral("studio-refused-files-alert"));
  // The alert reads as a user sees it: the names as written, nothing bold
  // or italic, no picture, the entities not decoded.
  const QString alert = refusalAlert();
  const QRect box = clientArea(alert);
  const QString shot = testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/studio-refused-files-alert.png");
  const QImage text = QImage(shot).copy(box).scaled(box.size() * 3, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const QString enlarged = testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/studio-refused-files-text.png");
  ASSERT_TRUE(text.save(enlarged));
  QFuture<QString> read = ImageTextRecognizer::recognizeText(enlarged);
  ASSERT_TRUE(testsupport::waitUntil([&] { return read.isFinished(); }, 30000));
  const QString words = read.result().simplified();
  for (const char *written : {"src=x", "<b>bold.m4a", "&amp;", "<i>live.m4a", "&lt;b&gt;"})
    EXPECT_TRUE(words.contains(QLatin1String(written))) << written << " in: " << words.toStdString();
  pressInWindow(alert, QStringLiteral("Return"));
  EXPECT_TRUE(testsupport::waitUntil([] { return refusalAlert().isEmpty(); }, 5000));
  EXPECT_EQ(app.terminate(), 0);
}
