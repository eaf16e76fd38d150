#include "LogCapture.h"

#include <QMutex>

namespace testsupport {
namespace {

QMutex mutex;
QList<LogCapture::Message> recorded;

void record(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  QMutexLocker locker(&mutex);
  recorded.append({type, QString::fromLatin1(context.category ? context.category : "default"), text});
}

}  // namespace

LogCapture::LogCapture() {
  QMutexLocker locker(&mutex);
  recorded.clear();
  m_previous = qInstallMessageHandler(record);
}

LogCapture::~LogCapture() { qInstallMessageHandler(m_previous); }

QList<LogCapture::Message> LogCapture::messages() const {
  QMutexLocker locker(&mutex);
  return recorded;
}

int LogCapture::count(const QString &category, const QString &fragment) const {
  int n = 0;
  for (const Message &message : messages())
    if (message.category == category && message.text.contains(fragment)) ++n;
  return n;
}

bool LogCapture::contains(const QString &category, const QString &fragment) const { return count(category, fragment) > 0; }

}  // namespace testsupport
