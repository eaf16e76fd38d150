#include "recording/RecordingInputJournal.h"

#include "RecordingFrames.h"
#include "recording/ScreenRecordingWriter.h"
#include "support/MovieSetUp.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using recordingtest::streamFrame;

constexpr double kStart = 100.0;

class InputJournalTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::setUpNow(writer, folder.filePath(QStringLiteral("screen.mov")), 160, 120, false, false).ok());
    pointer.beginCapturing({QRectF(0, 0, 1600, 1200), 160, 120}, false, QPointF(10, 10));
    keys.beginCapturing({});
    // The movie's timeline starts here.
    const ScreenStreamFrame first = streamFrame(kStart);
    pointer.recordFrameGeometry(first);
    writer.writeVideoFrame(first);
  }
  void TearDown() override {
    bool cancelled = false;
    writer.cancel(&context, [&] { cancelled = true; });
    testsupport::waitUntil([&] { return cancelled; });
  }

  static XInputCapture::CursorImage cursor(quint32 serial, QColor colour) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return {serial, image, QPoint(2, 3)};
  }
  void key(bool press, int keycode, quint32 keysym, double uptime) { keys.handle({press, keycode, keysym, false, uptime}); }
  [[nodiscard]] qint64 journalSize() const { return QFileInfo(path).size(); }

  QTemporaryDir folder{testsupport::sandboxHome() + QStringLiteral("/journal-XXXXXX")};
  QString path = folder.filePath(QStringLiteral("input.journal"));
  QObject context;
  ScreenRecordingWriter writer;
  PointerActivityRecorder pointer;
  RecordingKeystrokeRecorder keys;
};

TEST_F(InputJournalTest, ARecordingRebuiltFromItsJournalEqualsItsFinish) {
  RecordingInputJournal journal(path, pointer, keys, writer, 20ms);
  pointer.recordMotion(QPointF(400, 300), kStart + 0.5);
  pointer.recordCursor(cursor(1, Qt::red), kStart + 0.6);
  pointer.recordButton(1, true, QPointF(800, 600), kStart + 1.0);
  pointer.recordMotion(QPointF(900, 650), kStart + 1.1);
  pointer.recordButton(1, false, QPointF(900, 650), kStart + 1.2);
  // Appended in several goes: what came before a flush is not repeated after it.
  ASSERT_TRUE(testsupport::waitUntil([&] { return journalSize() > 0; }));
  const qint64 firstGo = journalSize();
  pointer.pause(kStart + 2);
  keys.pause(kStart + 2);
  // Paused: never recorded.
  pointer.recordMotion(QPointF(1, 1), kStart + 3);
  pointer.resume(kStart + 4);
  keys.resume(kStart + 4);
  pointer.recordCursor(cursor(2, Qt::blue), kStart + 4.5);
  pointer.recordMotion(QPointF(1200, 900), kStart + 5);
  key(true, 37, 0xffe3, kStart + 5.4);  // Control
  key(true, 28, 0x74, kStart + 5.5);    // t
  key(false, 28, 0x74, kStart + 5.6);
  ASSERT_TRUE(testsupport::waitUntil([&] { return journalSize() > firstGo; }));
  journal.close();

  const double duration = 4.0;  // six seconds on the clock, two of them paused
  PointerCaptureFile expected = pointer.finish(kStart, duration);
  expected.keystrokes = keys.finish(kStart, duration);
  ASSERT_EQ(expected.keystrokes.size(), 1);
  ASSERT_GE(expected.presses.size(), 2);
  ASSERT_EQ(expected.artwork.size(), 2);
  const auto rebuilt = RecordingInputJournal::read(path, duration);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(*rebuilt, expected);
}

TEST_F(InputJournalTest, StaysWithinItsBoundInWholeLinesAndPassesOverALineCutShort) {
  {
    RecordingInputJournal journal(path, pointer, keys, writer, 10ms, 2000);
    for (int i = 0; i < 400; ++i) pointer.recordMotion(QPointF(10 + i * 3, 20 + i), kStart + 0.01 * (i + 1));
    journal.close();
  }
  const QByteArray written = testsupport::readFile(path);
  EXPECT_LE(written.size(), 2000);
  EXPECT_GT(written.size(), 1500) << "it was filled up to its bound";
  for (const QByteArray &line : written.split('\n')) {
    if (!line.isEmpty()) {
      EXPECT_TRUE(QJsonDocument::fromJson(line).isObject()) << line.toStdString();
    }
  }
  const auto whole = RecordingInputJournal::rebuild(written, 10);
  ASSERT_TRUE(whole);
  EXPECT_FALSE(whole->travel.isEmpty());
  // What a kill in the middle of a write leaves behind.
  const auto cut = RecordingInputJournal::rebuild(written + R"({"sample":[100.5,12)", 10);
  ASSERT_TRUE(cut);
  EXPECT_EQ(*cut, *whole);
}

TEST_F(InputJournalTest, NeverAppendsToAFileAlreadyThereAndNeedsTheMoviesStart) {
  testsupport::writeFile(path, "someone else's");
  {
    RecordingInputJournal journal(path, pointer, keys, writer, 10ms);
    pointer.recordMotion(QPointF(400, 300), kStart + 0.5);
  }
  EXPECT_EQ(testsupport::readFile(path), QByteArray("someone else's"));
  EXPECT_FALSE(RecordingInputJournal::rebuild(
      R"({"captureRect":[0,0,1600,1200],"journal":1,"pixelHeight":120,"pixelWidth":160,"tracksDynamicGeometry":false})"
      "\n",
      10))
      << "without the first frame's stamp nothing lines up";
}

}  // namespace
