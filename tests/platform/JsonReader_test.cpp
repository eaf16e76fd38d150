#include "platform/JsonReader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

struct Point {
  double x = 0;
  double y = 0;
};

// A nested decoder as the stored documents write them: the reader is handed down.
std::optional<Point> readPoint(const QJsonValue &value, const QString &path, JsonReader &reader) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  Point point;
  if (!reader.readNumbers(*object, path, {{"x", &point.x}, {"y", &point.y}})) return std::nullopt;
  return point;
}

Result<Point> decodeFirst(const QByteArray &json) {
  JsonReader reader;
  const QJsonObject root = QJsonDocument::fromJson(json).object();
  const auto points = reader.array(root, QStringLiteral("points"), QString());
  if (!points || points->isEmpty()) return reader.result<Point>(std::nullopt);
  auto first = readPoint(points->at(0), JsonReader::element(QStringLiteral("points"), 0), reader);
  // A later failure never replaces the first.
  if (!first) (void)readPoint(QJsonValue(), QStringLiteral("ignored"), reader);
  return reader.result(std::move(first));
}

}  // namespace

TEST(JsonReader, TheOutermostDecoderGivesTheValueOrTheFirstFailureWithItsPath) {
  struct Case {
    const char *json;
    bool ok;
    JsonDecodeError kind;
    const char *message;
  };
  const Case cases[] = {
      {R"({"points":[{"x":1,"y":2}]})", true, {}, ""},
      {R"({})", false, JsonDecodeError::keyNotFound, "points: "},
      {R"({"points":[{"x":1}]})", false, JsonDecodeError::keyNotFound, "points[0].y: "},
      {R"({"points":[{"x":"1","y":2}]})", false, JsonDecodeError::typeMismatch, "points[0].x: "},
      {R"({"points":[null]})", false, JsonDecodeError::valueNotFound, "points[0]: "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.json);
    const Result<Point> point = decodeFirst(c.json);
    ASSERT_EQ(point.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(point->x, 1);
      EXPECT_EQ(point->y, 2);
      continue;
    }
    EXPECT_EQ(point.error().kind<JsonDecodeError>(), c.kind);
    EXPECT_TRUE(point.errorMessage().startsWith(QString::fromLatin1(c.message))) << point.errorMessage().toStdString();
  }
}

TEST(JsonReader, AFailureWithoutAValueIsNeverASuccess) {
  // A decoder that gives a value after the reader failed still fails.
  JsonReader reader;
  (void)reader.number(QJsonObject{}, QStringLiteral("x"), QStringLiteral("p"));
  const Result<int> value = reader.result<int>(7);
  ASSERT_FALSE(value.ok());
  EXPECT_EQ(reader.failedPath(), QStringLiteral("p.x"));
  // An empty value with no recorded failure is a failure too.
  JsonReader clean;
  EXPECT_FALSE(clean.result<int>(std::nullopt).ok());
}
