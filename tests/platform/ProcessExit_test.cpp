#include "platform/ProcessExit.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What a child that printed, registered an exit handler and then ended the
// process this way left in its pipe, and its exit status.
struct Ended {
  std::string output;
  int status = -1;
};

Ended endChild(int status) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    dup2(pipeEnds[1], STDOUT_FILENO);
    // Fully buffered, as standard output into a file or pipe is.
    std::setvbuf(stdout, nullptr, _IOFBF, 4096);
    std::atexit([] { std::fputs(" exit handler", stdout); });
    std::fputs("printed", stdout);
    ProcessExit::withoutLibraryTeardown(status);
  }
  close(pipeEnds[1]);
  Ended ended;
  char buffer[256];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) ended.output.append(buffer, size_t(got));
  close(pipeEnds[0]);
  int waited = 0;
  if (waitpid(child, &waited, 0) == child && WIFEXITED(waited)) ended.status = WEXITSTATUS(waited);
  return ended;
}

TEST(ProcessExit, KeepsWhatWasPrintedAndTheStatusButRunsNoExitHandler) {
  for (const int status : {0, 3}) {
    const Ended ended = endChild(status);
    EXPECT_EQ(ended.output, "printed") << "status " << status;
    EXPECT_EQ(ended.status, status);
  }
}

}  // namespace
