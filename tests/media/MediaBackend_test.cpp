#include "media/MediaBackend.h"

#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

TEST(MediaBackendLoading, AMissingModuleIsAFailureNamingIt) {
  testsupport::LogCapture log;
  const auto backend = loadMediaBackend("libglimmora_absent_media.so");
  ASSERT_FALSE(backend);
  EXPECT_THAT(backend.errorMessage().toStdString(), HasSubstr("libglimmora_absent_media.so"));
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.platform"), QStringLiteral("libglimmora_absent_media.so was not found")));
}

TEST(MediaBackendLoading, AModuleWithoutTheMediaEntryIsAFailure) {
  testsupport::LogCapture log;
  // A module of this build that holds another back end.
  const auto backend = loadMediaBackend("libglimmora_sound.so");
  ASSERT_FALSE(backend);
  EXPECT_THAT(backend.errorMessage().toStdString(), HasSubstr("libglimmora_sound.so"));
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.platform"), QStringLiteral("could not be loaded")));
}

TEST(MediaBackendLoading, TheMediaModuleOfThisBuildLoadsOnceForEveryCaller) {
  const auto first = mediaBackend();
  ASSERT_TRUE(first) << first.errorMessage().toStdString();
  const auto second = mediaBackend();
  ASSERT_TRUE(second);
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(*loadMediaBackend(kMediaModuleName), *first);
}

}  // namespace
