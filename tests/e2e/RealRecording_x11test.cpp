// A recording made by the running application, as a user makes one: the whole
// display over D-Bus, with sound on the speakers and a virtual microphone, a
// screen that moves and stands still, and a flash that sounds a tone on each.
// The Studio exports it; the library's copy renders it again; every frame of
// both is the recorded frame due at its time and both tones keep in step.
#include "GlimmoraProcess.h"

#include "support/MovieInspection.h"
#include "support/PlayedTone.h"
#include "support/RecordedMovie.h"
#include "support/VirtualMicrophone.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QProcess>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

using namespace e2e;

namespace {

// Cells of the window's code: a cyan marker, twelve bits, a cyan marker.
constexpr int kSignalSlots = 14;
constexpr int kSignalBits = 12;
constexpr int kSignalSlot = 80;
const QRect kSignalGeometry(360, 240, 1200, 400);

// A window of a second X client that shows a number as a bar code and turns
// its body magenta for a flash; between calls nothing on it changes, so the
// screen is still and the stream sends a frame a second.
class SignalWindow {
public:
  SignalWindow() : m_connection(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(m_connection)) return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    const uint32_t values[] = {0x1e1e1e, 1};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(kSignalGeometry.x()),
                      int16_t(kSignalGeometry.y()), uint16_t(kSignalGeometry.width()), uint16_t(kSignalGeometry.height()),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    m_gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_gc, m_window, 0, nullptr);
    xcb_map_window(m_connection, m_window);
    show(0, false);
  }
  ~SignalWindow() { xcb_disconnect(m_connection); }
  SignalWindow(const SignalWindow &) = delete;
  SignalWindow &operator=(const SignalWindow &) = delete;

  [[nodiscard]] bool shown() const { return m_window != 0; }

  // Paints `number` and the body, and returns once the server has drawn them.
  void show(int number, bool flash) {
    const auto fill = [this](uint32_t colour, QRect rect) {
      xcb_change_gc(m_connection, m_gc, XCB_GC_FOREGROUND, &colour);
      const xcb_rectangle_t area{int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height())};
      xcb_poly_fill_rectangle(m_connection, m_window, m_gc, 1, &area);
    };
    for (int slot = 0; slot < kSignalSlots; ++slot) {
      uint32_t colour = 0x00ffff;
      if (slot > 0 && slot < kSignalSlots - 1) colour = (number >> (slot - 1)) & 1 ? 0xffffff : 0x000000;
      fill(colour, QRect(20 + slot * kSignalSlot, 20, kSignalSlot, kSignalSlot));
    }
    fill(flash ? 0xff00ff : 0x1e1e1e, QRect(0, 140, kSignalGeometry.width(), kSignalGeometry.height() - 140));
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
  }

private:
  xcb_connection_t *m_connection;
  xcb_window_t m_window = 0;
  xcb_gcontext_t m_gc = 0;
};

// What a picture of the window says, wherever and at whatever size it lies
// in the picture: its number (-1 when no code is found) and whether it flashes.
struct Signal {
  int number = -1;
  bool flash = false;
};

Signal readSignal(const QImage &picture) {
  // The two cyan markers, found on a coarse grid.
  double leftX = 0, leftY = 0, rightX = 0, rightY = 0;
  int left = 0, right = 0;
  std::vector<QPoint> cyan;
  for (int y = 0; y < picture.height(); y += 2) {
    const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); x += 2)
      if (qRed(line[x]) < 90 && qGreen(line[x]) > 170 && qBlue(line[x]) > 170) cyan.push_back({x, y});
  }
  if (cyan.size() < 8) return {};
  const auto [least, most] = std::minmax_element(cyan.begin(), cyan.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
  const int middle = (least->x() + most->x()) / 2;
  for (const QPoint point : cyan) {
    if (point.x() < middle) {
      leftX += point.x(), leftY += point.y(), ++left;
    } else {
      rightX += point.x(), rightY += point.y(), ++right;
    }
  }
  if (left == 0 || right == 0) return {};
  const QPointF first(leftX / left, leftY / left);
  const QPointF last(rightX / right, rightY / right);
  const QPointF step = (last - first) / (kSignalSlots - 1);
  const auto mean = [&picture](QPointF at) {
    int red = 0, green = 0, blue = 0, count = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QPoint point = at.toPoint() + QPoint(dx, dy);
        if (!picture.rect().contains(point)) continue;
        const QRgb pixel = picture.pixel(point);
        red += qRed(pixel), green += qGreen(pixel), blue += qBlue(pixel), ++count;
      }
    return count ? QColor(red / count, green / count, blue / count) : QColor();
  };
  Signal signal;
  signal.number = 0;
  for (int bit = 0; bit < kSignalBits; ++bit)
    if (mean(first + step * (bit + 1)).lightness() > 128) signal.number |= 1 << bit;
  // The body's middle, two and a half slots below the code.
  const double slot = std::hypot(step.x(), step.y());
  const QColor body = mean((first + last) / 2 + QPointF(0, 2.5 * slot));
  signal.flash = body.red() > 170 && body.green() < 90 && body.blue() > 170;
  return signal;
}

struct ReadFrame {
  double time = 0;
  Signal signal;
};

std::vector<ReadFrame> readFrames(const QString &movie) {
  std::vector<ReadFrame> frames;
  movietest::forEachPicture(movie, [&](const QImage &picture, double time) {
    frames.push_back({time, readSignal(picture)});
    return true;
  });
  return frames;
}

// The recorded frame on show at `time`: the last one that starts at or before
// it. None when a recorded frame starts so close to `time` (50 µs) that time
// stamps rounded to other units may fall on either side.
const ReadFrame *dueAt(const std::vector<ReadFrame> &recorded, double time) {
  const ReadFrame *due = nullptr;
  for (const ReadFrame &frame : recorded) {
    if (std::abs(frame.time - time) < 50e-6) return nullptr;
    if (frame.time <= time) due = &frame;
  }
  return due;
}

double firstFlash(const std::vector<ReadFrame> &frames) {
  for (const ReadFrame &frame : frames)
    if (frame.signal.flash) return frame.time;
  return -1;
}

// When each flash begins: the frames that flash after one that does not.
std::vector<double> flashStarts(const std::vector<ReadFrame> &frames) {
  std::vector<double> starts;
  bool flashing = false;
  for (const ReadFrame &frame : frames) {
    if (frame.signal.flash && !flashing) starts.push_back(frame.time);
    flashing = frame.signal.flash;
  }
  return starts;
}

QString realRecordingsFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }

QString onlyProject() {
  const QStringList names = QDir(realRecordingsFolder()).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? realRecordingsFolder() + QLatin1Char('/') + names.first() : QString();
}

bool realIntent(const QString &method) {
  QDBusPendingCall call = callIntent(method);
  if (!finished(call)) return false;
  if (call.isError()) ADD_FAILURE() << call.error().message().toStdString();
  return !call.isError();
}

// Where the first box of that type begins in a QuickTime or MPEG-4 file; -1 when it has none.
qint64 topLevelBox(const QByteArray &bytes, const char *type) {
  qint64 at = 0;
  while (at + 8 <= bytes.size()) {
    const quint64 size = quint32(uchar(bytes[at]) << 24 | uchar(bytes[at + 1]) << 16 | uchar(bytes[at + 2]) << 8 |
                                 uchar(bytes[at + 3]));
    if (bytes.mid(at + 4, 4) == type) return at;
    if (size < 8) break;
    at += qint64(size);
  }
  return -1;
}

// Every frame of `movie` shows the recorded frame due at its time, and both
// tones sound within a frame of the flash they were recorded with.
//
// Where the microphone's tone lies against its flash is a real-time
// measurement: the players' latency queries and the flash are read on threads
// of their own, and a thread the processor takes away between its read and
// its event moves that end by the time it waited, some milliseconds beside
// tests that keep every core busy. The recording holds three flashes, each
// with its tones played afresh (`microphoneLater` has one entry per flash):
// one of the three within the bound passes, since a real misplacement of the
// track is the same in every one, and each try's error is printed.
void expectInStepWith(const QString &movie, const std::vector<ReadFrame> &recorded,
                      const std::vector<double> &microphoneLater) {
  const std::vector<double> recordedFlashes = flashStarts(recorded);
  ASSERT_EQ(recordedFlashes.size(), microphoneLater.size()) << "every flash was recorded";
  const double recordedFlash = recordedFlashes.front();
  SCOPED_TRACE(movie.toStdString());
  const std::vector<ReadFrame> shown = readFrames(movie);
  ASSERT_GT(shown.size(), 60u);
  int wrong = 0;
  int checked = 0;
  for (const ReadFrame &frame : shown) {
    const ReadFrame *due = dueAt(recorded, frame.time);
    if (!due) continue;
    ++checked;
    if (frame.signal.number != due->signal.number || frame.signal.flash != due->signal.flash) {
      ++wrong;
      if (wrong <= 5)
        ADD_FAILURE() << "at " << frame.time << " s the movie shows " << frame.signal.number << (frame.signal.flash ? " flashing" : "")
                      << ", the recording's frame due is " << due->signal.number << (due->signal.flash ? " flashing" : "");
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << checked << " frames";
  EXPECT_GT(checked, int(shown.size()) / 2);
  const double flash = firstFlash(shown);
  EXPECT_NEAR(flash, recordedFlash, 1 / 30.0) << "the flash shows within a frame of the recording's";
  const auto sound = movietest::decodeSound(movie);
  ASSERT_FALSE(sound.samples.empty());
  // The flash was painted when the speakers' tone was heard, and the frame
  // that shows it was taken within a frame of that.
  const double speakers = recordedmovie::toneOnset(sound.samples, 1, sound.sampleRate, sound.start, 440);
  EXPECT_LE(speakers, recordedFlash + 0.005);
  EXPECT_GE(speakers, recordedFlash - 1 / 60.0 - 0.005);
  // Seconds the microphone's tone lies outside its bound, for each try until one lies within.
  std::vector<double> microphoneErrors;
  for (std::size_t i = 0; i < recordedFlashes.size(); ++i) {
    const double microphone =
        recordedmovie::toneOnset(sound.samples, 1, sound.sampleRate, sound.start, 1000, recordedFlashes[i] - 0.2);
    const double latest = recordedFlashes[i] + microphoneLater[i] + 0.005;
    const double earliest = recordedFlashes[i] + microphoneLater[i] - 1 / 60.0 - 0.005;
    microphoneErrors.push_back(microphone > latest ? microphone - latest : microphone < earliest ? microphone - earliest : 0);
    if (microphoneErrors.back() == 0) break;
  }
  EXPECT_EQ(microphoneErrors.back(), 0)
      << "seconds the microphone's tone lies beyond its bound, each flash: " << ::testing::PrintToString(microphoneErrors);
}

TEST(RealRecording, BothSoundsAndEveryFrameKeepInStepThroughTheStudiosExportAndTheLibrarysCopy) {
  const testsupport::VirtualMicrophone microphone;
  ASSERT_TRUE(microphone.loaded());
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  const QString exportFolder = testsupport::sandboxHome() + QStringLiteral("/Pictures/Glimmora");
  QDir(exportFolder).removeRecursively();
  writeDefaults(QStringLiteral(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": true,)"
                               R"( "recordingMicrophoneDeviceID": "%1", "revealExportInFinder": false,)"
                               R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false,)"
                               R"( "afterCapture.recording.save": false, "recordingExportDefaultsMovedToHEVC": true,)"
                               R"( "recordingExportDefaultSettings": "{\"quality\":\"Medium\",\"speed\":\"Ultrafast\",)"
                               R"(\"codec\":\"H.264\",\"resolution\":\"720p\",\"removeAudio\":false,\"frameRate\":\"60 fps\",)"
                               R"(\"container\":\"MP4\"}"})")
                    .arg(microphone.source())
                    .toUtf8());
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  // Gone when the recording ends, so that it covers none of the windows after it.
  auto window = std::make_unique<SignalWindow>();
  ASSERT_TRUE(window->shown());
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("1000")});
  ASSERT_TRUE(realIntent(QStringLiteral("StartScreenRecording")));
  // A second to start, then the screen moves for a second, stands still,
  // flashes with both tones (three times, still between), stands still again
  // and moves once more.
  pause(1500);
  int number = 1;
  const auto move = [&](int milliseconds) {
    for (int elapsed = 0; elapsed < milliseconds; elapsed += 15) {
      window->show(number++, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
  };
  move(1000);
  pause(2000);
  std::vector<double> microphoneLater;
  for (int flash = 0; flash < 3; ++flash) {
    if (flash > 0) pause(1000);
    const int flashed = number++;
    const testsupport::PlayedTone tone({QStringLiteral("@DEFAULT_SINK@"), microphone.sink()}, 0.3, 0.4,
                                       [&] { window->show(flashed, true); }, {440, 1000});
    ASSERT_TRUE(tone.started());
    ASSERT_TRUE(testsupport::waitUntil([&] { return tone.finished(); }, 5000));
    microphoneLater.push_back(tone.heardAt(1) - tone.heardAt(0));
    window->show(number++, false);
  }
  pause(1500);
  move(800);
  ASSERT_TRUE(realIntent(QStringLiteral("StopScreenRecording")));
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(onlyProject() + QStringLiteral("/capture.json")); }, 20000));
  window.reset();
  const QString project = onlyProject();
  const QString screen = project + QStringLiteral("/screen.mov");

  // The recording: both sound tracks, frames only when the screen changed.
  const auto recordedMovie = movietest::inspect(screen);
  ASSERT_EQ(recordedMovie.ofType(AVMEDIA_TYPE_AUDIO).size(), 2);
  const std::vector<ReadFrame> recorded = readFrames(screen);
  const double recordedFlash = firstFlash(recorded);
  ASSERT_GT(recordedFlash, 0) << "the flash was recorded";
  double longestGap = 0;
  for (std::size_t i = 1; i < recorded.size(); ++i) longestGap = std::max(longestGap, recorded[i].time - recorded[i - 1].time);
  EXPECT_GT(longestGap, 0.5) << "a still screen is stored at a frame a second";
  for (const ReadFrame &frame : recorded) ASSERT_GE(frame.signal.number, 0) << "the code is read at " << frame.time;

  // The Studio opens on the recording; Ctrl+E and Return export it.
  const auto studioWindow = [] {
    const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--name"), QStringLiteral("^Recording ")});
    return out.isEmpty() ? QString() : out.split(QLatin1Char('\n')).first();
  };
  ASSERT_TRUE(testsupport::waitUntil([&] { return !studioWindow().isEmpty(); }, 15000));
  const QString studio = studioWindow();
  activateAndSettle(studio);
  screenshot(QStringLiteral("real-recording-studio"));
  const QImage beforeOptions = e2e::screenPicture(clientArea(studio));
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+e")});
  screenChanges(clientArea(studio), beforeOptions);
  screenshot(QStringLiteral("real-recording-export-options"));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  const QString exported = exportFolder + QLatin1Char('/') + QFileInfo(project).completeBaseName() + QStringLiteral(".mp4");
  ASSERT_TRUE(testsupport::waitUntil([&] { return !movietest::inspect(exported).ofType(AVMEDIA_TYPE_AUDIO).isEmpty(); }, 120000))
      << QDir(exportFolder).entryList().join(QStringLiteral(", ")).toStdString();
  const QByteArray bytes = testsupport::readFile(exported);
  ASSERT_GE(topLevelBox(bytes, "mdat"), 0);
  EXPECT_LT(topLevelBox(bytes, "moov"), topLevelBox(bytes, "mdat")) << "the index before the media";
  expectInStepWith(exported, recorded, microphoneLater);
  // Both encoded with the coarsest sub-pixel search.
  EXPECT_EQ(movietest::encoderOption(screen, "subme"), 1);
  EXPECT_EQ(movietest::encoderOption(exported, "subme"), 1);

  // The library's copy renders the project's final video without the Studio.
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+l")});
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Library"), 15000));
  const QString library = visibleWindows(QStringLiteral("Glimmora Library")).first();
  activateAndSettle(library, kBusyIndicatorPixels);
  const QRect frame = windowGeometry(library);
  clickScreen(frame.topLeft() + QPoint(330, 200));
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
  // The final video is named after the project, in the container the export settings give.
  const QString finalBase = project + QLatin1Char('/') + QFileInfo(project).completeBaseName();
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(project + QStringLiteral("/render.json")); }, 180000));
  const QString finalVideo = QFileInfo::exists(finalBase + QStringLiteral(".mp4")) ? finalBase + QStringLiteral(".mp4")
                                                                                  : finalBase + QStringLiteral(".mov");
  screenshot(QStringLiteral("real-recording-library-copy"));
  expectInStepWith(finalVideo, recorded, microphoneLater);
  EXPECT_EQ(app.terminate(), 0);
}

// An X server of the test's own, with a screen of an odd size, a window
// manager, and DISPLAY pointing at it while it lives (for xdotool and the
// application started meanwhile).
class OddScreen {
public:
  explicit OddScreen(QSize size) : m_previous(qgetenv("DISPLAY")) {
    int number = 140;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
           QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
      ++number;
    m_display = QStringLiteral(":%1").arg(number);
    m_server.start(QStringLiteral("Xvfb"), {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    m_up = testsupport::waitUntil([this] { return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + m_display.mid(1)); },
                                  10000);
    if (!m_up) return;
    qputenv("DISPLAY", m_display.toUtf8());
    m_windowManager.start(QStringLiteral("openbox"), {});
    // A window manager that runs names itself on the root window.
    testsupport::waitUntil(
        [] { return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                        .contains(QLatin1String("window id")); },
        10000);
  }
  ~OddScreen() {
    m_windowManager.kill();
    m_windowManager.waitForFinished(5000);
    m_server.kill();
    m_server.waitForFinished(5000);
    qputenv("DISPLAY", m_previous);
  }
  OddScreen(const OddScreen &) = delete;
  OddScreen &operator=(const OddScreen &) = delete;

  [[nodiscard]] bool up() const { return m_up; }

private:
  QByteArray m_previous;
  QString m_display;
  QProcess m_server;
  QProcess m_windowManager;
  bool m_up = false;
};

// A display of 1021 × 767 is recorded at the even size below it (its last
// column and row left out, nothing stretched), shown and exported by the
// Studio, and the application starts again afterwards with the recording in
// its library.
TEST(RealRecording, AnOddSizedDisplayIsRecordedExportedAndOpensAgainAtTheNextLaunch) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  const QString exportFolder = testsupport::sandboxHome() + QStringLiteral("/Pictures/Glimmora");
  QDir(exportFolder).removeRecursively();
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": true,)"
                R"( "revealExportInFinder": false, "afterCapture.recording.openVideoEditor": true,)"
                R"( "afterCapture.recording.showOverlay": true, "afterCapture.recording.save": false,)"
                R"( "recordingExportDefaultsMovedToHEVC": true,)"
                R"( "recordingExportDefaultSettings": "{\"quality\":\"Low\",\"speed\":\"Ultrafast\",)"
                R"(\"codec\":\"H.264\",\"resolution\":\"Original\",\"removeAudio\":false,\"container\":\"MP4\"}"})");
  const OddScreen screen(QSize(1021, 767));
  ASSERT_TRUE(screen.up());
  QString project;
  {
    GlimmoraProcess app({QStringLiteral("--autostart")});
    ASSERT_TRUE(app.waitForService());
    ASSERT_TRUE(realIntent(QStringLiteral("StartScreenRecording")));
    pause(1200);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("500"), QStringLiteral("400")});
    pause(1000);
    ASSERT_TRUE(realIntent(QStringLiteral("StopScreenRecording")));
    ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(onlyProject() + QStringLiteral("/capture.json")); }, 20000));
    project = onlyProject();
    const auto recorded = movietest::inspect(project + QStringLiteral("/screen.mov")).ofType(AVMEDIA_TYPE_VIDEO);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(QSize(recorded[0].width, recorded[0].height), QSize(1020, 766));

    const auto studioWindow = [] {
      const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                          QStringLiteral("--name"), QStringLiteral("^Recording ")});
      return out.isEmpty() ? QString() : out.split(QLatin1Char('\n')).first();
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return !studioWindow().isEmpty(); }, 15000)) << "the Studio opened the recording";
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), studioWindow()});
    pause(1000);
    screenshot(QStringLiteral("real-recording-odd-display-studio"));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+e")});
    pause(800);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QString exported = exportFolder + QLatin1Char('/') + QFileInfo(project).completeBaseName() + QStringLiteral(".mp4");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !movietest::inspect(exported).ofType(AVMEDIA_TYPE_AUDIO).isEmpty(); }, 90000))
        << QDir(exportFolder).entryList().join(QStringLiteral(", ")).toStdString();
    const auto video = movietest::inspect(exported).ofType(AVMEDIA_TYPE_VIDEO);
    ASSERT_EQ(video.size(), 1);
    EXPECT_EQ(video[0].width % 2, 0);
    EXPECT_EQ(video[0].height % 2, 0);
    EXPECT_GE(video[0].width, 1020) << "the full size, with the look's padding around the recording";
    int pictures = 0;
    movietest::forEachPicture(exported, [&](const QImage &, double) { return ++pictures < 5; });
    EXPECT_EQ(pictures, 5) << "the export decodes";
    EXPECT_EQ(app.terminate(), 0);
  }
  // The next launch reads the recording again for the library's tile and index.
  GlimmoraProcess again;
  ASSERT_TRUE(again.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Library"), 15000));
  pause(2500);
  screenshot(QStringLiteral("real-recording-odd-display-library"));
  EXPECT_TRUE(processRunning(again.pid())) << "the application is still up after reading the recording";
  EXPECT_EQ(again.terminate(), 0);
}

}  // namespace
