#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

// The slots of a process's table of open files, as the kernel reports them;
// -1 when it cannot be read.
inline int descriptorTableSize(const QString &process = QStringLiteral("self")) {
  QFile status(QStringLiteral("/proc/%1/status").arg(process));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("FDSize:")) return line.mid(7).trimmed().toInt();
  return -1;
}

}  // namespace testsupport
