#include "media/MovieFragments.h"

#include "media/MovieProbe.h"
#include "media/MovieWriter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

QString fragmentsPath(const QString &name) { return testsupport::sandboxHome() + QStringLiteral("/fragments/") + name; }

// A recording-style movie of `seconds`, one fragment a second.
QByteArray fragmentedMovie(double seconds) {
  const QString path = fragmentsPath(QStringLiteral("source.mov"));
  QDir().mkpath(QFileInfo(path).absolutePath());
  MovieWriterSettings settings;
  settings.path = path;
  settings.videoSize = QSize(64, 48);
  settings.videoBitRate = 500'000;
  settings.expectedFrameRate = 30;
  settings.preset = QStringLiteral("ultrafast");
  settings.fragmentSeconds = 1;
  settings.videoQueueCapacity = 100000;
  auto writer = MovieWriter::create(settings);
  EXPECT_TRUE(writer.ok());
  if (!writer) return {};
  QImage frame(64, 48, QImage::Format_RGB32);
  for (int i = 0; i < int(seconds * 30); ++i) {
    frame.fill(QColor::fromHsv((i * 7) % 360, 200, 200));
    (*writer)->appendVideo(frame, MovieWriter::Micros(qint64(i * 1e6 / 30)));
  }
  EXPECT_TRUE((*writer)->finish().ok());
  return testsupport::readFile(path);
}

QByteArray box(const char *type, qint64 declaredSize, qsizetype presentPayload) {
  QByteArray bytes(8, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = char((declaredSize >> (24 - 8 * i)) & 0xff);
  bytes.replace(4, 4, type);
  return bytes + QByteArray(presentPayload, 'x');
}

TEST(MovieFragments, AWholeMovieHasItsHeaderAndEveryFragment) {
  const QByteArray movie = fragmentedMovie(3);
  const QString path = fragmentsPath(QStringLiteral("whole.mov"));
  testsupport::writeFile(path, movie);
  const auto layout = MovieFragments::inspect(path);
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->hasHeader);
  EXPECT_EQ(layout->completeFragments, 3);
  EXPECT_FALSE(layout->hasPartialTail());
  EXPECT_EQ(layout->fileBytes, movie.size());
}

// Tails a crash or a full disk leaves after the whole fragments.
struct TailCase {
  const char *name;
  QByteArray tail;
};

class MovieFragmentTails : public testing::TestWithParam<TailCase> {};

TEST_P(MovieFragmentTails, AreCutOffAndTheMovieStillPlaysItsLength) {
  const QByteArray movie = fragmentedMovie(3);
  const QString path = fragmentsPath(QStringLiteral("tail.mov"));
  testsupport::writeFile(path, movie + GetParam().tail);
  const auto before = MovieFragments::inspect(path);
  ASSERT_TRUE(before);
  EXPECT_TRUE(before->hasPartialTail());
  EXPECT_EQ(before->completeBytes, movie.size());

  const auto trimmed = MovieFragments::trimPartialTail(path);
  ASSERT_TRUE(trimmed) << trimmed.errorMessage().toStdString();
  EXPECT_FALSE(trimmed->hasPartialTail());
  EXPECT_EQ(testsupport::readFile(path), movie);
  const auto probe = MovieProbe::probe(path);
  ASSERT_TRUE(probe && probe->durationSeconds);
  EXPECT_NEAR(*probe->durationSeconds, 3.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, MovieFragmentTails,
    testing::Values(TailCase{"moofCutShort", box("moof", 4000, 100)},
                    TailCase{"moofWithoutItsData", box("moof", 24, 16)},
                    TailCase{"mdatCutShort", box("moof", 24, 16) + box("mdat", 90000, 3000)},
                    TailCase{"partialBoxHeader", QByteArray("\0\0\x10", 3)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MovieFragments, AHeaderWithoutFragmentsHoldsNoFootage) {
  const QByteArray movie = fragmentedMovie(2);
  // What a recording killed before its first fragment leaves.
  const qsizetype firstFragment = movie.indexOf("moof") - 4;
  ASSERT_GT(firstFragment, 0);
  const QString path = fragmentsPath(QStringLiteral("header.mov"));
  testsupport::writeFile(path, movie.left(firstFragment));
  const auto layout = MovieFragments::inspect(path);
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->hasHeader);
  EXPECT_EQ(layout->completeFragments, 0);
  EXPECT_FALSE(layout->hasPartialTail());
}

// Where a writer may stop inside its header: it writes "ftyp" and "moov" apart.
struct HeaderCut {
  const char *name;
  std::function<QByteArray(const QByteArray &header)> keep;
  bool cutShort;
};

class MovieHeaderCuts : public testing::TestWithParam<HeaderCut> {};

TEST_P(MovieHeaderCuts, AreToldFromAWholeHeaderAndFromWhatIsNoMovie) {
  const QByteArray movie = fragmentedMovie(1);
  const QByteArray header = movie.left(movie.indexOf("moof") - 4);
  ASSERT_EQ(header.mid(4, 4), QByteArray("ftyp"));
  const QString path = fragmentsPath(QStringLiteral("cut-header.mov"));
  const QByteArray kept = GetParam().keep(header);
  testsupport::writeFile(path, kept);
  const auto layout = MovieFragments::trimPartialTail(path);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->headerCutShort, GetParam().cutShort);
  EXPECT_FALSE(layout->hasHeader && layout->headerCutShort);
  EXPECT_EQ(layout->completeFragments, 0);
  EXPECT_EQ(testsupport::readFile(path), kept) << "nothing is cut from a header";
}

qsizetype ftypEnd(const QByteArray &header) { return qsizetype(quint8(header[3])); }

INSTANTIATE_TEST_SUITE_P(
    Cuts, MovieHeaderCuts,
    testing::Values(HeaderCut{"ftypAlone", [](const QByteArray &h) { return h.left(ftypEnd(h)); }, true},
                    HeaderCut{"ftypCutShort", [](const QByteArray &h) { return h.left(ftypEnd(h) - 4); }, true},
                    HeaderCut{"moovCutShort", [](const QByteArray &h) { return h.left(ftypEnd(h) + 40); }, true},
                    HeaderCut{"wholeHeader", [](const QByteArray &h) { return h; }, false},
                    HeaderCut{"ftypThenAnotherBox",
                              [](const QByteArray &h) -> QByteArray { return h.left(ftypEnd(h)) + box("free", 16, 8); }, false},
                    HeaderCut{"noFtyp", [](const QByteArray &h) -> QByteArray { return box("mdat", 16, 8) + h.mid(ftypEnd(h)); }, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MovieFragments, WhatIsNoMovieOfOursIsNeverCut) {
  const QString garbage = fragmentsPath(QStringLiteral("garbage.mov"));
  const QByteArray text("not a movie at all, and long enough to look at");
  testsupport::writeFile(garbage, text);
  const auto trimmed = MovieFragments::trimPartialTail(garbage);
  ASSERT_TRUE(trimmed);
  EXPECT_FALSE(trimmed->hasHeader);
  EXPECT_FALSE(trimmed->headerCutShort);
  EXPECT_EQ(testsupport::readFile(garbage), text);

  const QString fifo = fragmentsPath(QStringLiteral("fifo.mov"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(MovieFragments::inspect(fifo));
  EXPECT_FALSE(MovieFragments::trimPartialTail(fifo));
  EXPECT_FALSE(MovieProbe::probe(fifo)) << "a pipe is no movie";
  EXPECT_LT(clock.elapsed(), 2000) << "nothing waited on the pipe";
}

}  // namespace
