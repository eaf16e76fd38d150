#include "capture/ScreenshotFileNaming.h"

#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class DefaultLocaleGuard {
public:
  DefaultLocaleGuard() : m_saved(QLocale()) {}
  ~DefaultLocaleGuard() { QLocale::setDefault(m_saved); }

private:
  QLocale m_saved;
};

}  // namespace

TEST(ScreenshotFileNaming, StampIsLocalTimeWithFixedWidthFields) {
  const QDateTime moment(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::LocalTime);
  EXPECT_EQ(ScreenshotFileNaming::timestamp(moment), QStringLiteral("2025-03-14-09-26-53"));
  const QDateTime evening(QDate(987, 12, 1), QTime(23, 5, 7), Qt::LocalTime);
  EXPECT_EQ(ScreenshotFileNaming::timestamp(evening), QStringLiteral("0987-12-01-23-05-07"));
  // A moment given in UTC is stamped in local time.
  EXPECT_EQ(ScreenshotFileNaming::timestamp(moment.toUTC()), QStringLiteral("2025-03-14-09-26-53"));
}

struct LocaleCase {
  const char *name;
  const char *locale;
};

class StampUnderLocale : public testing::TestWithParam<LocaleCase> {};

// Locales with their own digits or calendars must not change the stamp.
TEST_P(StampUnderLocale, StaysGregorianWithAsciiDigits) {
  DefaultLocaleGuard guard;
  QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
  const QDateTime moment(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::LocalTime);
  EXPECT_EQ(ScreenshotFileNaming::timestamp(moment), QStringLiteral("2025-03-14-09-26-53"));
  static const QRegularExpression shape(QStringLiteral("^[0-9]{4}(-[0-9]{2}){5}$"));
  EXPECT_TRUE(shape.match(ScreenshotFileNaming::timestamp(QDateTime::currentDateTime())).hasMatch());
}

INSTANTIATE_TEST_SUITE_P(Locales, StampUnderLocale,
                         testing::Values(LocaleCase{"Arabic_Egypt", "ar_EG"}, LocaleCase{"Persian_Iran", "fa_IR"},
                                         LocaleCase{"Thai", "th_TH"}, LocaleCase{"Hindi_Marathi", "mr_IN"},
                                         LocaleCase{"Japanese", "ja_JP"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct ExtensionCase {
  const char *name;
  const char *fileName;
  const char *extension;
  const char *stem;
};

class PathExtension : public testing::TestWithParam<ExtensionCase> {};

TEST_P(PathExtension, SplitsAtTheLastDot) {
  const QString name = QString::fromUtf8(GetParam().fileName);
  EXPECT_EQ(ScreenshotFileNaming::pathExtension(name), QString::fromUtf8(GetParam().extension));
  EXPECT_EQ(ScreenshotFileNaming::deletingPathExtension(name), QString::fromUtf8(GetParam().stem));
}

INSTANTIATE_TEST_SUITE_P(Names, PathExtension,
                         testing::Values(ExtensionCase{"plain", "shot.png", "png", "shot"},
                                         ExtensionCase{"two_dots", "a.tar.gz", "gz", "a.tar"},
                                         ExtensionCase{"none", "scan", "", "scan"},
                                         ExtensionCase{"hidden", ".profile", "", ".profile"},
                                         ExtensionCase{"hidden_with_extension", ".shot.png", "png", ".shot"},
                                         ExtensionCase{"base_image", "Glimmora_1.base.png", "png", "Glimmora_1.base"}),
                         [](const auto &info) { return std::string(info.param.name); });
