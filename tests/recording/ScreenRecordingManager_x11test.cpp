#include "recording/ScreenRecordingManager.h"

#include "media/MovieFragments.h"
#include "media/MovieProbe.h"
#include "platform/CameraSource.h"
#include "platform/Displays.h"
#include "platform/MonotonicClock.h"
#include "platform/PulseAudioCapture.h"
#include "platform/Trash.h"
#include "platform/UserDefaults.h"
#include "recording/CameraRecordingManager.h"
#include "recording/SystemRecordingDesktop.h"
#include "support/FakeRecordingPorts.h"
#include "support/FakeRecordingServices.h"
#include "support/FileSizeLimit.h"
#include "support/FlashWindow.h"
#include "support/MovieInspection.h"
#include "support/PlayedTone.h"
#include "support/TestEnvironment.h"
#include "support/VirtualMicrophone.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

bool runXdotool(const QStringList &arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

void waitFor(int milliseconds) { testsupport::waitUntil([] { return false; }, milliseconds); }

class RecordingManagerTest : public testing::Test {
protected:
  void SetUp() override {
    QDir(RecordingSessionStore::recordingsDirectory()).removeRecursively();
    for (const char *key : {"recordingSystemAudio", "recordingMicrophoneDeviceID", "recordingCameraDeviceID"})
      fakes.defaults.remove(QString::fromLatin1(key));
    manager.setOnFinishRecording([this](const RecordingSession &session, std::optional<quint32> displayID) {
      EXPECT_EQ(manager.state(), ScreenRecordingState::idle) << "the handler runs after the clean-up";
      EXPECT_FALSE(manager.activeSessionDirectoryURL());
      finished << session;
      finishedDisplays << displayID;
    });
    const auto displays = Displays::list();
    ASSERT_FALSE(displays.isEmpty());
    display = displays.first();
  }
  void TearDown() override {
    if (manager.state() != ScreenRecordingState::idle) {
      manager.deleteRecording();
      testsupport::waitUntil([&] { return manager.state() == ScreenRecordingState::idle; }, 20000);
    }
    QDir(RecordingSessionStore::recordingsDirectory()).removeRecursively();
  }

  [[nodiscard]] ScreenRecordingSource wholeDisplay() const {
    return {ScreenRecordingSource::Kind::fullscreen, display.id, 0, {}};
  }
  bool waitForState(ScreenRecordingState state, int timeoutMs = 15000) {
    return testsupport::waitUntil([&] { return manager.state() == state; }, timeoutMs);
  }
  static int folderCount() {
    return int(QDir(RecordingSessionStore::recordingsDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
  }

  testsupport::FakeCameraPreview cameraPreview;
  CameraRecordingManager camera{cameraPreview};
  SystemRecordingDesktop desktop;
  testsupport::FakeRecordingServices fakes;
  ScreenRecordingManager manager{camera,           desktop,      fakes.shelf,   fakes.naming,
                                 fakes.teleprompter, fakes.alerts, fakes.shortcutKeys, fakes.defaults};
  DisplayInfo display;
  QList<RecordingAlert> &alerts = fakes.alerts.shown;
  QList<RecordingSession> finished;
  QList<std::optional<quint32>> finishedDisplays;
};

TEST_F(RecordingManagerTest, RecordsADisplayWithItsPointerKeysAndSoundIntoAProjectFolder) {
  const bool sound = PulseAudioCapture::sources().has_value();
  fakes.defaults.setBool(QStringLiteral("recordingSystemAudio"), sound);
  runXdotool({QStringLiteral("mousemove"), QStringLiteral("50"), QStringLiteral("50")});
  const CaptureManifest::Source named{QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), QStringLiteral("notes.txt")};
  fakes.naming.named = named;
  manager.startRecording(wholeDisplay());
  EXPECT_EQ(manager.state(), ScreenRecordingState::starting);
  ASSERT_TRUE(waitForState(ScreenRecordingState::recording));
  ASSERT_EQ(fakes.naming.asked.size(), 1);
  EXPECT_EQ(fakes.naming.asked[0].displayID, display.id);
  const double started = MonotonicClock::now();
  const auto folder = manager.activeSessionDirectoryURL();
  ASSERT_TRUE(folder);
  waitFor(500);
  runXdotool({QStringLiteral("mousemove"), QString::number(display.bounds.x() + 480), QString::number(display.bounds.y() + 270)});
  runXdotool({QStringLiteral("click"), QStringLiteral("1")});
  waitFor(300);
  runXdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
  waitFor(1200);
  const double recorded = MonotonicClock::now() - started;
  manager.stopRecording();
  EXPECT_EQ(manager.state(), ScreenRecordingState::finishing);
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.size() == 1; }, 20000));
  EXPECT_TRUE(alerts.isEmpty());
  EXPECT_EQ(finished[0].directoryURL, *folder);
  EXPECT_EQ(finishedDisplays[0], display.id);

  const auto movie = movietest::inspect(finished[0].filePath(QStringLiteral("screen.mov")));
  ASSERT_TRUE(movie.opened);
  const auto video = movie.ofType(AVMEDIA_TYPE_VIDEO);
  ASSERT_EQ(video.size(), 1);
  EXPECT_EQ(QSize(video[0].width, video[0].height), QSize(display.bounds.width() & ~1, display.bounds.height() & ~1));
  EXPECT_EQ(movie.ofType(AVMEDIA_TYPE_AUDIO).size(), sound ? 1 : 0);

  const auto manifest = CaptureManifest::read(finished[0].filePath(QStringLiteral("capture.json")));
  ASSERT_TRUE(manifest);
  EXPECT_NEAR(manifest->duration, recorded, 0.35);
  EXPECT_EQ(manifest->pixelWidth, video[0].width);
  EXPECT_EQ(manifest->sourceDisplayID, display.id);
  EXPECT_EQ(manifest->includesSystemAudio, sound);
  EXPECT_EQ(manifest->pointerSynthesized, true);
  EXPECT_EQ(manifest->pressEffectsBaked, false);
  EXPECT_EQ(manifest->pressEffectsEnabled, true);
  EXPECT_FALSE(manifest->cameraLeadIn);
  EXPECT_EQ(manifest->source, named);

  const auto input = PointerCaptureFile::read(finished[0].filePath(QStringLiteral("input.json")));
  ASSERT_TRUE(input);
  EXPECT_TRUE(input->isSanitized);
  ASSERT_GE(input->presses.size(), 2);
  const PointerPressEvent &press = input->presses[0];
  EXPECT_EQ(press.button, 0);
  EXPECT_NEAR(press.x, 480.0 / (display.bounds.width() & ~1), 0.002);
  EXPECT_NEAR(press.y, 270.0 / (display.bounds.height() & ~1), 0.002);
  EXPECT_GT(press.time, 0.3);
  EXPECT_LT(press.time, manifest->duration);
  ASSERT_EQ(input->keystrokes.size(), 1);
  EXPECT_EQ(input->keystrokes[0].modifiers, QStringList{"Ctrl"});
  EXPECT_EQ(input->keystrokes[0].key, QStringLiteral("C"));
  EXPECT_GT(input->keystrokes[0].time, press.time);
  EXPECT_FALSE(input->travel.isEmpty());
}

// Nothing plays for the first second and a half: the null sink behind the
// speakers and the one behind the microphone deliver their first samples
// late. Then a tone starts in both at the instant a window turns red.
TEST_F(RecordingManagerTest, SoundOfBothTracksIsContinuousFromTheStartAndInStepWithThePicture) {
  if (!PulseAudioCapture::sources()) GTEST_SKIP() << "no sound server";
  const testsupport::VirtualMicrophone microphone;
  ASSERT_TRUE(microphone.loaded());
  fakes.defaults.setBool(QStringLiteral("recordingSystemAudio"), true);
  fakes.defaults.setString(QStringLiteral("recordingMicrophoneDeviceID"), microphone.source());
  const QRect area(display.bounds.topLeft() + QPoint(200, 150), QSize(320, 240));
  testsupport::FlashWindow window(area);
  ASSERT_TRUE(window.shown());
  manager.startRecording({ScreenRecordingSource::Kind::area, display.id, 0, QRectF(area)});
  ASSERT_TRUE(waitForState(ScreenRecordingState::recording));
  waitFor(1500);
  // Each sink starts its tone when its own queue lets it: how much later
  // than the speakers (or earlier) the microphone hears it.
  double microphoneLater = 0;
  {
    const testsupport::PlayedTone tone({QStringLiteral("@DEFAULT_SINK@"), microphone.sink()}, 0.5, 0.5,
                                       [&] { window.flash(); });
    ASSERT_TRUE(tone.started());
    ASSERT_TRUE(testsupport::waitUntil([&] { return tone.finished(); }, 5000));
    microphoneLater = tone.heardAt(1) - tone.heardAt(0);
  }
  waitFor(300);
  manager.stopRecording();
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.size() == 1; }, 20000));
  EXPECT_TRUE(alerts.isEmpty());
  const QString path = finished[0].filePath(QStringLiteral("screen.mov"));
  const auto movie = movietest::inspect(path);
  const auto video = movie.ofType(AVMEDIA_TYPE_VIDEO);
  const auto sound = movie.ofType(AVMEDIA_TYPE_AUDIO);
  ASSERT_EQ(video.size(), 1);
  ASSERT_EQ(sound.size(), 2);
  EXPECT_EQ(sound[0].channels, 2);
  EXPECT_EQ(sound[1].channels, 1);

  // The flash happened after the last frame that is not red was taken and
  // before the first red one was.
  const QList<QImage> pictures = movietest::decodePictures(path);
  ASSERT_EQ(pictures.size(), video[0].packetTimes.size());
  qsizetype red = 0;
  while (red < pictures.size() && movietest::centreColour(pictures[red]).red() < 200) ++red;
  ASSERT_LT(red, pictures.size()) << "the flash was recorded";
  ASSERT_GT(red, 0);
  const double flashedAfter = video[0].packetTimes[red - 1];
  const double flashedBy = video[0].packetTimes[red];
  EXPECT_LT(flashedBy - flashedAfter, 0.05) << "a frame at every tick of the stream";

  for (int track = 0; track < 2; ++track) {
    SCOPED_TRACE(track == 0 ? "system sound" : "microphone");
    const QList<double> &times = sound[track].packetTimes;
    ASSERT_FALSE(times.isEmpty());
    EXPECT_EQ(times.first(), 0.0);
    // One AAC frame after another: no gap and no overlap.
    double widest = 0;
    double narrowest = 1;
    for (qsizetype i = 1; i < times.size(); ++i) {
      widest = std::max(widest, times[i] - times[i - 1]);
      narrowest = std::min(narrowest, times[i] - times[i - 1]);
    }
    EXPECT_NEAR(widest, 1024 / 48000.0, 1e-6);
    EXPECT_NEAR(narrowest, 1024 / 48000.0, 1e-6);
    // Played packet after packet from the first one's time, as a player that
    // reads no later time stamps does.
    const double heard = movietest::decodeSound(path, track).firstLouderThan(0.3);
    const double later = track == 0 ? 0 : microphoneLater;
    EXPECT_GT(heard, flashedAfter + later - 0.005);
    EXPECT_LT(heard, flashedBy + later + 0.005);
  }
}

TEST_F(RecordingManagerTest, APauseIsCutOutOfTheMovieAndTheElapsedTime) {
  manager.startRecording(wholeDisplay());
  ASSERT_TRUE(waitForState(ScreenRecordingState::recording));
  waitFor(1500);
  manager.pauseRecording();
  EXPECT_EQ(manager.state(), ScreenRecordingState::paused);
  const double atPause = manager.elapsedTime();
  waitFor(2000);
  EXPECT_NEAR(manager.elapsedTime(), atPause, 0.3) << "the clock stands still while paused";
  manager.pauseRecording();
  manager.resumeRecording();
  waitFor(1500);
  EXPECT_NEAR(manager.elapsedTime(), 3.0, 0.5);
  manager.stopRecording();
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.size() == 1; }, 20000));
  const auto manifest = CaptureManifest::read(finished[0].filePath(QStringLiteral("capture.json")));
  ASSERT_TRUE(manifest);
  EXPECT_NEAR(manifest->duration, 3.0, 0.5);
  const auto video = movietest::inspect(finished[0].filePath(QStringLiteral("screen.mov"))).ofType(AVMEDIA_TYPE_VIDEO);
  ASSERT_EQ(video.size(), 1);
  EXPECT_TRUE(movietest::strictlyIncreasing(video[0].packetTimes));
  EXPECT_NEAR(video[0].packetTimes.last(), manifest->duration, 0.05);
}

TEST_F(RecordingManagerTest, ADiscardLeavesNoFolderAndARestartRecordsAgain) {
  manager.startRecording(wholeDisplay());
  ASSERT_TRUE(waitForState(ScreenRecordingState::recording));
  const auto first = manager.activeSessionDirectoryURL();
  waitFor(600);
  manager.restartRecording();
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return manager.state() == ScreenRecordingState::recording && manager.activeSessionDirectoryURL() != first;
  }, 20000));
  EXPECT_FALSE(QFileInfo::exists(first->toLocalFile())) << "the old folder is gone";
  const QString trashed = Trash::homeTrashDirectory() + QStringLiteral("/files/");
  EXPECT_TRUE(QFileInfo::exists(trashed + QFileInfo(first->toLocalFile()).fileName() + QStringLiteral("/screen.mov")))
      << "the footage of the first take lies in the Trash";
  const auto second = manager.activeSessionDirectoryURL();
  waitFor(600);
  manager.deleteRecording();
  ASSERT_TRUE(waitForState(ScreenRecordingState::idle, 20000));
  EXPECT_EQ(folderCount(), 0);
  EXPECT_TRUE(QFileInfo::exists(trashed + QFileInfo(second->toLocalFile()).fileName()));
  EXPECT_TRUE(finished.isEmpty());
  EXPECT_TRUE(alerts.isEmpty());
}

// The quit comes while the recording finishes: it waits for the movie and the
// documents beside it, and the Studio does not open.
TEST_F(RecordingManagerTest, AQuitDuringTheFinishIsAnsweredWithTheWholeRecording) {
  manager.startRecording(wholeDisplay());
  ASSERT_TRUE(waitForState(ScreenRecordingState::recording));
  const auto folder = manager.activeSessionDirectoryURL();
  ASSERT_TRUE(folder);
  waitFor(800);
  manager.stopRecording();
  ASSERT_EQ(manager.state(), ScreenRecordingState::finishing);
  std::optional<std::optional<RecordingSession>> answer;
  bool documentsWereWritten = false;
  manager.finishRecordingForTermination([&](const std::optional<RecordingSession> &session) {
    answer = session;
    documentsWereWritten = session && CaptureManifest::read(session->filePath(QStringLiteral("capture.json"))) &&
                           PointerCaptureFile::read(session->filePath(QStringLiteral("input.json")));
  });
  ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 20000));
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ((*answer)->directoryURL, *folder);
  EXPECT_TRUE(documentsWereWritten) << "the answer comes once the documents are in";
  EXPECT_EQ(manager.state(), ScreenRecordingState::idle);
  EXPECT_TRUE(finished.isEmpty()) << "a quit opens no Studio";
  EXPECT_TRUE(alerts.isEmpty());
}

// The recorder only says what it does: where its bar and the area's outline
// go as it starts, and when they are done with; the shelf and the
// teleprompter follow the recording from start to clean-up.
TEST_F(RecordingManagerTest, SaysWhereItsBarAndOutlineGoAndWhenTheyAreDone) {
  QList<std::optional<quint32>> chosenDisplays;
  QList<std::pair<quint32, QRectF>> chosenAreas;
  int closes = 0;
  QObject::connect(&manager, &ScreenRecordingManager::displayChosen, &manager,
                   [&](std::optional<quint32> displayID) { chosenDisplays << displayID; });
  QObject::connect(&manager, &ScreenRecordingManager::areaChosen, &manager,
                   [&](quint32 displayID, const QRectF &area) { chosenAreas << std::pair{displayID, area}; });
  QObject::connect(&manager, &ScreenRecordingManager::recordingClosed, &manager, [&] { ++closes; });

  const QRectF area(display.bounds.x() + 40, display.bounds.y() + 30, 321, 200);
  manager.startRecording({ScreenRecordingSource::Kind::area, display.id, 0, area});
  EXPECT_EQ(chosenDisplays, QList<std::optional<quint32>>{display.id}) << "said as the start is accepted";
  ASSERT_EQ(chosenAreas.size(), 1);
  EXPECT_EQ(chosenAreas[0], (std::pair{display.id, area}));
  EXPECT_EQ(fakes.shelf.placed, QList<std::optional<quint32>>{display.id});
  EXPECT_EQ(closes, 0);
  ASSERT_TRUE(waitForState(ScreenRecordingState::recording));
  ASSERT_EQ(fakes.teleprompter.begun.size(), 1);
  EXPECT_EQ(fakes.teleprompter.begun[0].first, std::optional<quint32>(display.id));
  manager.pauseRecording();
  manager.resumeRecording();
  EXPECT_EQ(fakes.teleprompter.pauses, (QList<bool>{true, false}));

  manager.deleteRecording();
  ASSERT_TRUE(waitForState(ScreenRecordingState::idle, 20000));
  EXPECT_EQ(closes, 1);
  EXPECT_GE(fakes.teleprompter.ended, 1);
  // A discard with nothing recording still closes what may show.
  manager.deleteRecording();
  EXPECT_EQ(closes, 2);
  // A window recording's bar goes to the display under the pointer, else the main one.
  chosenAreas.clear();
  const std::optional<quint32> pointer = desktop.pointerDisplayID();
  manager.startRecording({ScreenRecordingSource::Kind::window, 0, 0x7fffff0, {}});
  EXPECT_EQ(chosenDisplays.last(), pointer ? pointer : desktop.mainDisplayID());
  EXPECT_TRUE(chosenAreas.isEmpty());
  ASSERT_TRUE(testsupport::waitUntil([&] { return !alerts.isEmpty(); }, 20000)) << "that window is not open";
  EXPECT_EQ(closes, 3);
}

TEST_F(RecordingManagerTest, ARecordingWithoutFootageIsAFailure) {
  // Paused the moment it records, then stopped: not one frame reaches the movie.
  QObject::connect(&manager, &ScreenRecordingManager::stateChanged, &manager, [this] {
    if (manager.state() == ScreenRecordingState::recording) manager.pauseRecording();
  });
  manager.startRecording(wholeDisplay());
  ASSERT_TRUE(waitForState(ScreenRecordingState::paused));
  waitFor(300);
  manager.stopRecording();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !alerts.isEmpty(); }, 20000));
  EXPECT_EQ(manager.state(), ScreenRecordingState::idle);
  EXPECT_TRUE(finished.isEmpty());
  EXPECT_EQ(folderCount(), 0);
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0], ScreenRecordingManager::recordingResultAlert(QStringLiteral("Failed to finish recording."), false));
  EXPECT_EQ(alerts[0].message, QStringLiteral("The recording could not be saved"));
}

TEST_F(RecordingManagerTest, AStartingRecordingThatIsDiscardedLeavesNoCameraRunning) {
  qputenv("GLIMMORA_TEST_CAMERA", "1");
  fakes.defaults.setString(QStringLiteral("recordingCameraDeviceID"), CameraDevices::kTestPatternID);
  manager.startRecording(wholeDisplay());
  // Discarded while the camera is still opening.
  fakes.teleprompter.whenBegun = [this] {
    QTimer::singleShot(0, &manager, [this] { manager.deleteRecording(); });
  };
  ASSERT_TRUE(waitForState(ScreenRecordingState::idle, 20000));
  waitFor(1500);
  EXPECT_FALSE(camera.isRunning());
  EXPECT_FALSE(camera.isWriting());
  EXPECT_EQ(folderCount(), 0);
  EXPECT_TRUE(finished.isEmpty());
  qunsetenv("GLIMMORA_TEST_CAMERA");
}

TEST_F(RecordingManagerTest, AStartDiscardedWhileItsMovieIsMadeNeverRecords) {
  // The discard comes while the encoder starts on the writer's worker.
  fakes.teleprompter.whenBegun = [this] {
    QTimer::singleShot(0, &manager, [this] { manager.deleteRecording(); });
  };
  QList<ScreenRecordingState> states;
  QObject::connect(&manager, &ScreenRecordingManager::stateChanged, &manager,
                   [&] { states << manager.state(); });
  manager.startRecording(wholeDisplay());
  ASSERT_TRUE(waitForState(ScreenRecordingState::idle, 20000));
  waitFor(1000);
  EXPECT_EQ(manager.state(), ScreenRecordingState::idle);
  EXPECT_FALSE(states.contains(ScreenRecordingState::recording));
  EXPECT_EQ(testsupport::openFilesNamed(RecordingSession::kScreenMovie), 0) << "the movie made for the start is closed";
  EXPECT_EQ(folderCount(), 0);
  EXPECT_TRUE(finished.isEmpty());
  EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(RecordingManagerTest, ACameraIsRecordedBesideTheScreenWithItsLeadIn) {
  qputenv("GLIMMORA_TEST_CAMERA", "1");
  fakes.defaults.setString(QStringLiteral("recordingCameraDeviceID"), CameraDevices::kTestPatternID);
  manager.startRecording(wholeDisplay());
  ASSERT_TRUE(waitForState(ScreenRecordingState::recording));
  EXPECT_TRUE(camera.isWriting());
  waitFor(1500);
  manager.stopRecording();
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.size() == 1; }, 20000));
  qunsetenv("GLIMMORA_TEST_CAMERA");
  EXPECT_FALSE(camera.isRunning());
  const auto manifest = CaptureManifest::read(finished[0].filePath(QStringLiteral("capture.json")));
  ASSERT_TRUE(manifest);
  ASSERT_TRUE(manifest->cameraLeadIn);
  EXPECT_LT(std::abs(*manifest->cameraLeadIn), 0.5);
  EXPECT_EQ(manifest->cameraWidth, 640);
  EXPECT_EQ(manifest->cameraHeight, 480);
  const auto camera = movietest::inspect(finished[0].filePath(QStringLiteral("camera.mov")));
  ASSERT_EQ(camera.ofType(AVMEDIA_TYPE_VIDEO).size(), 1);
  EXPECT_GE(camera.ofType(AVMEDIA_TYPE_VIDEO)[0].packetTimes.size(), 20);
}

TEST_F(RecordingManagerTest, AQuitThatComesWhileAFailedStartIsUndoneIsAnswered) {
  std::optional<std::optional<RecordingSession>> answer;
  fakes.teleprompter.whenBegun = [&] {
    // Runs just after the failed start began undoing itself.
    QTimer::singleShot(0, &manager, [&] {
      manager.finishRecordingForTermination([&](const std::optional<RecordingSession> &session) { answer = session; });
    });
  };
  manager.startRecording({ScreenRecordingSource::Kind::window, 0, 0x7fffff0, {}});
  ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 20000));
  EXPECT_FALSE(answer->has_value());
  EXPECT_EQ(manager.state(), ScreenRecordingState::idle);
  EXPECT_TRUE(alerts.isEmpty()) << "a quit shows no alert";
  EXPECT_EQ(manager.errorMessage(), QStringLiteral("Failed to start screen recording: The window to record is no longer open."));
  EXPECT_EQ(folderCount(), 0);
}

TEST_F(RecordingManagerTest, AFailedStartIsUndoneAndExplained) {
  manager.startRecording({ScreenRecordingSource::Kind::window, 0, 0x7fffff0, {}});
  ASSERT_TRUE(testsupport::waitUntil([&] { return !alerts.isEmpty(); }, 20000));
  EXPECT_EQ(manager.state(), ScreenRecordingState::idle);
  EXPECT_EQ(alerts[0], ScreenRecordingManager::startFailureAlert(QStringLiteral("The window to record is no longer open.")));
  EXPECT_EQ(folderCount(), 0);
}

// A window of noise that changes all the time: a movie that grows fast.
class RecordingNoiseWindow final : public QWidget {
public:
  RecordingNoiseWindow() {
    setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setGeometry(0, 0, 640, 480);
    connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
    m_timer.start(20);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QImage noise(size(), QImage::Format_RGB32);
    auto *bits = reinterpret_cast<quint32 *>(noise.bits());
    for (qsizetype i = 0; i < qsizetype(noise.sizeInBytes() / 4); ++i) bits[i] = m_random.generate();
    QPainter(this).drawImage(0, 0, noise);
  }

private:
  QTimer m_timer;
  QRandomGenerator m_random{7};
};

TEST_F(RecordingManagerTest, AWriterFailureSaysHowMuchWasKeptAndLeavesNoEmptyFile) {
  RecordingNoiseWindow noise;
  noise.show();
  waitFor(300);
  manager.startRecording(wholeDisplay());
  ASSERT_TRUE(waitForState(ScreenRecordingState::recording));
  const QString folder = manager.activeSessionDirectoryURL().value_or(QUrl()).toLocalFile();
  const QString movie = folder + QStringLiteral("/screen.mov");
  EXPECT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/finish.reserve")); }))
      << "space is held back for the finish";
  ASSERT_TRUE(testsupport::waitUntil([&] {
    const auto layout = MovieFragments::inspect(movie);
    return layout && layout->completeFragments >= 1;
  }, 20000));
  {
    // The disk fills up part-way through the next fragment.
    testsupport::FileSizeLimit limit(rlim_t(QFileInfo(movie).size() + 100 * 1024));
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.size() == 1; }, 30000));
  }
  const auto manifest = CaptureManifest::read(finished[0].filePath(QStringLiteral("capture.json")));
  ASSERT_TRUE(manifest);
  const auto probe = MovieProbe::probe(movie);
  ASSERT_TRUE(probe && probe->durationSeconds);
  EXPECT_NEAR(manifest->duration, *probe->durationSeconds, 0.1) << "the manifest tells what plays";
  EXPECT_FALSE(MovieFragments::inspect(movie)->hasPartialTail());
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0].message, QStringLiteral("The recording ended early, but your footage was saved"));
  EXPECT_EQ(alerts[0].information,
            QStringLiteral("Recording stopped (File too large).\n\nRecording ended early (File too large). %1 of "
                           "footage could be saved; what came after it was lost.")
                .arg(ScreenRecordingManager::formatElapsedTime(manifest->duration)));
  EXPECT_FALSE(alerts[0].information.contains(QStringLiteral("Everything captured")));
  for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
    EXPECT_GT(file.size(), 0) << file.fileName().toStdString();
  EXPECT_TRUE(PointerCaptureFile::read(folder + QStringLiteral("/input.json")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/finish.reserve")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/input.journal")));
}

TEST_F(RecordingManagerTest, StartsOnlyWhenIdleAndFormatsItsTime) {
  manager.startRecording(wholeDisplay());
  const auto folderBefore = folderCount();
  manager.startRecording(wholeDisplay());
  ASSERT_TRUE(waitForState(ScreenRecordingState::recording));
  EXPECT_EQ(folderCount(), folderBefore + 1);
  manager.resumeRecording();
  EXPECT_EQ(manager.state(), ScreenRecordingState::recording) << "resuming a recording changes nothing";
  for (const auto &[seconds, text] : {std::pair{-3.0, "00:00"}, {0.0, "00:00"}, {65.9, "01:05"}, {3725.0, "62:05"}})
    EXPECT_EQ(ScreenRecordingManager::formatElapsedTime(seconds), QString::fromLatin1(text));
}

}  // namespace
