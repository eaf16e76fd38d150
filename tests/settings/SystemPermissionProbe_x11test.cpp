// The desktop's answers, asked of the test X server and of a sound server of the test's own.
#include "settings/model/PermissionProbe.h"
#include "support/PrivateSoundServer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Kind = SettingsPermissions::Kind;

TEST(SystemPermissionProbe, TheXServerLetsTheScreenBeGrabbedAndInputBeFollowed) {
  const auto probe = makeSystemPermissionProbe();
  EXPECT_TRUE(probe->grantedKinds().contains(Kind::screenRecording));
  EXPECT_TRUE(probe->request(Kind::screenRecording));
  EXPECT_TRUE(probe->inputMonitoringGranted());
}

TEST(SystemPermissionProbe, AMicrophoneSourceIsAllowedAndCanBeOpened) {
  if (!testsupport::PrivateSoundServer::available()) GTEST_SKIP() << "no sound server here";
  testsupport::PrivateSoundServer server(
      {QStringLiteral("module-null-source source_name=mic"), QStringLiteral("module-null-sink sink_name=out")});
  ASSERT_TRUE(server.started());
  const auto probe = makeSystemPermissionProbe();
  EXPECT_TRUE(probe->grantedKinds().contains(Kind::microphone));
  EXPECT_TRUE(probe->request(Kind::microphone));
}

TEST(SystemPermissionProbe, OnlyTheEchoOfAnOutputIsNoMicrophone) {
  if (!testsupport::PrivateSoundServer::available()) GTEST_SKIP() << "no sound server here";
  testsupport::PrivateSoundServer server({QStringLiteral("module-null-sink sink_name=out")});
  ASSERT_TRUE(server.started());
  EXPECT_FALSE(makeSystemPermissionProbe()->grantedKinds().contains(Kind::microphone));
}

TEST(SystemPermissionProbe, WithoutASoundServerThereIsNoMicrophone) {
  qputenv("PULSE_SERVER", "unix:" + testsupport::sandboxHome().toUtf8() + "/no-such-socket");
  const auto probe = makeSystemPermissionProbe();
  EXPECT_FALSE(probe->grantedKinds().contains(Kind::microphone));
  EXPECT_FALSE(probe->request(Kind::microphone));
  qunsetenv("PULSE_SERVER");
}

}  // namespace
