#pragma once

#include <QString>
#include <QStringList>

// Starts the application again once this process has ended: a detached shell
// waits for this process id to go, then runs the program. Used after an
// update, so that the new version starts once the old one has quit.
namespace Relauncher {

// Returns false when the waiting shell could not be started.
[[nodiscard]] bool relaunchAfterExit(const QString &program, const QStringList &arguments = {});

}  // namespace Relauncher
