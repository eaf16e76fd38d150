#include "capture/ImageTextRecognizer.h"

#include "capture/Notices.h"
#include "capture/TextSymbols.h"
#include "platform/BackgroundPriority.h"
#include "support/FakeCapturedTextSecrets.h"
#include "support/FakeNoticeSink.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFontDatabase>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/resource.h>

namespace {

TextObservation box(const char *text, double x, double y, double width, double height) {
  return TextObservation{QRectF(x, y, width, height), {QString::fromLatin1(text)}};
}

QStringList texts(const std::vector<TextObservation> &observations) {
  QStringList result;
  for (const auto &observation : observations) result << observation.candidates.first();
  return result;
}

// Renders lines of text the way a screen shows them, with a bundled font so
// that every machine draws the same pixels.
QImage renderedTextImage(const QStringList &lines, int pixelSize, QColor background, QColor ink) {
  static const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Inter-Regular.otf"));
  QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
  font.setPixelSize(pixelSize);
  // The spacing of a list or a terminal: lines 1.6 letters apart.
  const int step = pixelSize * 8 / 5;
  QImage image(pixelSize * 30, pixelSize * 2 + step * int(lines.size()), QImage::Format_RGB32);
  image.fill(background);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(ink);
  for (int i = 0; i < lines.size(); ++i) painter.drawText(pixelSize, pixelSize * 3 / 2 + step * i, lines[i]);
  painter.end();
  return image;
}

QString renderText(const QStringList &lines, const QString &name, QColor background = Qt::white,
                   QColor ink = Qt::black, int pixelSize = 22) {
  const QString path = testsupport::sandboxHome() + QLatin1Char('/') + name;
  renderedTextImage(lines, pixelSize, background, ink).save(path);
  return path;
}

struct SmallTextCase {
  const char *name;
  int pixelSize;
  bool dark;
};

void PrintTo(const SmallTextCase &row, std::ostream *out) { *out << row.name; }

const SmallTextCase kSmallTextCases[] = {
    {"light_11px", 11, false}, {"dark_11px", 11, true},  {"light_14px", 14, false},
    {"dark_14px", 14, true},   {"dark_16px", 16, true}, {"dark_22px", 22, true},
};

class SmallAndDarkText : public testing::TestWithParam<SmallTextCase> {};

}  // namespace

TEST(ReadingOrder, BoxesOnOneLineComeLeftToRight) {
  const auto ordered = ImageTextRecognizer::readingOrder(
      {box("right", 0.6, 0.50, 0.2, 0.1), box("left", 0.1, 0.52, 0.2, 0.1), box("below", 0.1, 0.2, 0.2, 0.1)});
  EXPECT_EQ(texts(ordered), (QStringList{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("below")}));
}

TEST(ReadingOrder, ASmallLoweredBoxStartsItsOwnRow) {
  // The subscript's middle lies 0.06 below the line's middle, more than half its own height (0.02).
  const auto ordered =
      ImageTextRecognizer::readingOrder({box("sub", 0.45, 0.47, 0.05, 0.04), box("base", 0.5, 0.50, 0.3, 0.10)});
  EXPECT_EQ(texts(ordered), (QStringList{QStringLiteral("base"), QStringLiteral("sub")}));
  // Judged by the base's own height instead, the same distance would keep them together.
  const auto tall = ImageTextRecognizer::readingOrder({box("sub", 0.45, 0.47, 0.05, 0.14), box("base", 0.5, 0.50, 0.3, 0.10)});
  EXPECT_EQ(texts(tall), (QStringList{QStringLiteral("sub"), QStringLiteral("base")}));
}

TEST(ReadingOrder, TwoColumnsAreReadAcrossByRow) {
  const auto ordered = ImageTextRecognizer::readingOrder({box("L1", 0.05, 0.8, 0.4, 0.05), box("L2", 0.05, 0.7, 0.4, 0.05),
                                                          box("R1", 0.55, 0.8, 0.4, 0.05), box("R2", 0.55, 0.7, 0.4, 0.05)});
  EXPECT_EQ(texts(ordered), (QStringList{QStringLiteral("L1"), QStringLiteral("R1"), QStringLiteral("L2"), QStringLiteral("R2")}));
}

TEST(ReadingOrder, ARowKeepsTheMiddleOfItsFirstBox) {
  // Each box rises by 0.03 while half a box height is 0.05: the drift from the
  // first box passes the limit at the third step although neighbours stay close.
  const auto ordered = ImageTextRecognizer::readingOrder(
      {box("a", 0.0, 0.50, 0.1, 0.1), box("b", 0.2, 0.47, 0.1, 0.1), box("c", 0.4, 0.44, 0.1, 0.1), box("d", 0.6, 0.41, 0.1, 0.1)});
  EXPECT_EQ(texts(ordered), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
  const auto rows = ImageTextRecognizer::readingOrder(
      {box("d", 0.0, 0.41, 0.1, 0.1), box("c", 0.2, 0.44, 0.1, 0.1), box("b", 0.4, 0.47, 0.1, 0.1), box("a", 0.6, 0.50, 0.1, 0.1)});
  // Sorted top down: a, b, c, d; c lies 0.06 below a, so a and b form one row
  // and c and d the next, each read left to right.
  EXPECT_EQ(texts(rows), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("c")}));
}

TEST(ReadingOrder, ExactlyHalfAHeightStaysInTheRow) {
  const auto ordered = ImageTextRecognizer::readingOrder({box("first", 0.5, 0.5, 0.1, 0.2), box("second", 0.1, 0.4, 0.1, 0.2)});
  EXPECT_EQ(texts(ordered), (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
}

TEST(ImageTextRecognizer, ReadsRenderedLinesInOrder) {
  const QString path =
      renderText({QStringLiteral("The quick brown fox jumps"), QStringLiteral("over the lazy dog 2024")}, QStringLiteral("text.png"));
  EXPECT_EQ(ImageTextRecognizer::recognizeText(path).result(),
            QStringLiteral("The quick brown fox jumps\nover the lazy dog 2024"));
}

TEST(ImageTextRecognizer, ReadsLightTextOnADarkBackground) {
  const QString path = renderText({QStringLiteral("Build finished in 12 seconds")}, QStringLiteral("dark.png"),
                                  QColor(0x1C, 0x1F, 0x2B), QColor(0xF6, 0xF4, 0xEF));
  EXPECT_EQ(ImageTextRecognizer::recognizeTextNow(path), QStringLiteral("Build finished in 12 seconds"));
}

// Interface text: small, often light on dark, with paths that a misread
// letter spoils ("/home" read as "shome").
TEST_P(SmallAndDarkText, IsReadWordForWord) {
  const SmallTextCase &row = GetParam();
  const QStringList lines{QStringLiteral("cd /home/user/projects && make install"),
                          QStringLiteral("Build finished in 12 seconds with 3 warnings"),
                          QStringLiteral("Open Recent Files: report_2024.pdf notes.txt")};
  const QString path = renderText(lines, QStringLiteral("small-%1.png").arg(QLatin1String(row.name)),
                                  row.dark ? QColor(0x1C, 0x1F, 0x2B) : QColor(Qt::white),
                                  row.dark ? QColor(0xF6, 0xF4, 0xEF) : QColor(Qt::black), row.pixelSize);
  EXPECT_EQ(ImageTextRecognizer::recognizeText(path).result(), lines.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallAndDarkText, testing::ValuesIn(kSmallTextCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Only small text is enlarged, and light text on a dark ground is turned
// into dark ink on a light one.
TEST(TextPreparation, SmallTextIsEnlargedAndDarkGroundsInverted) {
  const QStringList lines{QStringLiteral("Settings General Appearance"), QStringLiteral("Shortcuts About")};
  const QImage small = renderedTextImage(lines, 11, Qt::white, Qt::black);
  const QImage large = renderedTextImage(lines, 24, Qt::white, Qt::black);
  const QImage dark = renderedTextImage(lines, 24, QColor(0x1C, 0x1F, 0x2B), QColor(0xF6, 0xF4, 0xEF));

  const TextSymbols::InkLines smallLines = TextSymbols::measureInkLines(small);
  const TextSymbols::InkLines largeLines = TextSymbols::measureInkLines(large);
  EXPECT_LT(smallLines.medianHeight, TextSymbols::kSmallLineHeight);
  EXPECT_GE(largeLines.medianHeight, TextSymbols::kSmallLineHeight);
  EXPECT_FALSE(largeLines.darkGround);
  EXPECT_TRUE(TextSymbols::measureInkLines(dark).darkGround);
  EXPECT_EQ(TextSymbols::measureInkLines(dark).medianHeight, largeLines.medianHeight);

  EXPECT_EQ(TextSymbols::preparedForRecognition(small).size(), small.size() * 2);
  EXPECT_EQ(TextSymbols::preparedForRecognition(large).size(), large.size());
  const QImage inverted = TextSymbols::preparedForRecognition(dark);
  ASSERT_EQ(inverted.format(), QImage::Format_Grayscale8);
  EXPECT_GT(qGray(inverted.pixel(2, 2)), 200);

  QImage blank(200, 80, QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_EQ(TextSymbols::measureInkLines(blank).medianHeight, 0);
  EXPECT_EQ(TextSymbols::preparedForRecognition(blank).size(), blank.size());
}

TEST(ImageTextRecognizer, NothingToReadGivesAnEmptyString) {
  EXPECT_EQ(ImageTextRecognizer::recognizeTextNow(renderText({}, QStringLiteral("blank.png"))), QString());
  EXPECT_EQ(ImageTextRecognizer::recognizeTextNow(testsupport::sandboxHome() + QStringLiteral("/missing.png")), QString());
  const QString junk = testsupport::sandboxHome() + QStringLiteral("/junk.png");
  QFile file(junk);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not an image");
  file.close();
  EXPECT_EQ(ImageTextRecognizer::recognizeTextNow(junk), QString());
}

TEST(CaptureTextFeedback, CopiedAndNoTextNotices) {
  testsupport::FakeNoticeSink notices;
  QList<Notice> &posted = notices.shown;
  const testsupport::FakeCapturedTextSecrets nothingSecret;
  CaptureTextFeedbackPresenter::showCopied(notices, QStringLiteral("only line"), nothingSecret, 4u);
  CaptureTextFeedbackPresenter::showCopied(notices, QStringLiteral("\nfirst\n\nsecond\n"), nothingSecret, std::nullopt);
  CaptureTextFeedbackPresenter::showNoTextFound(notices, 2u);
  ASSERT_EQ(posted.size(), 3);
  EXPECT_EQ(posted[0], (Notice{NoticeKind::success, QStringLiteral("Copied 1 line."), QStringLiteral("only line"),
                               QStringLiteral("documento"), false, false, 2.4, 4u}));
  EXPECT_EQ(posted[1].title, QStringLiteral("Copied 2 lines."));
  EXPECT_EQ(posted[1].detail, QStringLiteral("first"));
  EXPECT_EQ(posted[2], (Notice{NoticeKind::info, QStringLiteral("No text found in that area."),
                               QStringLiteral("Pick an area with letters."), QStringLiteral("pensando"), false, false, 3.0, 2u}));
  EXPECT_EQ(CaptureTextFeedbackPresenter::copiedTitle(QString()), QStringLiteral("Copied 0 lines."));
}

// The captured text never reaches a notice whole: only the count, and the
// first line cut short when it does not look like a secret.
TEST(CaptureTextFeedback, CopiedNoticeKeepsSecretsAndLongTextOut) {
  testsupport::FakeNoticeSink notices;
  QList<Notice> &posted = notices.shown;
  const QString secretLine = QStringLiteral("password = hunter2hunter2");
  testsupport::FakeCapturedTextSecrets passwords;
  passwords.secretWords << QStringLiteral("password");
  CaptureTextFeedbackPresenter::showCopied(notices, secretLine + QStringLiteral("\nsecond line"), passwords, std::nullopt);
  const QString longLine = QString(QStringLiteral("word ")).repeated(40).trimmed();
  CaptureTextFeedbackPresenter::showCopied(notices, longLine, passwords, std::nullopt);
  testsupport::FakeCapturedTextSecrets everythingSecret;
  everythingSecret.everything = true;
  CaptureTextFeedbackPresenter::showCopied(notices, QStringLiteral("harmless"), everythingSecret, std::nullopt);

  ASSERT_EQ(posted.size(), 3);
  EXPECT_EQ(posted[0].title, QStringLiteral("Copied 2 lines."));
  EXPECT_EQ(posted[0].detail, std::nullopt);
  ASSERT_TRUE(posted[1].detail.has_value());
  EXPECT_EQ(posted[1].detail->size(), CaptureTextFeedbackPresenter::kDetailLimit);
  EXPECT_TRUE(posted[1].detail->endsWith(QChar(0x2026)));
  EXPECT_TRUE(longLine.startsWith(posted[1].detail->chopped(1)));
  // A line the test finds sensitive is not shown, however harmless it reads.
  EXPECT_EQ(posted[2].detail, std::nullopt);
  for (const Notice &notice : posted) EXPECT_FALSE(notice.title.contains(QStringLiteral("hunter2")));
}

namespace {

// A set-up that runs until the test lets it end.
struct HeldSetUp {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> ended = false;
  std::atomic<int> handedOver = 0;

  ImageTextRecognizer::WarmUp warmUp{[this] {
                                       entered.set_value();
                                       released.wait();
                                       ended = true;
                                       return true;
                                     },
                                     [this] { ++handedOver; }};
};

// The scheduling policy and niceness of each thread of this process whose
// name (as the system keeps it, cut to 15 letters) is `name`.
struct ThreadPriority {
  int policy = 0;
  int nice = 0;
};

std::vector<ThreadPriority> threadsNamed(const QByteArray &name) {
  std::vector<ThreadPriority> found;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name.left(15)) continue;
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // After the name in parentheses: the state is field 3, the niceness 19, the policy 41.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 38) found.push_back(ThreadPriority{fields[38].toInt(), fields[16].toInt()});
  }
  return found;
}

}  // namespace

// A quit stops the warm-up without waiting for a set-up under way, and what
// it sets up is then not handed over.
TEST(TextRecognitionWarmUp, AStopDoesNotWaitForTheSetUp) {
  HeldSetUp held;
  held.warmUp.start(false);
  held.entered.get_future().wait();
  held.warmUp.stop();  // returns with the set-up still held
  EXPECT_TRUE(held.warmUp.hasBegun());
  EXPECT_FALSE(held.ended);
  held.release.set_value();
  held.warmUp.finish();
  EXPECT_TRUE(held.ended);
  EXPECT_EQ(held.handedOver, 0);
}

// The last wait, as the application object goes, ends only after the step under way.
TEST(TextRecognitionWarmUp, FinishWaitsForTheStepUnderWay) {
  HeldSetUp held;
  held.warmUp.start(false);
  held.entered.get_future().wait();
  std::thread releaser([&held] { held.release.set_value(); });
  held.warmUp.finish();
  EXPECT_TRUE(held.ended);
  releaser.join();
}

TEST(TextRecognitionWarmUp, ASetUpLeftAloneIsHandedOverOnce) {
  HeldSetUp held;
  held.warmUp.start(false);
  held.release.set_value();
  EXPECT_TRUE(testsupport::waitUntil([&] { return held.handedOver == 1; }));
  held.warmUp.finish();
  EXPECT_TRUE(held.ended);
  EXPECT_EQ(held.handedOver, 1);
}

// The warm-up sets the recogniser up at idle priority and hands it to the text
// thread, which reads every later text capture: that thread keeps the
// priority of the one that asked (a busy machine starves the idle class).
TEST(TextRecognitionWarmUp, TheTextThreadKeepsTheCallersPriorityAfterTheHandOver) {
  ASSERT_FALSE(BackgroundPriority::currentThreadIsLowered());
  ImageTextRecognizer::warmUpWhenIdle();
  // The hand-over has happened once the warm-up's thread has come and gone.
  bool warmUpSeen = false;
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        warmUpSeen = warmUpSeen || !threadsNamed("Text warm-up").empty();
        return warmUpSeen && threadsNamed("Text warm-up").empty();
      },
      60'000));
  const QString path = renderText({QStringLiteral("Build finished in 12 seconds")}, QStringLiteral("handed-over.png"));
  EXPECT_EQ(ImageTextRecognizer::recognizeText(path).result(), QStringLiteral("Build finished in 12 seconds"));
  const std::vector<ThreadPriority> text = threadsNamed("Text recognition");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text.front().policy, SCHED_OTHER);
  EXPECT_EQ(text.front().nice, getpriority(PRIO_PROCESS, 0));
}
