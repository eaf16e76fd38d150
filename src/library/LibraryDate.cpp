#include "LibraryDate.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The locale's own order and separators of day, month and year, taken from its
// long date format without the weekday, with the month abbreviated.
QString dayMonthFormat(const QLocale &locale, bool withYear) {
  QString format = locale.dateFormat(QLocale::LongFormat);
  static const QRegularExpression weekday(QStringLiteral("d{3,4}[^dMy]*"));
  format.remove(weekday);
  static const QRegularExpression longMonth(QStringLiteral("M{3,4}"));
  format.replace(longMonth, QStringLiteral("MMM"));
  if (!withYear) {
    // The year and the separator that joins it to its neighbour.
    static const QRegularExpression yearAfter(QStringLiteral("[^dMy]*y+"));
    static const QRegularExpression yearBefore(QStringLiteral("y+[^dMy]*"));
    if (format.indexOf(QLatin1Char('y')) > format.indexOf(QLatin1Char('d'))) format.remove(yearAfter);
    else format.remove(yearBefore);
  }
  return format.trimmed();
}

// Hours and minutes: some locales (the C locale among them) put seconds in
// their short time format, which a capture's date never shows.
QString timeText(const QLocale &locale, const QDateTime &date) {
  QString format = locale.timeFormat(QLocale::ShortFormat);
  static const QRegularExpression seconds(QStringLiteral("[^HhmAaPp]*s+"));
  format.remove(seconds);
  return locale.toString(date.time(), format.trimmed());
}

}  // namespace

namespace LibraryDate {

QString shortText(const QDateTime &date, const QDateTime &now, const QTimeZone &timeZone) {
  const QLocale locale;
  const QDateTime local = date.toTimeZone(timeZone);
  const QDateTime today = now.toTimeZone(timeZone);
  const QString time = timeText(locale, local);
  if (local.date() == today.date()) return QCoreApplication::translate("LibraryDate", "Today, ") + time;
  if (local.date() == today.date().addDays(-1))
    return QCoreApplication::translate("LibraryDate", "Yesterday, ") + time;
  if (local.date().year() == today.date().year())
    return locale.toString(local.date(), dayMonthFormat(locale, false)) + QStringLiteral(", ") + time;
  return locale.toString(local.date(), dayMonthFormat(locale, true));
}

QString fullText(const QDateTime &date) {
  const QLocale locale;
  const QDateTime local = date.toLocalTime();
  return locale.toString(local.date(), dayMonthFormat(locale, true)) + QStringLiteral(", ") + timeText(locale, local);
}

}  // namespace LibraryDate
