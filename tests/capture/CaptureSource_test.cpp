#include "capture/CaptureSource.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(CaptureSource, OptionalMembersAreLeftOutWhenAbsent) {
  CaptureSource source;
  source.appName = QStringLiteral("Files");
  EXPECT_EQ(source.toJson(), (QJsonObject{{QStringLiteral("appName"), QStringLiteral("Files")}}));
  source.bundleIdentifier = QStringLiteral("org.gnome.Nautilus");
  source.windowTitle = QStringLiteral("Home");
  const QJsonObject full = source.toJson();
  EXPECT_EQ(full.size(), 3);
  EXPECT_EQ(CaptureSource::fromJson(full), source);
}

TEST(CaptureSource, DecodingNeedsAnAppNameAndIgnoresTheRest) {
  const auto only = CaptureSource::fromJson(QJsonDocument::fromJson(R"({"appName":"Term","extra":1})").object());
  ASSERT_TRUE(only.has_value());
  EXPECT_EQ(only->appName, QStringLiteral("Term"));
  EXPECT_FALSE(only->bundleIdentifier.has_value());
  EXPECT_FALSE(only->windowTitle.has_value());
  const auto nulls =
      CaptureSource::fromJson(QJsonDocument::fromJson(R"({"appName":"T","windowTitle":null,"bundleIdentifier":null})").object());
  ASSERT_TRUE(nulls.has_value());
  EXPECT_FALSE(nulls->windowTitle.has_value());
  EXPECT_FALSE(CaptureSource::fromJson(QJsonDocument::fromJson(R"({"windowTitle":"x"})").object()).has_value());
  EXPECT_FALSE(CaptureSource::fromJson(QJsonValue(QStringLiteral("Term"))).has_value());
}

TEST(CaptureSource, HashAndEqualityTellPresenceFromEmptiness) {
  CaptureSource absent;
  absent.appName = QStringLiteral("A");
  CaptureSource empty = absent;
  empty.windowTitle = QString();
  EXPECT_NE(absent, empty);
  EXPECT_NE(qHash(absent), qHash(empty));
  EXPECT_EQ(qHash(absent), qHash(CaptureSource(absent)));
}
