#include "MediaBackend.h"

#include "platform/PlatformModule.h"

namespace {

Failure moduleMissing(const char *moduleName) {
  return Failure(QStringLiteral("The movie library could not be loaded (%1)").arg(QString::fromLatin1(moduleName)));
}

}  // namespace

Result<const MediaBackend *> loadMediaBackend(const char *moduleName) {
  const auto entry = reinterpret_cast<MediaBackendEntry>(PlatformModule::resolve(moduleName, kMediaBackendEntry));
  if (const MediaBackend *backend = entry ? entry() : nullptr) return backend;
  return moduleMissing(moduleName);
}

Result<const MediaBackend *> mediaBackend() {
  // Looked for once: a module that cannot be loaded is not tried again.
  static const Result<const MediaBackend *> backend = loadMediaBackend(kMediaModuleName);
  return backend;
}

Result<std::unique_ptr<TempoEngine>> createTempoEngine(double tempo) {
  static const auto create =
      reinterpret_cast<TempoEngineEntry>(PlatformModule::resolve(kTempoModuleName, kTempoEngineEntry));
  if (!create) return moduleMissing(kTempoModuleName);
  return create(tempo);
}
