#include "platform/Result.h"

#include <gtest/gtest.h>

namespace {

enum class Reading { missing = 1, refused };
enum class Saving { full = 1, readOnly };

TEST(FailureKind, IsReadOnlyAsTheEnumerationItWasMadeWith) {
  const Failure refused(Reading::refused, QStringLiteral("no"));
  EXPECT_EQ(refused.kind<Reading>(), Reading::refused);
  // Saving::readOnly has the same value: a failure handed up unchanged must
  // not pass for one of the layer above.
  EXPECT_EQ(refused.kind<Saving>(), std::nullopt);
  EXPECT_EQ(Failure(QStringLiteral("plain")).kind<Reading>(), std::nullopt);
  EXPECT_EQ(Failure().kind<Reading>(), std::nullopt);
}

TEST(FailureKind, TravelsWithTheFailureThroughAResult) {
  const Result<int> read = Failure(Reading::missing, QStringLiteral("gone"), QStringLiteral("beneath"));
  Failure reported = read.error();
  reported.message = QStringLiteral("Could not open: ") + reported.message;
  EXPECT_EQ(reported.kind<Reading>(), Reading::missing);
  EXPECT_EQ(reported.cause, QStringLiteral("beneath"));
  EXPECT_NE(reported, Failure(Saving::full, reported.message, reported.cause));
}

TEST(FailureUnderlying, KeepsTheKindOfTheFailureBeneath) {
  const Failure read(Reading::refused, QStringLiteral("refused by the host"), QStringLiteral("403"));
  const Failure saved(Saving::full, QStringLiteral("The download failed"), read);
  EXPECT_EQ(saved.kind<Saving>(), Saving::full);
  EXPECT_EQ(saved.underlyingKind<Reading>(), Reading::refused);
  // The kind beneath is no kind of this failure's, and the reverse.
  EXPECT_EQ(saved.kind<Reading>(), std::nullopt);
  EXPECT_EQ(saved.underlyingKind<Saving>(), std::nullopt);
  EXPECT_EQ(saved.cause, read.message);
  ASSERT_TRUE(saved.underlying);
  EXPECT_EQ(*saved.underlying, read);
  // Made from text, a failure has nothing beneath it to read.
  EXPECT_EQ(Failure(Saving::full, QStringLiteral("full"), QStringLiteral("beneath")).underlyingKind<Reading>(), std::nullopt);
}

TEST(FailureUnderlying, ComparesTheFailuresBeneathByValue) {
  const auto made = [](Reading beneath) {
    return Failure(Saving::readOnly, QStringLiteral("not saved"), Failure(beneath, QStringLiteral("read")));
  };
  EXPECT_EQ(made(Reading::missing), made(Reading::missing));
  EXPECT_NE(made(Reading::missing), made(Reading::refused));
  // The same text with nothing beneath is another failure.
  EXPECT_NE(made(Reading::missing), Failure(Saving::readOnly, QStringLiteral("not saved"), QStringLiteral("read")));
  // A failure handed up through a Result keeps what lies beneath it.
  const Result<void> result = made(Reading::refused);
  EXPECT_EQ(result.error().underlyingKind<Reading>(), Reading::refused);
}

}  // namespace
