#include "annotation/AnnotationInspectorSectionState.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using Section = AnnotationInspectorAdvancedSection;
namespace State = AnnotationInspectorSectionState;

class InspectorSectionStateTest : public testing::Test {
protected:
  InspectorSectionStateTest()
      : defaults(testsupport::sandboxHome() + QStringLiteral("/sections-") + QUuid::createUuid().toString(QUuid::Id128) +
                 QStringLiteral(".json")) {}
  UserDefaults defaults;
};

TEST_F(InspectorSectionStateTest, ReadsOnlyArraysOfKnownNames) {
  const struct {
    const char *name;
    std::optional<QJsonValue> stored;
    QSet<Section> expected;
  } rows[] = {
      {"absent", std::nullopt, {}},
      {"camera", QJsonArray{QStringLiteral("camera")}, {Section::camera}},
      {"unknown names dropped", QJsonArray{QStringLiteral("camera"), QStringLiteral("shadow")}, {Section::camera}},
      {"a string", QJsonValue(QStringLiteral("camera")), {}},
      {"not all strings", QJsonArray{QStringLiteral("camera"), 3}, {}},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    if (row.stored)
      defaults.set(QLatin1String(State::kKey), *row.stored);
    else
      defaults.remove(QLatin1String(State::kKey));
    EXPECT_EQ(State::loadExpandedSections(defaults), row.expected);
  }
}

TEST_F(InspectorSectionStateTest, SavingAnEmptySetKeepsTheKeyWithAnEmptyArray) {
  State::saveExpandedSections(defaults, {Section::camera});
  EXPECT_EQ(defaults.object(QLatin1String(State::kKey)), QJsonValue(QJsonArray{QStringLiteral("camera")}));
  State::saveExpandedSections(defaults, {});
  EXPECT_EQ(defaults.object(QLatin1String(State::kKey)), QJsonValue(QJsonArray{}));
  EXPECT_TRUE(State::loadExpandedSections(defaults).isEmpty());
}

}  // namespace
