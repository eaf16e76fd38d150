#include "ArchiveExtractor.h"

#include "platform/ArchiveExtractorModule.h"
#include "platform/PlatformModule.h"

namespace ArchiveExtractor {

Result<void> extract(const QString &archivePath, const QString &destination, const Limits &limits) {
  const auto *backend = PlatformModule::table<ArchiveExtractorBackend>(kArchiveModuleName, kArchiveModuleEntry);
  if (!backend) return Failure(Refusal::unreadable, QStringLiteral("The archive module could not be loaded."));
  return PlatformModule::callOr(
      backend, "archive extraction",
      [&](const ArchiveExtractorBackend &unpacker) { return unpacker.extract(archivePath, destination, limits); },
      Result<void>(Failure(Refusal::unreadable, QStringLiteral("The archive could not be unpacked."))));
}

}  // namespace ArchiveExtractor
