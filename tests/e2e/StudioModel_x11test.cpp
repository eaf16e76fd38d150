// A recording made over D-Bus opens in the Studio through its editor model,
// and an edit in the look column reaches the project's draft.
#include "GlimmoraProcess.h"

#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString studioRecordingsFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }

QString onlyStudioProject() {
  const QStringList names = QDir(studioRecordingsFolder()).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? studioRecordingsFolder() + QLatin1Char('/') + names.first() : QString();
}

bool callStudioRecordingIntent(const QString &method) {
  QDBusPendingCall call = callIntent(method);
  if (!finished(call)) return false;
  if (call.isError()) ADD_FAILURE() << call.error().message().toStdString();
  return !call.isError();
}

QJsonObject studioJson(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

// The style of the first saved Studio style, as the settings keep it.
QJsonObject firstSavedStyle() {
  const QJsonObject defaults = studioJson(testsupport::sandboxHome() + QStringLiteral("/config/Glimmora/defaults.json"));
  const QJsonObject library =
      QJsonDocument::fromJson(defaults.value(QStringLiteral("recordingStudioStylePresetLibrary.v1")).toString().toUtf8())
          .object();
  return library.value(QStringLiteral("presets")).toArray().first().toObject().value(QStringLiteral("style")).toObject();
}

TEST(StudioModel, ARecordingOpensInTheStudioAndALookEditBecomesItsDraft) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  GlimmoraProcess app((writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": true,)"
                                     R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false})"),
                       QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(callStudioRecordingIntent(QStringLiteral("StartScreenRecording")));
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(onlyStudioProject() + QStringLiteral("/screen.mov")); }, 15000));
  pause(1500);
  ASSERT_TRUE(callStudioRecordingIntent(QStringLiteral("StopScreenRecording")));
  const QString project = onlyStudioProject();

  // The Studio opens the project: its model stamps the opening when it has loaded.
  // The Studio window is titled by its recording.
  auto studio = [] {
    const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--name"), QStringLiteral("^Recording ")});
    return out.isEmpty() ? QString() : out.split(QLatin1Char('\n')).first();
  };
  ASSERT_TRUE(testsupport::waitUntil([&] { return !studio().isEmpty(); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return studioJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); }, 20000));
  pause(800);
  EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/edit.draft.json"))) << "opening changes nothing";

  // Apply the first saved style from the look column at the window's right, under the page's title.
  const QRect window = windowGeometry(studio());
  xdotool({QStringLiteral("mousemove"), QString::number(window.right() - 300 + 34), QString::number(window.top() + 50)});
  pause(200);
  const qint64 clickedAt = QDateTime::currentMSecsSinceEpoch();
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(project + QStringLiteral("/edit.draft.json")); }, 5000));
  EXPECT_GE(QDateTime::currentMSecsSinceEpoch() - clickedAt, 200) << "written a quarter of a second after the change";
  // The first picture of a fresh 1080p recording takes its decoder a moment.
  screenSettles(clientArea(studio()), 500, 20000);
  screenshot(QStringLiteral("studio-model-window"));

  const QJsonObject draft = studioJson(project + QStringLiteral("/edit.draft.json"));
  EXPECT_EQ(draft.value(QStringLiteral("formatVersion")).toInt(), 5);
  EXPECT_EQ(draft.value(QStringLiteral("style")).toObject(), firstSavedStyle()) << "the draft reads back the applied style";
  EXPECT_EQ(draft.value(QStringLiteral("clips")).toArray().size(), 1);
  // A recording never saved asks before the application quits: save it first.
  pressInWindow(studio(), QStringLiteral("ctrl+s"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(project + QStringLiteral("/edit.json")); }, 5000));
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace
