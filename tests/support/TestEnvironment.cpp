#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace testsupport {

QString sandboxHome() { return qEnvironmentVariable("HOME"); }

QString outputDir(const QString &subfolder) {
  QString path = QStringLiteral(GLIMMORA_TEST_OUTPUT_DIR);
  if (!subfolder.isEmpty()) path += QLatin1Char('/') + subfolder;
  QDir().mkpath(path);
  return path;
}

QString dataPath(const QString &relative) {
  return QStringLiteral(GLIMMORA_TEST_DATA_DIR) + QLatin1Char('/') + relative;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace testsupport
