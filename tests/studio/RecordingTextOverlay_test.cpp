#include "studio/motion/RecordingTextOverlay.h"

#include "platform/JsonReader.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

std::optional<RecordingTextOverlay> overlayFrom(const QJsonObject &json) {
  JsonReader reader;
  return RecordingTextOverlay::fromJson(json, reader);
}

TEST(RecordingTextOverlay, OnlyTheTimesAreRequired) {
  const auto overlay = overlayFrom({{"start", 1}, {"end", 3}});
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(overlay->id.isNull());
  EXPECT_EQ(overlay->text, "");
  EXPECT_EQ(overlay->center, QPointF(0.5, 0.5));
  EXPECT_EQ(overlay->fontSize, 0.08);
  EXPECT_EQ(overlay->font, RecordingTextFont::sans);
  EXPECT_EQ(overlay->color, (RecordingOverlayColor{1, 1, 1, 1}));
  EXPECT_TRUE(overlay->isBold);
  EXPECT_FALSE(overlay->hasBackground);
  EXPECT_EQ(overlay->backgroundColor, (RecordingOverlayColor{0, 0, 0, 1}));
  EXPECT_EQ(overlay->animationIn, RecordingTextAnimation{});
  EXPECT_EQ(overlay->animationOut, RecordingTextAnimation{});
  EXPECT_EQ(RecordingTextOverlay::created(0, 1).text, "Your text");

  struct BadOverlayRow {
    const char *name;
    QJsonObject json;
  };
  const BadOverlayRow bad[] = {
      {"no start", {{"end", 3}}},
      {"no end", {{"start", 1}}},
      {"unknown font", {{"start", 1}, {"end", 3}, {"font", "gothic"}}},
      {"colour without alpha", {{"start", 1}, {"end", 3}, {"color", QJsonObject{{"red", 1}, {"green", 1}, {"blue", 1}}}}},
      {"unknown effect", {{"start", 1}, {"end", 3}, {"animationIn", QJsonObject{{"effect", "spin"}}}}},
      {"centre not a point", {{"start", 1}, {"end", 3}, {"center", "middle"}}},
      {"bold as text", {{"start", 1}, {"end", 3}, {"isBold", "yes"}}},
  };
  for (const auto &row : bad) EXPECT_FALSE(overlayFrom(row.json)) << row.name;
}

TEST(RecordingTextOverlay, StoredFormKeepsEveryField) {
  RecordingTextOverlay overlay = RecordingTextOverlay::created(2, -1);
  overlay.text = "Two\nlines";
  overlay.center = {1.4, -0.2};
  overlay.fontSize = -0.1;
  overlay.font = RecordingTextFont::marker;
  overlay.color = {0.1, 0.2, 0.3, 0.4};
  overlay.isBold = false;
  overlay.hasBackground = true;
  overlay.animationIn = {RecordingTextAnimation::Effect::maskUp, 0.3, RecordingTextAnimation::Unit::letters,
                         RecordingTextAnimation::Order::random, 0.02, RecordingTextAnimation::Ease::inOut};
  const QJsonObject json = overlay.toJson();
  EXPECT_EQ(json.size(), 13);
  EXPECT_EQ(json["font"].toString(), "marker");
  EXPECT_EQ(json["animationIn"].toObject()["unit"].toString(), "letters");
  EXPECT_EQ(overlayFrom(json), overlay) << "nothing clamped, same id";

  JsonReader reader;
  EXPECT_EQ(RecordingTextAnimation::fromJson(QJsonObject{}, reader), RecordingTextAnimation{});
  const auto fade = RecordingTextAnimation::fromJson(QJsonObject{{"effect", "fade"}}, reader);
  ASSERT_TRUE(fade);
  EXPECT_EQ(fade->effect, RecordingTextAnimation::Effect::fade);
  EXPECT_EQ(fade->duration, 0.5);
  EXPECT_EQ(fade->ease, RecordingTextAnimation::Ease::spring);
}

TEST(RecordingTextAnimation, SpanOfStaggeredUnits) {
  using Effect = RecordingTextAnimation::Effect;
  struct SpanRow {
    Effect effect;
    double duration, delay;
    int units;
    double span;
  };
  for (const auto &row : {SpanRow{Effect::none, 0.5, 0.05, 10, 0.45}, SpanRow{Effect::fade, 0.5, 3, 1, 0.5},
                          SpanRow{Effect::grow, 0.4, 0.1, 3, 0.6}, SpanRow{Effect::fade, 0.4, 0.1, 0, 0.4},
                          SpanRow{Effect::none, 0.4, 0.1, 0, 0}}) {
    RecordingTextAnimation animation;
    animation.effect = row.effect;
    animation.duration = row.duration;
    animation.delay = row.delay;
    EXPECT_NEAR(animation.span(row.units), row.span, 1e-12) << row.units;
  }
  EXPECT_EQ(RecordingTextAnimation::title(Effect::none), "Appear");
  EXPECT_EQ(RecordingTextAnimation::title(Effect::slideRight), "Slide Right");
  EXPECT_EQ(recordingTextFontTitle(RecordingTextFont::condensed), "Condensed");
}

}  // namespace
