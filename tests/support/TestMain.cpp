// Test entry shared by every test binary: each process runs in a fresh home
// folder so that no test can touch the user's files or another test's state.
#include "HeldInput.h"
#include "platform/ProcessExit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string makeSandbox() {
  const char *base = std::getenv("GLIMMORA_TEST_TMP");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/glimmora-test-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  for (const char *sub : {"/config", "/data", "/cache", "/tmp", "/Pictures"})
    std::filesystem::create_directories(pattern + sub);
  setenv("HOME", pattern.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (pattern + "/cache").c_str(), 1);
  setenv("TMPDIR", (pattern + "/tmp").c_str(), 1);
  std::filesystem::create_directories(pattern + "/runtime");
  std::filesystem::permissions(pattern + "/runtime", std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (pattern + "/runtime").c_str(), 1);
  return pattern;
}

// The test command may run x11 tests side by side, each X server with its own
// window manager and session bus (two instances of the application must never
// meet on one bus). ctest hands a test one of them as the resource "displays"
// ("id:<id>,slots:1"); the command names that display's X server and bus in
// GLIMMORA_TEST_DISPLAY_<id> and GLIMMORA_TEST_BUS_<id>. Set before Qt starts,
// so that the test and every program it starts use them.
void takeAssignedDisplay() {
  const char *assigned = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
  if (!assigned) return;
  const std::string resource = assigned;
  const std::string::size_type start = resource.find("id:");
  if (start == std::string::npos) return;
  const std::string id = resource.substr(start + 3, resource.find(',', start) - start - 3);
  const char *display = std::getenv(("GLIMMORA_TEST_DISPLAY_" + id).c_str());
  const char *bus = std::getenv(("GLIMMORA_TEST_BUS_" + id).c_str());
  if (!display || !bus) {
    std::fprintf(stderr, "The test was given the display %s, which the test command did not describe.\n", id.c_str());
    std::exit(2);
  }
  setenv("DISPLAY", display, 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", bus, 1);
}

}  // namespace

int main(int argc, char **argv) {
  const std::string sandbox = makeSandbox();
  takeAssignedDisplay();
  // Tests run side by side: the recogniser's own threads would only fight over the cores.
  setenv("OMP_THREAD_LIMIT", "1", 0);
  // Only tests that ask for the X server get it (also when ctest lists tests).
  if (!std::getenv("GLIMMORA_TEST_X11")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleMock(&argc, argv);
  int status = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glimmora"));
    status = RUN_ALL_TESTS();
    // What this test left held down fails it here, not the next test on the server.
    if (std::getenv("GLIMMORA_TEST_X11") && testing::UnitTest::GetInstance()->test_to_run_count() > 0) {
      const std::string held = testsupport::releaseHeldInput();
      if (!held.empty()) {
        std::fprintf(stderr, "Left held down on the X server:%s\n", held.c_str());
        status = 1;
      }
    }
    // Work a test left on the pool (a font being registered) finishes while
    // the application it uses is still there.
    QThreadPool::globalInstance()->waitForDone(30000);
  }
  if (!std::getenv("GLIMMORA_KEEP_TEST_HOME")) {
    std::error_code ignored;
    std::filesystem::remove_all(sandbox, ignored);
  }
  ProcessExit::withoutLibraryTeardown(status);
}
