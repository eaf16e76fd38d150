#include "platform/SrgbColor.h"

#include "platform/JsonReader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(SrgbColor, RoundTripsUnclampedAndNeedsAllFourComponents) {
  const SrgbColor wide{1.25, -0.5, 0.5, 0.25};
  JsonReader reader;
  EXPECT_EQ(SrgbColor::fromJson(wide.toJson(), reader), wide) << "nothing clamped";
  EXPECT_EQ(QJsonDocument(SrgbColor{0, 0.5, 1, 1}.toJson()).toJson(QJsonDocument::Compact),
            QByteArray(R"({"alpha":1,"blue":1,"green":0.5,"red":0})"));

  QJsonObject noAlpha = wide.toJson();
  noAlpha.remove(QStringLiteral("alpha"));
  JsonReader strict;
  EXPECT_FALSE(SrgbColor::fromJson(noAlpha, strict, QStringLiteral("color")));
  EXPECT_FALSE(SrgbColor::fromJson(QJsonValue(3), strict, QStringLiteral("color")));
}
