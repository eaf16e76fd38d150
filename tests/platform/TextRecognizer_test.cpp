#include "platform/TextRecognizer.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

bool textRecognitionLibraryMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libtesseract");
}

// Set only in the copy of this binary that the thread test starts.
constexpr char kTextThreadsChildVariable[] = "GLIMMORA_TEXT_THREADS_CHILD";

int textRecognizerThreadCount() {
  return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QImage textRecognizerPage(const QStringList &lines) {
  QImage page(420, 20 + 40 * int(lines.size()), QImage::Format_Grayscale8);
  page.fill(255);
  QPainter painter(&page);
  QFont font = painter.font();
  font.setPixelSize(28);
  painter.setFont(font);
  painter.setPen(Qt::black);
  for (qsizetype i = 0; i < lines.size(); ++i) painter.drawText(12, 42 + 40 * int(i), lines.at(i));
  return page;
}

}  // namespace

// Starting costs nothing for recognition: Tesseract comes in with the first
// recogniser that is set up, and then reads.
TEST(TextRecognizer, TesseractIsLoadedOnlyWhenARecogniserIsSetUp) {
  if (textRecognitionLibraryMapped()) GTEST_SKIP() << "an earlier test in this process loaded it";
  TextRecognizer recognizer;
  EXPECT_TRUE(recognizer.recognizeLines(QImage()).empty());
  EXPECT_FALSE(textRecognitionLibraryMapped());

  ASSERT_TRUE(recognizer.warmUp());
  EXPECT_TRUE(textRecognitionLibraryMapped());
  const auto lines = recognizer.recognizeLines(textRecognizerPage({QStringLiteral("The quick brown fox")}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.front().text, QStringLiteral("The quick brown fox"));
}

// Run by the test below in a process of its own, whose thread limit was never set.
TEST(TextRecognizerThreadsChild, ReadsWithoutATeamOfThreads) {
  if (!qEnvironmentVariableIsSet(kTextThreadsChildVariable)) GTEST_SKIP() << "started by the thread test";
  TextRecognizer recognizer;
  ASSERT_TRUE(recognizer.warmUp());
  const int threadsBefore = textRecognizerThreadCount();
  const auto lines =
      recognizer.recognizeLines(textRecognizerPage({QStringLiteral("Build finished in 12 seconds"), QStringLiteral("Open Recent Files")}));
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(textRecognizerThreadCount(), threadsBefore);
}

// The process may have loaded the threading runtime before main() could
// limit it (media libraries link it): a team of spinning threads made one
// text capture take tens of seconds on a busy machine. Recognition stays on
// the thread that asks, whatever the environment.
TEST(TextRecognizer, ReadsOnTheCallingThreadWhateverTheEnvironment) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("OMP_THREAD_LIMIT"));
  environment.insert(QString::fromLatin1(kTextThreadsChildVariable), QStringLiteral("1"));
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TextRecognizerThreadsChild.*")});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// The set-up can be paid on another thread and handed over: the receiver reads
// without setting up, and a receiver that was set up already keeps its own.
TEST(TextRecognizer, ASetUpRecogniserIsHandedToAColdOne) {
  TextRecognizer warmed;
  std::unique_ptr<QThread> warmer(QThread::create([&warmed] { EXPECT_TRUE(warmed.warmUp()); }));
  warmer->start(QThread::IdlePriority);
  ASSERT_TRUE(warmer->wait(60000));

  TextRecognizer cold;
  cold.adoptIfCold(warmed);
  EXPECT_TRUE(cold.isSetUp());
  EXPECT_FALSE(warmed.isSetUp()) << "the two changed places";
  const auto lines = cold.recognizeLines(textRecognizerPage({QStringLiteral("Handed over intact")}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.front().text, QStringLiteral("Handed over intact"));

  TextRecognizer other;
  ASSERT_TRUE(other.warmUp());
  warmed.adoptIfCold(other);  // warmed is cold again: takes it
  ASSERT_TRUE(warmed.isSetUp());
  TextRecognizer third;
  ASSERT_TRUE(third.warmUp());
  warmed.adoptIfCold(third);
  EXPECT_TRUE(third.isSetUp()) << "a set-up recogniser keeps its own";
}
