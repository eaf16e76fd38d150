#include "MediaBackend.h"

#include "platform/PlatformModule.h"

Result<const MediaBackend *> loadMediaBackend(const char *moduleName) {
  const auto entry = reinterpret_cast<MediaBackendEntry>(PlatformModule::resolve(moduleName, kMediaBackendEntry));
  if (const MediaBackend *backend = entry ? entry() : nullptr) return backend;
  return Failure(QStringLiteral("The movie library could not be loaded (%1)").arg(QString::fromLatin1(moduleName)));
}

Result<const MediaBackend *> mediaBackend() {
  // Looked for once: a module that cannot be loaded is not tried again.
  static const Result<const MediaBackend *> backend = loadMediaBackend(kMediaModuleName);
  return backend;
}
