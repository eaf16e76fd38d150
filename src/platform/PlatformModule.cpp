#include "PlatformModule.h"

#include "platform/BackgroundPriority.h"
#include "platform/Log.h"
#include "platform/PlatformModulePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QSet>

#include <atomic>

namespace PlatformModule {

namespace {

QFunctionPointer resolveHere(const char *moduleName, const char *entry) {
  QStringList folders;
  if (QCoreApplication::instance())
    folders << QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/glimmora");
  folders << QStringLiteral(GLIMMORA_MODULE_DIR);
  for (const QString &folder : folders) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(moduleName));
    if (!QFileInfo::exists(path)) continue;
    // Never unloaded: what it made may live until the process ends.
    auto *module = new QLibrary(path);
    module->setLoadHints(QLibrary::PreventUnloadHint);
    if (const QFunctionPointer function = module->resolve(entry)) return function;
    logWarning(lcPlatform, QStringLiteral("The module %1 could not be loaded: %2")
                               .arg(QString::fromLatin1(moduleName), module->errorString()));
    delete module;
  }
  logWarning(lcPlatform, QStringLiteral("The module %1 was not found").arg(QString::fromLatin1(moduleName)));
  return nullptr;
}

}  // namespace

QFunctionPointer resolve(const char *moduleName, const char *entry) {
  // Loading holds the dynamic loader's lock, which the GUI thread takes too
  // (Qt's plugins, a thread's first thread-local object).
  QFunctionPointer function = nullptr;
  BackgroundPriority::runAtNormalPriority([&] { function = resolveHere(moduleName, entry); });
  return function;
}

namespace {

// Only tests refuse modules: the common answer needs no lock.
std::atomic<int> refusedModuleCount{0};
QMutex refusedModulesLock;
QSet<QByteArray> refusedModules;

}  // namespace

const void *resolveTable(const char *moduleName, const char *entry, std::size_t size) {
  using TableEntry = const void *(*)();
  const auto function = reinterpret_cast<TableEntry>(resolve(moduleName, entry));
  if (!function) return nullptr;
  const void *table = function();
  if (table && *static_cast<const std::size_t *>(table) == size) return table;
  logWarning(lcPlatform, QStringLiteral("The module %1 belongs to another build").arg(QString::fromLatin1(moduleName)));
  return nullptr;
}

Failure callFailure(const char *what, const std::exception &exception) {
  const QString message =
      QStringLiteral("The %1 failed: %2").arg(QString::fromLatin1(what), QString::fromUtf8(exception.what()));
  logWarning(lcPlatform, message);
  return Failure(message);
}

Failure missingModule(const char *what) {
  return Failure(QStringLiteral("The %1 is not available").arg(QString::fromLatin1(what)));
}

void setRefusedForTesting(const char *moduleName, bool refused) {
  const QMutexLocker locker(&refusedModulesLock);
  if (refused)
    refusedModules.insert(QByteArray(moduleName));
  else
    refusedModules.remove(QByteArray(moduleName));
  refusedModuleCount.store(int(refusedModules.size()));
}

bool isRefused(const char *moduleName) {
  if (refusedModuleCount.load(std::memory_order_relaxed) == 0) return false;
  const QMutexLocker locker(&refusedModulesLock);
  return refusedModules.contains(QByteArray(moduleName));
}

}  // namespace PlatformModule
