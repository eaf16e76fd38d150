#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

namespace testsupport {

// The scheduling policies of the threads of process `pid` whose name (as the
// system keeps it, cut to 15 letters) is `name`: one for each such thread.
inline QList<int> threadPolicies(qint64 pid, const QByteArray &name) {
  QList<int> policies;
  const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
  for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name.left(15) || !stat.open(QIODevice::ReadOnly))
      continue;
    // After the name in parentheses the state is field 3 and the policy field 41.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 38) policies << fields[38].toInt();
  }
  return policies;
}

}  // namespace testsupport
