#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

QByteArray readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    ADD_FAILURE() << "could not write " << path.toStdString();
}

bool haveSessionBus() { return QDBusConnection::sessionBus().isConnected(); }

QString sandboxHome() { return qEnvironmentVariable("HOME"); }

QString freshSandboxFile(const QString &name) {
  const QString path = QDir(sandboxHome()).filePath(name);
  QFile::remove(path);
  return path;
}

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

bool movePointerOutside(const QWidget &window) {
  QScreen *screen = window.screen();
  const QRect area = screen->geometry();
  const QRect frame = window.frameGeometry();
  for (const QPoint corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
    if (frame.contains(corner)) continue;
    QCursor::setPos(screen, corner);
    return waitUntil([&] { return QCursor::pos(screen) == corner && !window.underMouse(); });
  }
  return false;
}

int openFilesNamed(const QString &name) {
  int count = 0;
  const QDir descriptors(QStringLiteral("/proc/self/fd"));
  for (const QFileInfo &fd : descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
    if (fd.symLinkTarget().contains(name)) ++count;
  return count;
}

}  // namespace testsupport
