#pragma once

#include "platform/PlatformModule.h"

namespace testsupport {

// While it lives, the module fails to load, as when its file or one of its
// libraries is missing.
class RefusedModule {
public:
  explicit RefusedModule(const char *moduleName) : m_moduleName(moduleName) {
    PlatformModule::setRefusedForTesting(m_moduleName, true);
  }
  ~RefusedModule() { PlatformModule::setRefusedForTesting(m_moduleName, false); }
  RefusedModule(const RefusedModule &) = delete;
  RefusedModule &operator=(const RefusedModule &) = delete;

private:
  const char *m_moduleName;
};

}  // namespace testsupport
