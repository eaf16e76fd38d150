#include "ProcessExit.h"

#include <cstdio>
#include <cstdlib>

namespace ProcessExit {

void withoutLibraryTeardown(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace ProcessExit
