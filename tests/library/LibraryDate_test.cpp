#include "library/LibraryDate.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

struct DateRow {
  const char *name;
  QDateTime date;
  const char *datePart;  // what precedes the time ("" when there is no time)
  bool hasTime;
};

const QDateTime kNow(QDate(2024, 5, 10), QTime(15, 0), QTimeZone::utc());

const DateRow kDateRows[] = {
    {"minuteAgo", QDateTime(QDate(2024, 5, 10), QTime(14, 59), QTimeZone::utc()), "Today, ", true},
    {"justBeforeMidnight", QDateTime(QDate(2024, 5, 9), QTime(23, 59), QTimeZone::utc()), "Yesterday, ", true},
    {"earlierThisYear", QDateTime(QDate(2024, 3, 2), QTime(10, 5), QTimeZone::utc()), "Mar 2, ", true},
    {"laterDaySameYear", QDateTime(QDate(2024, 6, 1), QTime(9, 0), QTimeZone::utc()), "Jun 1, ", true},
    {"lastYear", QDateTime(QDate(2023, 12, 31), QTime(22, 0), QTimeZone::utc()), "Dec 31, 2023", false},
};

class ShortDate : public testing::TestWithParam<DateRow> {
protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

TEST_P(ShortDate, NamesTodayAndYesterdayAndDropsTheTimeForOtherYears) {
  const DateRow &row = GetParam();
  const QString time = row.hasTime ? QLocale().toString(row.date.time(), QLocale::ShortFormat) : QString();
  EXPECT_EQ(LibraryDate::shortText(row.date, kNow, QTimeZone::utc()), QString::fromUtf8(row.datePart) + time);
}

INSTANTIATE_TEST_SUITE_P(LibraryDate, ShortDate, testing::ValuesIn(kDateRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LibraryDate, DaysAreJudgedInTheGivenTimeZone) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QTimeZone berlin("Europe/Berlin");
  ASSERT_TRUE(berlin.isValid());
  // 23:30 UTC on the 9th is already the 10th in Berlin.
  const QDateTime late(QDate(2024, 5, 9), QTime(23, 30), QTimeZone::utc());
  EXPECT_TRUE(LibraryDate::shortText(late, kNow, berlin).startsWith(QStringLiteral("Today, ")));
  EXPECT_TRUE(LibraryDate::shortText(late, kNow, QTimeZone::utc()).startsWith(QStringLiteral("Yesterday, ")));
  QLocale::setDefault(QLocale::c());
}

TEST(LibraryDate, FullTextCarriesYearAndTime) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QDateTime date(QDate(2024, 5, 10), QTime(15, 7));
  EXPECT_EQ(LibraryDate::fullText(date),
            QStringLiteral("May 10, 2024, ") + QLocale().toString(QTime(15, 7), QLocale::ShortFormat));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(LibraryDate::fullText(date).left(12), QStringLiteral("10. Mai 2024"));
  EXPECT_EQ(LibraryDate::shortText(QDateTime(QDate(2024, 3, 2), QTime(10, 5)), QDateTime(QDate(2024, 5, 10), QTime(9, 0)))
                .left(7),
            QStringLiteral("2. M\u00E4rz"));
  QLocale::setDefault(QLocale::c());
}

TEST(LibraryDate, TimesShowHoursAndMinutesEvenWhereTheLocaleAddsSeconds) {
  const QDateTime date(QDate(2024, 5, 10), QTime(14, 59, 30), QTimeZone::utc());
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(LibraryDate::shortText(date, kNow, QTimeZone::utc()), QStringLiteral("Today, 14:59"));
  EXPECT_FALSE(LibraryDate::fullText(date.toLocalTime()).contains(QStringLiteral(":30")));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QString american = LibraryDate::shortText(date, kNow, QTimeZone::utc());
  EXPECT_TRUE(american.startsWith(QStringLiteral("Today, 2:59"))) << american.toStdString();
  EXPECT_TRUE(american.endsWith(QStringLiteral("PM"))) << american.toStdString();
  QLocale::setDefault(QLocale::c());
}
