#include "media/RecordingMovieSink.h"

#include "media/MovieProbe.h"
#include "support/MovieSetUp.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QSize kSinkFrameSize(320, 240);

MovieWriterSettings sinkSettings(const QString &name) {
  MovieWriterSettings settings;
  settings.path = testsupport::sandboxHome() + QStringLiteral("/") + name;
  settings.container = MovieWriterSettings::Container::fragmentedMov;
  settings.videoSize = kSinkFrameSize;
  settings.videoBitRate = 2'000'000;
  settings.expectedFrameRate = 30;
  settings.keyFrameInterval = 30;
  settings.fragmentSeconds = 0.5;
  settings.preset = QStringLiteral("ultrafast");
  settings.videoQueueCapacity = 1000;
  return settings;
}

// A second of frames, enough that closing has real encoding left to do.
void appendSecond(RecordingMovieSink &sink) {
  QImage frame(kSinkFrameSize, QImage::Format_RGB32);
  for (int i = 0; i < 30; ++i) {
    frame.fill(QColor::fromHsv(i * 12, 200, 200));
    ASSERT_TRUE(sink.appendVideo(frame, MovieWriter::Micros(i * 33'333)));
  }
}

TEST(RecordingMovieSink, ASinkDestroyedWhileClosingWaitsForTheWholeMovie) {
  const auto settings = sinkSettings(QStringLiteral("closing.mov"));
  auto sink = std::make_unique<RecordingMovieSink>();
  ASSERT_TRUE(testsupport::openNow(*sink, settings).ok());
  appendSecond(*sink);
  QFuture<bool> closed = sink->close([](const Result<void> &finished) { return finished.ok(); });
  EXPECT_FALSE(sink->isOpen());
  sink.reset();

  // Nothing runs on after the sink: the movie is closed and its follow-up ran.
  ASSERT_TRUE(closed.isFinished());
  EXPECT_TRUE(closed.result());
  const auto probe = MovieProbe::probe(settings.path);
  ASSERT_TRUE(probe);
  EXPECT_TRUE(probe->hasVideo());
  EXPECT_GT(probe->durationSeconds.value_or(0), 0.9);
}

TEST(RecordingMovieSink, TheFollowUpRunsAfterTheFileIsClosed) {
  const auto settings = sinkSettings(QStringLiteral("follow-up.mov"));
  RecordingMovieSink sink;
  ASSERT_TRUE(testsupport::openNow(sink, settings).ok());
  appendSecond(sink);
  QFuture<double> measured = sink.close([path = settings.path](const Result<void> &finished) {
    const auto probe = finished ? MovieProbe::probe(path) : std::nullopt;
    return probe ? probe->durationSeconds.value_or(0) : -1.0;
  });
  measured.waitForFinished();
  EXPECT_GT(measured.result(), 0.9);
}

TEST(RecordingMovieSink, AbandoningOrDroppingAnOpenMovieDeletesIt) {
  const auto abandoned = sinkSettings(QStringLiteral("abandoned.mov"));
  const auto dropped = sinkSettings(QStringLiteral("dropped.mov"));
  {
    RecordingMovieSink sink;
    ASSERT_TRUE(testsupport::openNow(sink, abandoned).ok());
    appendSecond(sink);
    QFuture<void> gone = sink.abandon();
    gone.waitForFinished();
    EXPECT_FALSE(QFileInfo::exists(abandoned.path));

    ASSERT_TRUE(testsupport::openNow(sink, dropped).ok());
    appendSecond(sink);
  }
  EXPECT_FALSE(QFileInfo::exists(dropped.path));
}

TEST(RecordingMovieSink, OpeningAgainAbandonsTheMovieBefore) {
  const auto first = sinkSettings(QStringLiteral("first.mov"));
  const auto second = sinkSettings(QStringLiteral("second.mov"));
  RecordingMovieSink sink;
  ASSERT_TRUE(testsupport::openNow(sink, first).ok());
  appendSecond(sink);
  ASSERT_TRUE(testsupport::openNow(sink, second).ok());
  EXPECT_FALSE(QFileInfo::exists(first.path));
  appendSecond(sink);
  QFuture<bool> closed = sink.close([](const Result<void> &finished) { return finished.ok(); });
  closed.waitForFinished();
  EXPECT_TRUE(closed.result());
  EXPECT_TRUE(MovieProbe::probe(second.path));
}

TEST(RecordingMovieSink, NothingOpenTakesNoFramesAndClosesWithoutFailure) {
  RecordingMovieSink sink;
  QImage frame(kSinkFrameSize, QImage::Format_RGB32);
  frame.fill(Qt::black);
  EXPECT_FALSE(sink.appendVideo(frame, MovieWriter::Micros(0)));
  const float samples[2] = {0, 0};
  EXPECT_FALSE(sink.appendAudio(0, samples, 1, MovieWriter::Micros(0)));
  QFuture<bool> closed = sink.close([](const Result<void> &finished) { return finished.ok(); });
  closed.waitForFinished();
  EXPECT_TRUE(closed.result());
}

TEST(RecordingMovieSink, AFailedOpenKeepsTheMovieAlreadyOpen) {
  const auto kept = sinkSettings(QStringLiteral("kept.mov"));
  RecordingMovieSink sink;
  ASSERT_TRUE(testsupport::openNow(sink, kept).ok());
  auto unwritable = sinkSettings(QStringLiteral("no-such-folder/x.mov"));
  EXPECT_FALSE(testsupport::openNow(sink, unwritable).ok());
  EXPECT_TRUE(sink.isOpen());
  appendSecond(sink);
  QFuture<bool> closed = sink.close([](const Result<void> &finished) { return finished.ok(); });
  closed.waitForFinished();
  EXPECT_TRUE(closed.result());
}

TEST(RecordingMovieSink, AMovieIsMadeOnTheWorkerAndOpensOnce) {
  const auto closing = sinkSettings(QStringLiteral("closing-first.mov"));
  const auto next = sinkSettings(QStringLiteral("made-after.mov"));
  RecordingMovieSink sink;
  ASSERT_TRUE(testsupport::openNow(sink, closing).ok());
  appendSecond(sink);
  QFuture<bool> closed = sink.close([](const Result<void> &finished) { return finished.ok(); });
  QThread *madeOn = nullptr;
  QFuture<RecordingMovieSink::Prepared> made =
      sink.prepare(next).then(QtFuture::Launch::Sync, [&](RecordingMovieSink::Prepared prepared) {
        madeOn = QThread::currentThread();
        return prepared;
      });
  made.waitForFinished();
  EXPECT_NE(madeOn, QThread::currentThread()) << "the caller does not wait for the encoder to start";
  closed.waitForFinished();
  EXPECT_TRUE(closed.result());
  EXPECT_FALSE(sink.isOpen()) << "made, not yet opened";

  const RecordingMovieSink::Prepared prepared = made.result();
  ASSERT_TRUE(sink.open(prepared).ok());
  EXPECT_FALSE(sink.open(prepared).ok()) << "a prepared movie opens once";
  appendSecond(sink);
  QFuture<bool> finished = sink.close([](const Result<void> &result) { return result.ok(); });
  finished.waitForFinished();
  EXPECT_TRUE(finished.result());
  const auto probe = MovieProbe::probe(next.path);
  ASSERT_TRUE(probe);
  EXPECT_GT(probe->durationSeconds.value_or(0), 0.9);
}

TEST(RecordingMovieSink, ADiscardedMovieLeavesNoFileAndAFailedOneSaysWhy) {
  const auto discarded = sinkSettings(QStringLiteral("discarded.mov"));
  RecordingMovieSink sink;
  QFuture<RecordingMovieSink::Prepared> made = sink.prepare(discarded);
  made.waitForFinished();
  ASSERT_TRUE(QFileInfo::exists(discarded.path));
  QFuture<void> gone = sink.discard(made.result());
  gone.waitForFinished();
  EXPECT_FALSE(QFileInfo::exists(discarded.path));
  EXPECT_FALSE(sink.open(made.result()).ok()) << "a discarded movie does not open";
  EXPECT_FALSE(sink.isOpen());

  QFuture<RecordingMovieSink::Prepared> failed = sink.prepare(sinkSettings(QStringLiteral("no-such-folder/y.mov")));
  failed.waitForFinished();
  const Result<void> opened = sink.open(failed.result());
  EXPECT_FALSE(opened.ok());
  EXPECT_FALSE(opened.errorMessage().isEmpty());
  EXPECT_FALSE(sink.isOpen());
}

}  // namespace
