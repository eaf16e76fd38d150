#include "PlatformModule.h"

#include "platform/Log.h"
#include "platform/PlatformModulePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace PlatformModule {

QFunctionPointer resolve(const char *moduleName, const char *entry) {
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

}  // namespace PlatformModule
