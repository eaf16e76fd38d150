// Files handed to the running application over its bus and by a second
// launch, as a file manager or a script hands them: only readable images
// open, a bounded number of them, each in one editor, and the application
// answers all the while.
#include "LoggedGlimmora.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace e2e;

namespace openedfiles {

// The most editors one request opens (OpenedFiles::kMaxEditorsPerRequest).
constexpr int kBound = 8;
const QString kEditorTitle = kAnnotationWindowTitle;

struct OpenedFilesGlimmora {
  OpenedFilesGlimmora()
      : process((writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                                   "poboSideTab": false})"),
                 QStringList{QStringLiteral("--autostart")})) {}
  LoggedGlimmora process;
};

// Something on the screen worth a picture: a window of text and colour.
class ScreenContent final : public QWidget {
public:
  ScreenContent() {
    setWindowTitle(QStringLiteral("Quarterly report"));
    setGeometry(60, 60, 900, 560);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xf4, 0xf4, 0xf0));
    painter.fillRect(QRect(40, 40, 300, 180), QColor(0x2a, 0x5d, 0x9f));
    painter.fillRect(QRect(380, 260, 420, 220), QColor(0xe4, 0x57, 0x2e));
    QFont font = painter.font();
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(40, 280, QStringLiteral("Revenue by region"));
    painter.drawText(40, 330, QStringLiteral("Send it to the team today"));
  }
};

// A crop of the screen as it is now, saved as a PNG the way a screenshot tool saves one.
QString screenPicture(const QString &path, int index) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QString crop = QStringLiteral("%1x%2+%3+%4").arg(320 + index * 7).arg(200 + index * 3).arg(40 * index).arg(30 * index);
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"), crop,
                                 QStringLiteral("+repage"), path});
  EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
  return path;
}

QString activeWindow() { return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}); }

}  // namespace openedfiles

using namespace openedfiles;

// One request of a thousand paths opened a thousand windows (7.9 GB, the
// interface blocked for three minutes): now the few readable images open, at
// most the bound, the application answers the bus throughout, and one notice
// (and the log) says what became of the rest.
TEST(OpenedFiles, AThousandPathsOpenAtMostTheBoundAndTheRestAreReported) {
  OpenedFilesGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/handed");
  ScreenContent content;
  content.show();
  ASSERT_TRUE(waitForWindow(QStringLiteral("Quarterly report")));
  ownWindowSettles(content);
  QStringList paths;
  int pictures = 0, texts = 0;
  for (int i = 0; i < 1000; ++i) {
    const QString path = folder + QStringLiteral("/file-%1").arg(i, 4, 10, QLatin1Char('0'));
    if (i % 80 == 3 && pictures < kBound + 4) {
      paths << screenPicture(path + QStringLiteral(".png"), pictures++);
    } else if (i % 30 == 5) {
      // Text named as a picture, and a plain document.
      testsupport::writeFile(path + (i % 60 == 5 ? QStringLiteral(".png") : QStringLiteral(".txt")), "meeting notes");
      paths << path + (i % 60 == 5 ? QStringLiteral(".png") : QStringLiteral(".txt"));
      ++texts;
    } else {
      paths << path + QStringLiteral(".png");
    }
  }
  ASSERT_EQ(pictures, kBound + 4);
  ASSERT_GT(texts, 20);
  content.hide();

  const QDBusMessage handed = openFilesOverTheBus(paths);
  ASSERT_NE(handed.type(), QDBusMessage::ErrorMessage) << handed.errorMessage().toStdString();
  // While the files are told apart and the editors open, calls are answered.
  for (int call = 0; call < 8; ++call) {
    const QDBusMessage answer = openFilesOverTheBus({}, 5000);
    EXPECT_NE(answer.type(), QDBusMessage::ErrorMessage) << "call " << call << ": " << answer.errorMessage().toStdString();
    pause(250);
  }
  ASSERT_TRUE(testsupport::waitUntil([] { return visibleWindows(kEditorTitle).size() == kBound; }, 30000))
      << visibleWindows(kEditorTitle).size() << " editors";
  EXPECT_TRUE(app.process.waitForLog(QStringLiteral("Of 1000 files opened, %1 open in new editors, 0 in editors already "
                                                    "open; 4 were left out and %2 are no readable images")
                                         .arg(kBound)
                                         .arg(1000 - pictures),
                                     5000))
      << app.process.log().toStdString();
  EXPECT_TRUE(waitForWindow(QStringLiteral("Glimmora notice"), 5000)) << "the notice shows in the pill";
  screenshot(QStringLiteral("opened-files-a-thousand"));
  pause(1500);
  EXPECT_EQ(visibleWindows(kEditorTitle).size(), kBound) << "no editor follows";
  EXPECT_EQ(e2e::historyRecords().size(), kBound);
  EXPECT_EQ(app.process.terminate(), 0);
}

// Fifty requests of one picture (over the bus and by second launches) made
// fifty windows: they make one, and a later request brings it forward.
TEST(OpenedFiles, FiftyRequestsOfOnePictureGiveOneEditorBroughtForward) {
  OpenedFilesGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  ScreenContent content;
  content.show();
  ASSERT_TRUE(waitForWindow(QStringLiteral("Quarterly report")));
  ownWindowSettles(content);
  const QString picture = screenPicture(testsupport::sandboxHome() + QStringLiteral("/again/shot.png"), 2);
  content.hide();
  QList<QDBusPendingCall> calls;
  QDBusInterface application(kService, QStringLiteral("/app/glimmora/Glimmora"), QStringLiteral("app.glimmora.Application"));
  for (int request = 0; request < 47; ++request)
    calls << application.asyncCall(QStringLiteral("OpenFiles"), QStringList{picture});
  for (int launch = 0; launch < 3; ++launch) {
    int status = -1;
    run(QStringLiteral(GLIMMORA_BINARY), {picture}, &status);
    EXPECT_EQ(status, 0) << "a second launch hands its file over and ends";
  }
  for (QDBusPendingCall &call : calls) {
    ASSERT_TRUE(finished(call, 10000));
    EXPECT_FALSE(call.isError()) << call.error().message().toStdString();
  }
  ASSERT_TRUE(testsupport::waitUntil([] { return !visibleWindows(kEditorTitle).isEmpty(); }, 15000));
  pause(2000);
  const QStringList editors = visibleWindows(kEditorTitle);
  ASSERT_EQ(editors.size(), 1);
  EXPECT_EQ(e2e::historyRecords().size(), 1) << "one copy in the history";
  screenshot(QStringLiteral("opened-files-fifty-requests"));

  // Another window in front; the next request brings the editor back there.
  QWidget other;
  other.setWindowTitle(QStringLiteral("Other work"));
  other.setGeometry(200, 150, 900, 600);
  other.show();
  ASSERT_TRUE(waitForWindow(QStringLiteral("Other work")));
  const QString otherWindow = visibleWindows(QStringLiteral("Other work")).first();
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), otherWindow});
  ASSERT_TRUE(testsupport::waitUntil([&] { return activeWindow() == otherWindow; }, 5000));
  const QDBusMessage again = openFilesOverTheBus({picture});
  ASSERT_NE(again.type(), QDBusMessage::ErrorMessage) << again.errorMessage().toStdString();
  EXPECT_TRUE(testsupport::waitUntil([&] { return activeWindow() == editors.first(); }, 5000))
      << "active: " << activeWindow().toStdString() << ", editor: " << editors.first().toStdString();
  screenshot(QStringLiteral("opened-files-brought-forward"));
  EXPECT_EQ(visibleWindows(kEditorTitle), editors);
  EXPECT_EQ(e2e::historyRecords().size(), 1);
  EXPECT_EQ(app.process.terminate(), 0);
}
