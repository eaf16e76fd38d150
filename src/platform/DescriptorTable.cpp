#include "DescriptorTable.h"

#include "platform/FileDescriptor.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/resource.h>

namespace DescriptorTable {

bool reserve(int count) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur != RLIM_INFINITY) count = int(std::min<rlim_t>(rlim_t(count), limit.rlim_cur));
  if (count <= 0) return false;
  const FileDescriptor probe(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!probe.isOpen()) return false;
  // The lowest free number from the table's last slot: a copy there makes the
  // kernel grow the table to hold it.
  const FileDescriptor last(fcntl(probe.get(), F_DUPFD_CLOEXEC, count - 1));
  return last.isOpen();
}

}  // namespace DescriptorTable
