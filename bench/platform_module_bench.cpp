// What the first use of a platform back end now pays: in a fresh process,
// loading its module (and its libraries). Prints "<load ms> <load cpu ms>
// <shared objects added>"; image-module-bench.sh runs it in fresh
// processes and takes medians.
// Usage: platform_module_bench heif|speech|keychain|archive|sound
#include "platform/ArchiveExtractorModule.h"
#include "platform/HeifCodecModule.h"
#include "platform/KeychainModule.h"
#include "platform/PlatformModule.h"
#include "platform/SpeechRecognizerModule.h"
#include "platform/SystemSoundModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include "ProcessCpuTime.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

qsizetype platformBenchMappedObjects() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return 0;
  QSet<QByteArray> objects;
  for (const QByteArray &line : maps.readAll().split('\n')) {
    const qsizetype slash = line.indexOf('/');
    if (slash >= 0 && line.contains(".so")) objects.insert(line.mid(slash));
  }
  return objects.size();
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const char *mode = argc > 1 ? argv[1] : "heif";
  std::function<bool()> load;
  if (std::strcmp(mode, "heif") == 0)
    load = [] { return PlatformModule::table<HeifCodecBackend>(kHeifModuleName, kHeifModuleEntry) != nullptr; };
  else if (std::strcmp(mode, "speech") == 0)
    load = [] { return PlatformModule::table<SpeechDecoderBackend>(kSpeechModuleName, kSpeechModuleEntry) != nullptr; };
  else if (std::strcmp(mode, "keychain") == 0)
    load = [] { return PlatformModule::table<KeychainBackend>(kKeychainModuleName, kKeychainModuleEntry) != nullptr; };
  else if (std::strcmp(mode, "archive") == 0)
    load = [] { return PlatformModule::table<ArchiveExtractorBackend>(kArchiveModuleName, kArchiveModuleEntry) != nullptr; };
  else if (std::strcmp(mode, "sound") == 0)
    load = [] {
      return PlatformModule::table<SystemSoundBackend>(kSystemSoundModuleName, kSystemSoundModuleEntry) != nullptr;
    };
  else {
    std::fprintf(stderr, "unknown back end %s\n", mode);
    return 2;
  }
  const qsizetype objectsBefore = platformBenchMappedObjects();
  const double cpuStart = processCpuMilliseconds();
  const auto started = std::chrono::steady_clock::now();
  if (!load()) return 1;
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  const double cpu = processCpuMilliseconds() - cpuStart;
  std::printf("%.2f %.2f %lld\n", wall, cpu, static_cast<long long>(platformBenchMappedObjects() - objectsBefore));
  return 0;
}
