// The item panes of the Studio inspector in the running application: a text,
// a pixelate box, an image and a sound added through the window each show
// their pane, a change made there reaches the project's draft, and one undo
// takes it back.
#include "GlimmoraProcess.h"

#include "capture/ImageTextRecognizer.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using namespace e2e;

namespace {

QString panesProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

QJsonObject panesJson(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject draftItem(const QString &project, const char *lane) {
  return panesJson(project + QStringLiteral("/edit.draft.json")).value(QLatin1String(lane)).toArray().at(0).toObject();
}

QString draftText(const QString &project) {
  return QString::fromUtf8(QJsonDocument(panesJson(project + QStringLiteral("/edit.draft.json"))).toJson());
}

void panesClick(QPoint at) {
  xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  pause(120);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  pause(250);
}

void panesDrag(QPoint from, QPoint to) {
  dragPointer(from, to);
  pause(300);
}

// Types a number into a slider's field: a click in the field, all of it replaced, Return.
void panesType(QPoint field, const QString &text) {
  panesClick(field);
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  pause(200);
}

// One second of a quiet tone as a 16-bit mono WAV file.
bool writeTone(const QString &path) {
  const int rate = 44100;
  QByteArray samples;
  for (int i = 0; i < rate; ++i) {
    const qint16 value = qint16(3000 * std::sin(2 * M_PI * 440 * i / rate));
    samples.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
  }
  QByteArray header;
  const auto u32 = [&](quint32 v) { for (int b = 0; b < 4; ++b) header.append(char((v >> (8 * b)) & 0xff)); };
  const auto u16 = [&](quint16 v) { header.append(char(v & 0xff)).append(char(v >> 8)); };
  header.append("RIFF");
  u32(quint32(36 + samples.size()));
  header.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  header.append("data");
  u32(quint32(samples.size()));
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(header + samples) > 0;
}

// Picks a file in the window's open dialog by typing its path.
bool chooseFile(const QString &path) {
  if (!testsupport::waitUntil([] { return !visibleWindows(QStringLiteral("Images and GIFs go over the video; audio plays under it.")).isEmpty(); }, 8000))
    return false;
  if (!waitForFocus(QStringLiteral("Images and GIFs go over the video; audio plays under it."))) return false;
  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), path});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  return true;
}

// The tooltip shown while the pointer rests on `at`, read back with the text recogniser.
QString tooltipAt(QPoint at, const QString &name) {
  const QRect below = QRect(at.x() - 420, at.y() + 4, 840, 60).intersected(QGuiApplication::primaryScreen()->geometry());
  waitForTooltip(at, below);
  screenshot(name);
  const QString shots = testsupport::outputDir(QStringLiteral("e2e"));
  const QImage shot(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
  const QString enlarged = shots + QLatin1Char('/') + name + QStringLiteral("-text.png");
  if (!shot.copy(below).scaled(below.size() * 3, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(enlarged)) return {};
  QFuture<QString> read = ImageTextRecognizer::recognizeText(enlarged);
  if (!testsupport::waitUntil([&] { return read.isFinished(); }, 30000)) return {};
  return read.result().simplified().replace(QChar(0x2019), QLatin1Char('\''));
}

TEST(StudioPanes, EachItemPaneEditsItsItemInOneUndoStep) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  const QString media = testsupport::sandboxHome() + QStringLiteral("/panes-media");
  QDir().mkpath(media);
  QImage picture(64, 48, QImage::Format_ARGB32);
  picture.fill(QColor(40, 160, 220));
  ASSERT_TRUE(picture.save(media + QStringLiteral("/badge.png")));
  ASSERT_TRUE(writeTone(media + QStringLiteral("/tone.wav")));
  const QString shots = testsupport::outputDir(QStringLiteral("e2e"));

  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  GlimmoraProcess app((writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                                     R"( "recordingSystemAudio": true,)"
                                     R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false})"),
                       QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start) && !start.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(panesProject() + QStringLiteral("/screen.mov")); }, 15000));
  pause(4000);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());
  const QString project = panesProject();
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return panesJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); }, 20000));
  const QString window = studioMainWindow();
  const QRect frame = clientArea(window);
  screenSettles(frame, 300, 20000);
  screenshot(QStringLiteral("panes-open"));

  // Where things are, from the window's inside: the lanes start 40 points
  // in, the text lane 189 points above the bottom; the dock's buttons (split,
  // add, delete, undo) sit 276 points above it; the inspector's page body
  // starts 176 points from the top of the window's right edge.
  const int lanesLeft = frame.left() + 40;
  const int lanesWidth = frame.width() - 328 - 40;
  const int textY = frame.bottom() + 1 - 189;
  const int dockButtonsY = frame.bottom() + 1 - 276;
  const QPoint addButton(frame.left() + 69, dockButtonsY);
  const QPoint undoButton(frame.left() + 150, dockButtonsY);
  const auto inspector = [&](int fromRight, int fromTop) { return QPoint(frame.right() + 1 - fromRight, frame.top() + fromTop); };

  // A text dragged out on its lane shows the text pane; a font tile there is
  // one undo step.
  panesDrag(QPoint(lanesLeft + 10, textY), QPoint(lanesLeft + lanesWidth * 2 / 5, textY));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !draftItem(project, "textOverlays").isEmpty(); }, 5000)) << draftText(project).toStdString();
  screenSettles(frame);
  screenshot(QStringLiteral("panes-text"));
  const QString textSizeHelp = tooltipAt(inspector(276, 268), QStringLiteral("panes-text-size-help"));
  EXPECT_TRUE(textSizeHelp.contains(QStringLiteral("share of the video's height"))) << textSizeHelp.toStdString();
  panesClick(inspector(69, 177));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return draftItem(project, "textOverlays").value(QStringLiteral("font")).toString() == QStringLiteral("serif"); }, 5000))
      << draftText(project).toStdString();
  screenshot(QStringLiteral("panes-text-serif"));
  screenSettles(frame);
  panesClick(undoButton);
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return draftItem(project, "textOverlays").value(QStringLiteral("font")).toString() == QStringLiteral("sans"); }, 5000))
      << "one undo took the font back: " << draftText(project).toStdString();
  EXPECT_EQ(draftItem(project, "textOverlays").value(QStringLiteral("text")).toString(), QStringLiteral("Your text"))
      << "and only the font";
  // Its animation section unfolds under the summary line.
  panesClick(inspector(150, 417));
  screenSettles(frame);
  screenshot(QStringLiteral("panes-text-animation"));

  // With the add tools open: "Pixelate" and "Media" follow the add button.
  const QPoint pixelateTool(frame.left() + 218, dockButtonsY);
  const QPoint mediaTool(frame.left() + 311, dockButtonsY);
  // The page body's first row, and the value fields at the right of a left
  // and a right slider.
  const int bodyTop = 86;
  const auto draftNumber = [&](const char *lane, const char *key) {
    return draftItem(project, lane).value(QLatin1String(key)).toDouble(-1);
  };

  // A pixelate box: its style switch, then its strength, each its own step.
  panesClick(addButton);
  panesClick(pixelateTool);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !draftItem(project, "redactions").isEmpty(); }, 5000)) << draftText(project).toStdString();
  screenSettles(frame);
  screenshot(QStringLiteral("panes-redaction"));
  panesClick(inspector(92, bodyTop + 13));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return draftItem(project, "redactions").value(QStringLiteral("style")).toString() == QStringLiteral("blur"); }, 5000))
      << draftText(project).toStdString();
  screenSettles(frame);
  panesType(inspector(176, bodyTop + 48), QStringLiteral("25"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::abs(draftNumber("redactions", "amount") - 0.25) < 1e-9; }, 5000))
      << draftText(project).toStdString();
  screenshot(QStringLiteral("panes-redaction-edited"));
  screenSettles(frame);
  panesClick(undoButton);
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::abs(draftNumber("redactions", "amount") - 0.6) < 1e-9; }, 5000))
      << "one undo took the strength back: " << draftText(project).toStdString();
  EXPECT_EQ(draftItem(project, "redactions").value(QStringLiteral("style")).toString(), QStringLiteral("blur"))
      << "the style was a step of its own";

  // An image chosen through the media tool: its opacity.
  panesClick(addButton);
  panesClick(mediaTool);
  ASSERT_TRUE(chooseFile(media + QStringLiteral("/badge.png")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !draftItem(project, "imageOverlays").isEmpty(); }, 8000)) << draftText(project).toStdString();
  screenSettles(frame);
  screenshot(QStringLiteral("panes-image"));
  // Its size and corners, pointed at by their titles, say what they are measured on.
  const QString sizeHelp = tooltipAt(inspector(276, bodyTop + 7), QStringLiteral("panes-image-size-help"));
  EXPECT_TRUE(sizeHelp.contains(QStringLiteral("share of the video's width"))) << sizeHelp.toStdString();
  const QString cornersHelp = tooltipAt(inspector(125, bodyTop + 48), QStringLiteral("panes-image-corners-help"));
  EXPECT_TRUE(cornersHelp.contains(QStringLiteral("measured on a 1080p video"))) << cornersHelp.toStdString();
  panesType(inspector(40, bodyTop + 7), QStringLiteral("40"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::abs(draftNumber("imageOverlays", "opacity") - 0.4) < 1e-9; }, 5000))
      << draftText(project).toStdString();
  screenshot(QStringLiteral("panes-image-edited"));
  screenSettles(frame);
  panesClick(undoButton);
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::abs(draftNumber("imageOverlays", "opacity") - 1) < 1e-9; }, 5000))
      << "one undo took the opacity back: " << draftText(project).toStdString();

  // A sound chosen through the media tool: its volume.
  panesClick(addButton);
  panesClick(mediaTool);
  ASSERT_TRUE(chooseFile(media + QStringLiteral("/tone.wav")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !draftItem(project, "audioClips").isEmpty(); }, 8000)) << draftText(project).toStdString();
  screenSettles(frame);
  screenshot(QStringLiteral("panes-audio"));
  panesType(inspector(45, bodyTop + 8), QStringLiteral("50"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::abs(draftNumber("audioClips", "volume") - 0.5) < 1e-9; }, 5000))
      << draftText(project).toStdString();
  screenshot(QStringLiteral("panes-audio-edited"));
  screenSettles(frame);
  panesClick(undoButton);
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::abs(draftNumber("audioClips", "volume") - 1) < 1e-9; }, 5000))
      << "one undo took the volume back: " << draftText(project).toStdString();

  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace
