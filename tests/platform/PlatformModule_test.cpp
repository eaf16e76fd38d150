#include "platform/PlatformModule.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Table {
  int (*twice)(int);
};

int twice(int value) {
  if (value < 0) throw std::invalid_argument("negative input");
  return 2 * value;
}

const Table kTable{&twice};

}  // namespace

TEST(PlatformModule, ACallGivesItsValueOrWhyItGaveNone) {
  const auto call = [](int value) { return [value](const Table &table) { return table.twice(value); }; };

  const Result<int> done = PlatformModule::call(&kTable, "doubling", call(4));
  ASSERT_TRUE(done.ok());
  EXPECT_EQ(*done, 8);

  testsupport::LogCapture log;
  const Result<int> thrown = PlatformModule::call(&kTable, "doubling", call(-1));
  ASSERT_FALSE(thrown.ok());
  EXPECT_EQ(thrown.errorMessage(), QStringLiteral("The doubling failed: negative input"));
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.platform"), QStringLiteral("The doubling failed: negative input")));

  const Result<int> missing = PlatformModule::call(static_cast<const Table *>(nullptr), "doubling", call(4));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.errorMessage(), QStringLiteral("The doubling is not available"));
}

TEST(PlatformModule, CallOrGivesTheFallbackForEitherFailure) {
  const auto call = [](int value) { return [value](const Table &table) { return table.twice(value); }; };
  testsupport::LogCapture log;
  EXPECT_EQ(PlatformModule::callOr(&kTable, "doubling", call(3), -7), 6);
  EXPECT_EQ(PlatformModule::callOr(&kTable, "doubling", call(-3), -7), -7);
  EXPECT_EQ(PlatformModule::callOr(static_cast<const Table *>(nullptr), "doubling", call(3), -7), -7);
}
