#include "Relauncher.h"

#include <QCoreApplication>
#include <QProcess>

namespace Relauncher {

bool relaunchAfterExit(const QString &program, const QStringList &arguments) {
  // Everything reaches the script as positional parameters, never as script text.
  static const QString script = QStringLiteral(
      "pid=$1; shift; while kill -0 \"$pid\" 2>/dev/null; do sleep 0.2; done; exec \"$@\"");
  QStringList shellArguments{QStringLiteral("-c"), script, QStringLiteral("glimmora-relaunch"),
                             QString::number(QCoreApplication::applicationPid()), program};
  shellArguments += arguments;
  return QProcess::startDetached(QStringLiteral("/bin/sh"), shellArguments);
}

}  // namespace Relauncher
