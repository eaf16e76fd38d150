#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The two date texts of a capture, in the current locale.
namespace LibraryDate {

// "Today, " or "Yesterday, " and the time when the date falls on that day
// (days judged in `timeZone`), else day and abbreviated month with the time
// in the current year, else day, abbreviated month and year without a time.
[[nodiscard]] QString shortText(const QDateTime &date, const QDateTime &now,
                                const QTimeZone &timeZone = QTimeZone::systemTimeZone());

// Day, abbreviated month and year, then ", " and the time.
[[nodiscard]] QString fullText(const QDateTime &date);

}  // namespace LibraryDate
