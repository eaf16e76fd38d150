#include "platform/Log.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(Log, LinesCarryTheirCategoryAndPrefix) {
  testsupport::LogCapture capture;
  logLine(lcPlatform, QStringLiteral("settings written"));
  logPlain(lcPlatform, QStringLiteral("Glimmora: as worded"));
  logWarning(lcPlatform, QStringLiteral("disk full"));
  const auto messages = capture.messages();
  ASSERT_EQ(messages.size(), 3);
  EXPECT_EQ(messages[0].category, QStringLiteral("glimmora.platform"));
  EXPECT_EQ(messages[0].text, QStringLiteral("[Glimmora] settings written"));
  EXPECT_EQ(messages[1].text, QStringLiteral("Glimmora: as worded"));
  EXPECT_EQ(messages[2].type, QtWarningMsg);
  EXPECT_EQ(messages[2].text, QStringLiteral("[Glimmora] disk full"));
}

TEST(Log, LoggingRulesSilenceACategory) {
  QLoggingCategory::setFilterRules(QStringLiteral("glimmora.platform.info=false"));
  testsupport::LogCapture capture;
  logLine(lcPlatform, QStringLiteral("hidden"));
  logWarning(lcPlatform, QStringLiteral("shown"));
  QLoggingCategory::setFilterRules(QString());
  EXPECT_FALSE(capture.contains(QStringLiteral("glimmora.platform"), QStringLiteral("hidden")));
  EXPECT_TRUE(capture.contains(QStringLiteral("glimmora.platform"), QStringLiteral("shown")));
}

}  // namespace
