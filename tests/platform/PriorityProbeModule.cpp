// A module that notes, as it loads, the priority of the thread that loads it.
#include <cstddef>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Table {
  std::size_t size;
  int policy;
  int niceness;
};

Table seenAtLoad() {
  Table table{sizeof(Table), -1, 0};
  sched_param parameters{};
  pthread_getschedparam(pthread_self(), &table.policy, &parameters);
  table.niceness = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
  return table;
}

const Table kSeen = seenAtLoad();

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_priority_probe() { return &kSeen; }
