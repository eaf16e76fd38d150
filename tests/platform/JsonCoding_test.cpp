#include "platform/JsonCoding.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

TEST(JsonCoding, DatesCountSecondsFrom2001) {
  const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
  EXPECT_DOUBLE_EQ(JsonCoding::referenceSeconds(reference), 0.0);
  const QDateTime later = reference.addSecs(86400).addMSecs(500);
  EXPECT_DOUBLE_EQ(JsonCoding::referenceSeconds(later), 86400.5);
  EXPECT_EQ(JsonCoding::date(QJsonValue(86400.5)), later);
  EXPECT_EQ(JsonCoding::date(QJsonValue(-31622400.0))->date(), QDate(2000, 1, 1));
  EXPECT_FALSE(JsonCoding::date(QJsonValue(QStringLiteral("2001-01-01"))).has_value());
}

TEST(JsonCoding, UuidsAreUpperCaseWithoutBraces) {
  const QUuid uuid = QUuid::fromString(QStringLiteral("{6f1c0e2a-0b4d-4c1e-9a3b-1d2e3f4a5b6c}"));
  EXPECT_EQ(JsonCoding::uuidString(uuid), QStringLiteral("6F1C0E2A-0B4D-4C1E-9A3B-1D2E3F4A5B6C"));
  EXPECT_EQ(JsonCoding::uuid(QJsonValue(QStringLiteral("6f1c0e2a-0b4d-4c1e-9a3b-1d2e3f4a5b6c"))), uuid);
  EXPECT_FALSE(JsonCoding::uuid(QJsonValue(QStringLiteral("not-a-uuid"))).has_value());
}

TEST(JsonCoding, GeometryRoundTripsInNestedArrays) {
  const QRectF rect(1.5, -2, 30, 40);
  const QJsonArray encoded = JsonCoding::rectValue(rect);
  EXPECT_EQ(encoded, (QJsonArray{QJsonArray{1.5, -2}, QJsonArray{30, 40}}));
  EXPECT_EQ(JsonCoding::rect(encoded), rect);
  EXPECT_EQ(JsonCoding::point(JsonCoding::pointValue({3, 4})), QPointF(3, 4));
  EXPECT_EQ(JsonCoding::size(JsonCoding::sizeValue({5, 6})), QSizeF(5, 6));
}

struct BadGeometry {
  const char *name;
  QJsonValue value;
};
class JsonCodingBadRect : public testing::TestWithParam<BadGeometry> {};
TEST_P(JsonCodingBadRect, GivesNothing) { EXPECT_FALSE(JsonCoding::rect(GetParam().value).has_value()); }
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonCodingBadRect,
    testing::Values(BadGeometry{"flat", QJsonArray{1, 2, 3, 4}}, BadGeometry{"short", QJsonArray{QJsonArray{1, 2}}},
                    BadGeometry{"text", QJsonArray{QJsonArray{1, 2}, QJsonArray{QStringLiteral("3"), 4}}},
                    BadGeometry{"object", QJsonObject{{QStringLiteral("x"), 1}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(JsonCoding, EncodeRefusesNonFiniteNumbersAnywhere) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto refused =
      JsonCoding::encode(QJsonObject{{QStringLiteral("a"), QJsonArray{1, QJsonObject{{QStringLiteral("b"), nan}}}}});
  EXPECT_FALSE(refused.ok());
  EXPECT_FALSE(refused.errorMessage().isEmpty());
  EXPECT_TRUE(JsonCoding::encode(QJsonArray{1, 2}).ok());
}

TEST(JsonCoding, AtomicWriteReplacesWholeAndKeepsOldOnFailure) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/doc");
  const QString path = folder + QStringLiteral("/history.json");
  ASSERT_TRUE(JsonCoding::writeDocumentAtomically(path, QJsonArray{1}));
  ASSERT_FALSE(JsonCoding::writeDocumentAtomically(path, QJsonArray{std::numeric_limits<double>::infinity()}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().trimmed(), QByteArray("[1]"));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(JsonCoding, MoveAsideNeverReplacesAnEarlierRecovery) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/broken.json");
  for (const char *content : {"first", "second"}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    EXPECT_FALSE(JsonCoding::moveAside(path).isEmpty());
  }
  QFile first(path + QStringLiteral(".recovery"));
  QFile second(path + QStringLiteral(".recovery-2"));
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  ASSERT_TRUE(second.open(QIODevice::ReadOnly));
  EXPECT_EQ(first.readAll(), QByteArray("first"));
  EXPECT_EQ(second.readAll(), QByteArray("second"));
}
