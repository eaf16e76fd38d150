#include "annotation/SmartRedactionRecognizer.h"

#include "AnnotationTestImages.h"
#include "SensitiveTextFixture.h"
#include "capture/TextSymbols.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QFontMetricsF>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QTransform>

#include <gtest/gtest.h>

#include <atomic>

using namespace SmartRedactionRecognizer;

namespace {

// Table rows print by name.
using ::PrintTo;

QStringList found(const QString &text) {
  QStringList result;
  for (const TextRange &range : sensitiveRanges(text)) result << text.mid(range.location, range.length);
  return result;
}

struct RangeCase {
  const char *name;
  const char16_t *text;
  std::vector<const char16_t *> expected;
};

class SensitiveRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(SensitiveRanges, FindsExactlyTheSensitiveStretches) {
  const RangeCase &row = GetParam();
  QStringList expected;
  for (const char16_t *text : row.expected) expected << QString::fromUtf16(text);
  EXPECT_EQ(found(QString::fromUtf16(row.text)), expected);
}

const RangeCase kRangeCases[] = {
    {"lower_case_email", u"write to jane.doe@example.com soon", {u"jane.doe@example.com"}},
    {"upper_case_email", u"JANE@EXAMPLE.ORG", {u"JANE@EXAMPLE.ORG"}},
    {"web_address_with_scheme", u"open https://example.com/a?b=1 now", {u"https://example.com/a?b=1"}},
    {"web_address_without_scheme", u"see www.example.org/path", {u"www.example.org/path"}},
    {"ipv4_address", u"host 192.168.1.20 is up", {u"192.168.1.20"}},
    // A part above 255 fails the address rule; the dotted-runs rule still
    // takes the first three parts.
    {"ipv4_part_above_255", u"10.0.300.1", {u"10.0.300"}},
    {"dotted_run", u"version 1.2.3 out", {u"1.2.3"}},
    {"three_part_host_name", u"mail.example.com", {u"mail.example.com"}},
    {"phone_number", u"call 1 (555) 123-4567 today", {u"1 (555) 123-4567"}},
    {"phone_with_seven_digits_rejected", u"call 555-1234", {}},
    {"card_number_passing_luhn", u"card 4242 4242 4242 4242 ok", {u"4242 4242 4242 4242"}},
    {"sixteen_digits_failing_luhn", u"card 4242 4242 4242 4241 ok", {}},
    // Thirteen digits that fail the check are still a phone-like run.
    {"thirteen_digits_failing_luhn", u"ref 1234567890123", {u"1234567890123"}},
    {"service_key", u"key sk_live_abcdEFGH1234 here", {u"sk_live_abcdEFGH1234"}},
    {"cloud_access_key_id", u"AKIAIOSFODNN7EXAMPLE", {u"AKIAIOSFODNN7EXAMPLE"}},
    {"fine_grained_token", u"github_pat_11ABCDEFG0123456789", {u"github_pat_11ABCDEFG0123456789"}},
    {"chat_token", u"xoxb-1234-5678-abcdef", {u"xoxb-1234-5678-abcdef"}},
    {"plain_word_with_key_letters", u"skateboarding and asiatic", {}},
    {"opaque_token", u"id 3f9a2b7c41d84e6fa0b1c2d3e4f5a6b7 end", {u"3f9a2b7c41d84e6fa0b1c2d3e4f5a6b7"}},
    {"token_of_letters_only", u"abcdefghijklmnopqrstuvwxyzabcd", {}},
    {"token_of_digits_only", u"id 123456789012345678901234", {}},
    {"token_with_five_hyphens",
     u"a1b2c3d4e5-f6g7h8i9j0-k1l2m3n4o5-p6q7r8s9t0-uv-wx",
     {u"a1b2c3d4e5-f6g7h8i9j0-k1l2m3n4o5-p6q7r8s9t0-uv-wx"}},
    {"credential_value_only", u"password: hunter22 next", {u"hunter22"}},
    {"credential_with_equals", u"API KEY=abc123", {u"abc123"}},
    // The credential rule stops at the white space after "Bearer"; the token
    // that follows is no token by the other rules.
    {"bearer_word_only", u"Authorization: Bearer abcdef", {u"Bearer"}},
    {"two_finds_apart", u"a@b.co c@d.io", {u"a@b.co", u"c@d.io"}},
    {"overlapping_finds_merge", u"https://x.io/jane@example.com", {u"https://x.io/jane@example.com"}},
    {"nothing_sensitive", u"Meeting notes for Friday", {}},
};

INSTANTIATE_TEST_SUITE_P(Rules, SensitiveRanges, testing::ValuesIn(kRangeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SensitiveRanges, ALongLineCannotHangARule) {
  // Hyphenated digit runs send the phone and dotted-run rules into quadratic
  // backtracking; their time limit ends them, and the rules before still find.
  QString line = QStringLiteral("jane@example.com ");
  for (int i = 0; i < 60000; ++i) line += QStringLiteral("1-");
  line += QLatin1Char('a');
  const QList<TextRange> ranges = sensitiveRanges(line);
  ASSERT_FALSE(ranges.isEmpty());
  EXPECT_EQ(line.mid(ranges.first().location, ranges.first().length), QStringLiteral("jane@example.com"));
}

TEST(SecretValueRange, CoversOnlyTheValue) {
  const QString text = QStringLiteral("client secret =   s3cr3t!");
  const auto range = secretValueRange(text);
  ASSERT_TRUE(range.has_value());
  EXPECT_EQ(text.mid(range->location, range->length), QStringLiteral("s3cr3t!"));
  EXPECT_FALSE(secretValueRange(QStringLiteral("the password is long")).has_value());
}

TEST(MergedRanges, SortsAndJoinsOverlappingAndTouchingRanges) {
  const QString text(20, QLatin1Char('x'));
  EXPECT_EQ(mergedRanges({{10, 2}, {0, 3}, {3, 2}, {11, 4}, {17, 1}}, text),
            (QList<TextRange>{{0, 5}, {10, 5}, {17, 1}}));
  EXPECT_TRUE(mergedRanges({}, text).isEmpty());
}

TEST(MergedRanges, DropsRangesThatSplitASurrogatePair) {
  const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b");
  EXPECT_EQ(mergedRanges({{0, 2}}, text), QList<TextRange>{});
  EXPECT_EQ(mergedRanges({{0, 3}}, text), (QList<TextRange>{{0, 3}}));
  EXPECT_EQ(mergedRanges({{3, 5}}, text), QList<TextRange>{});
}

TEST(AcceptanceChecks, Luhn) {
  EXPECT_TRUE(luhnCheck({}));
  EXPECT_TRUE(luhnCheck({4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2}));
  EXPECT_TRUE(luhnCheck({7, 9, 9, 2, 7, 3, 9, 8, 7, 1, 3}));
  EXPECT_FALSE(luhnCheck({7, 9, 9, 2, 7, 3, 9, 8, 7, 1, 4}));
}

TEST(AcceptanceChecks, PhoneCountsNumericCharactersOfAnyScript) {
  EXPECT_TRUE(isLikelyPhoneNumber(QStringLiteral("555-123-45")));
  EXPECT_FALSE(isLikelyPhoneNumber(QStringLiteral("555-1234")));
  EXPECT_FALSE(isLikelyPhoneNumber(QStringLiteral("1234567890123456")));
  // Arabic-Indic digits count as numbers.
  EXPECT_TRUE(isLikelyPhoneNumber(QString::fromUtf16(u"\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668")));
}

TEST(AcceptanceChecks, OpaqueToken) {
  EXPECT_TRUE(isLikelyOpaqueToken(QStringLiteral("abcdefghijklmnopqrstuvw1")));
  EXPECT_FALSE(isLikelyOpaqueToken(QStringLiteral("abcdefghijklmnopqrstuv1")));  // 23 characters
  // 48 characters allow max(6, 6) joiners: 6 pass, 7 do not.
  EXPECT_TRUE(
      isLikelyOpaqueToken(QStringLiteral("a1-").repeated(6) + QStringLiteral("a1") + QString(28, QLatin1Char('a'))));
  EXPECT_FALSE(isLikelyOpaqueToken(QStringLiteral("a1-").repeated(7) + QString(27, QLatin1Char('a'))));
  // 64 characters allow 8.
  EXPECT_TRUE(isLikelyOpaqueToken(QStringLiteral("a1_").repeated(8) + QString(40, QLatin1Char('b'))));
}

struct PaddingCase {
  const char *name;
  QSize size;
  QSizeF padding;
};
class Padding : public testing::TestWithParam<PaddingCase> {};
TEST_P(Padding, IsSixByFourPixelsWithinLimits) {
  const QSizeF padding = normalizedPadding(GetParam().size);
  EXPECT_DOUBLE_EQ(padding.width(), GetParam().padding.width());
  EXPECT_DOUBLE_EQ(padding.height(), GetParam().padding.height());
}
const PaddingCase kPaddingCases[] = {
    {"screen_sized", {1000, 800}, {0.006, 0.005}},
    {"small_image_hits_ceiling", {100, 100}, {0.012, 0.012}},
    {"large_image_hits_floor", {10000, 5000}, {0.002, 0.002}},
    {"one_pixel", {1, 1}, {0.012, 0.012}},
    {"empty", {0, 0}, {0.012, 0.012}},
};
INSTANTIATE_TEST_SUITE_P(Sizes, Padding, testing::ValuesIn(kPaddingCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Uniqued, KeepsTheFirstOfNearDuplicates) {
  const SmartRedactionRegion a{QStringLiteral("a"), QRectF(0.1, 0.1, 0.2, 0.1)};
  const SmartRedactionRegion nearlySame{QStringLiteral("b"), QRectF(0.12, 0.1, 0.2, 0.1)};  // 90 % overlap
  const SmartRedactionRegion shifted{QStringLiteral("c"), QRectF(0.14, 0.1, 0.2, 0.1)};     // 80 % overlap
  const SmartRedactionRegion inside{QStringLiteral("d"), QRectF(0.15, 0.12, 0.05, 0.05)};
  EXPECT_EQ(uniqued({a, nearlySame}), QList<SmartRedactionRegion>{a});
  EXPECT_EQ(uniqued({a, shifted}), (QList<SmartRedactionRegion>{a, shifted}));
  EXPECT_EQ(uniqued({inside, a}), QList<SmartRedactionRegion>{inside});
}

// A recognised line laid out like monospaced text: character i spans
// [x0 + i * advance, x0 + (i + 1) * advance), spaces have no box.
RecognizedTextLine monospacedLine(const QString &text, double x0, double y, double advance, double height) {
  RecognizedTextLine line;
  line.text = text;
  line.bounds = QRectF(x0, y, advance * text.size(), height);
  for (qsizetype i = 0; i < text.size(); ++i)
    line.characterBoxes << (text.at(i).isSpace() ? QRectF() : QRectF(x0 + i * advance, y, advance, height));
  return line;
}

TEST(RegionsOfLines, CoverTheCharactersWithMarginsClippedToTheImage) {
  const QSize image(1000, 800);  // margins 0.006 across, 0.005 down
  const RecognizedTextLine line = monospacedLine(QStringLiteral("ip 10.0.0.1"), 0.002, 0.5, 0.01, 0.02);
  const auto regions = regionsOfLines({line}, image);
  ASSERT_EQ(regions.size(), 1);
  EXPECT_EQ(regions.first().text, QStringLiteral("10.0.0.1"));
  const QRectF bounds = regions.first().bounds;
  EXPECT_NEAR(bounds.left(), 0.002 + 3 * 0.01 - 0.006, 1e-9);
  EXPECT_NEAR(bounds.right(), 0.002 + 11 * 0.01 + 0.006, 1e-9);
  EXPECT_NEAR(bounds.top(), 0.5 - 0.005, 1e-9);
  EXPECT_NEAR(bounds.bottom(), 0.52 + 0.005, 1e-9);

  // At the image's left edge the margin is clipped away.
  const auto edge = regionsOfLines({monospacedLine(QStringLiteral("a@b.io"), 0.0, 0.1, 0.01, 0.02)}, image);
  ASSERT_EQ(edge.size(), 1);
  EXPECT_DOUBLE_EQ(edge.first().bounds.left(), 0.0);
}

TEST(RegionsOfLines, ARangeWithoutBoxesCoversTheWholeLine) {
  RecognizedTextLine line = monospacedLine(QStringLiteral("mail a@b.io"), 0.1, 0.3, 0.01, 0.02);
  for (QRectF &box : line.characterBoxes) box = QRectF();
  const auto regions = regionsOfLines({line}, QSize(1000, 800));
  ASSERT_EQ(regions.size(), 1);
  EXPECT_NEAR(regions.first().bounds.left(), 0.1 - 0.006, 1e-9);
  EXPECT_NEAR(regions.first().bounds.width(), 0.11 + 0.012, 1e-9);
}

// ---- Recognition of real pixels ------------------------------------------

QList<annotationtest::FoundCover> covers(const QList<SmartRedactionRegion> &regions, QSize size) {
  QList<annotationtest::FoundCover> result;
  for (const SmartRedactionRegion &region : regions)
    result.append({QRectF(region.bounds.x() * size.width(), region.bounds.y() * size.height(),
                          region.bounds.width() * size.width(), region.bounds.height() * size.height()),
                   region.text});
  return result;
}

TEST(SmartRedactionRecognizer, CoversTheAddressCardAndKeyOfARenderedCapture) {
  const QImage image = annotationtest::sensitiveFixture();
  image.save(testsupport::outputDir(QStringLiteral("annotation")) + QStringLiteral("/sensitive-fixture.png"));
  const QUrl file = annotationtest::writeImage(QStringLiteral("sensitive.png"), image);
  RecognitionCancellation cancellation;
  const auto regions = recognizeSensitiveRegions(file, cancellation);
  annotationtest::expectCoversExactlyTheSecrets(covers(regions, image.size()));
}

TEST(SmartRedactionRecognizer, RegionsOfATurnedJpegAreInUprightCoordinates) {
  const QImage upright = annotationtest::sensitiveFixture();
  // Stored a quarter turn back; the orientation tag turns it upright again.
  const QImage stored = upright.transformed(QTransform().rotate(-90));
  const QUrl file =
      annotationtest::writeFile(QStringLiteral("sensitive-turned.jpg"), annotationtest::jpegWithOrientation(stored, 6));
  const auto regions =
      sensitiveRegions(*QThreadPool::globalInstance(), file, std::make_shared<RecognitionCancellation>()).result();
  annotationtest::expectCoversExactlyTheSecrets(covers(regions, upright.size()));
}

TEST(SmartRedactionRecognizer, FailuresAndCancellationGiveNothing) {
  RecognitionCancellation live;
  const testsupport::LogCapture log;
  EXPECT_TRUE(recognizeSensitiveRegions(QUrl::fromLocalFile(QStringLiteral("/nonexistent/shot.png")), live).isEmpty());
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.annotation"),
                           QStringLiteral("/nonexistent/shot.png is no readable image")));
  EXPECT_TRUE(
      recognizeSensitiveRegions(annotationtest::writeFile(QStringLiteral("not-an-image.png"), "text"), live).isEmpty());
  QImage blank(400, 200, QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_TRUE(
      recognizeSensitiveRegions(annotationtest::writeImage(QStringLiteral("blank.png"), blank), live).isEmpty());

  const QUrl fixture = annotationtest::writeImage(QStringLiteral("cancelled.png"), annotationtest::sensitiveFixture());
  auto cancelled = std::make_shared<RecognitionCancellation>();
  cancelled->cancel();
  EXPECT_TRUE(sensitiveRegions(*QThreadPool::globalInstance(), fixture, cancelled).result().isEmpty());
}

TEST(TextSymbols, TheRecogniserPollsItsCancellationWhileItWorks) {
  const QImage image = annotationtest::sensitiveFixture();
  std::atomic<int> polls{0};
  const auto lines = TextSymbols::recognizeLines(image, [&] {
    ++polls;
    return false;
  });
  EXPECT_FALSE(lines.empty());
  EXPECT_GT(polls.load(), 2);  // more than the checks before and after

  // Cancelled after the first poll inside the recogniser: nothing comes back.
  std::atomic<int> calls{0};
  EXPECT_TRUE(TextSymbols::recognizeLines(image, [&] { return ++calls > 1; }).empty());
}

TEST(TextSymbols, EveryCharacterOfALineHasItsBox) {
  const auto lines = TextSymbols::recognizeLines(annotationtest::sensitiveFixture());
  ASSERT_EQ(lines.size(), size_t(annotationtest::sensitiveLines().size()));
  for (const RecognizedTextLine &line : lines) {
    ASSERT_EQ(line.characterBoxes.size(), line.text.size());
    for (qsizetype i = 0; i < line.text.size(); ++i) {
      if (line.text.at(i) == QLatin1Char(' ')) continue;
      EXPECT_TRUE(line.bounds.adjusted(-0.01, -0.01, 0.01, 0.01).contains(line.characterBoxes.at(i)));
    }
  }
  EXPECT_EQ(lines.front().text, annotationtest::sensitiveLines().front().label);
}

}  // namespace
