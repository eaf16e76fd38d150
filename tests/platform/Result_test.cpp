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

}  // namespace
