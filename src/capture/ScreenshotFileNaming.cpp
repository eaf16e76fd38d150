#include "ScreenshotFileNaming.h"

#include <QCalendar>
#include <QDateTime>
#include <QLocale>

namespace ScreenshotFileNaming {

namespace {
qsizetype extensionDot(const QString &fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? dot : -1;
}
}  // namespace

QString timestamp(const QDateTime &moment) {
  // The C locale writes ASCII digits; the calendar is named so that a locale's
  // own calendar never leaks into file names.
  static const QLocale c = QLocale::c();
  static const QCalendar gregorian(QCalendar::System::Gregorian);
  return c.toString(moment.toLocalTime(), QStringLiteral("yyyy-MM-dd-HH-mm-ss"), gregorian);
}

QString pathExtension(const QString &fileName) {
  const qsizetype dot = extensionDot(fileName);
  return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString deletingPathExtension(const QString &fileName) {
  const qsizetype dot = extensionDot(fileName);
  return dot < 0 ? fileName : fileName.left(dot);
}

}  // namespace ScreenshotFileNaming
