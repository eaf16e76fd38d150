#include "annotation/AnnotationBackgroundSettings.h"

#include "platform/JsonReader.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using ::PrintTo;

QJsonObject parse(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// A complete stored background object; `edit` changes it before decoding.
QJsonObject storedObject(const std::function<void(QJsonObject &)> &edit = {}) {
  QJsonObject object = AnnotationBackgroundSettings().toJson();
  if (edit) edit(object);
  return object;
}

// The live look of a stored object.
AnnotationBackgroundSettings convert(const QJsonObject &object) {
  const auto stored = AnnotationBackgroundSettings::fromJson(object);
  EXPECT_TRUE(stored.ok()) << (stored.ok() ? "" : stored.errorMessage().toStdString());
  return stored ? stored->live() : AnnotationBackgroundSettings();
}

// Reads one value of the look with a fresh decoding context.
template <typename T>
std::optional<T> read(const QJsonValue &value) {
  JsonReader reader;
  return T::fromJson(value, reader, {});
}

AnnotationBackgroundSettings richSettings() {
  AnnotationBackgroundSettings settings;
  settings.style =
      AnnotationBackgroundStyle::gradient({QStringLiteral("dusk"),
                                           QStringLiteral("Dusk"),
                                           {{QStringLiteral("a"), QStringLiteral("A"), 0.1, 0.2, 0.3, 1},
                                            {QStringLiteral("b"), QStringLiteral("B"), 0.9, 0.8, 0.7, 0.5}},
                                           QPointF(0, 0.25),
                                           QPointF(1, 0.75)});
  settings.padding = 0.12;
  settings.cornerRadius = 0.05;
  settings.shadow = 0.7;
  settings.shadowStyle = AnnotationShadowStyle::longShadow;
  settings.border = {true, Engine::Swatches::readyGreen(), 0.02, 0.8};
  settings.aspectRatio = AnnotationBackgroundAspectRatio::sixteenNine;
  settings.alignment = AnnotationBackgroundAlignment::bottomTrailing;
  settings.customWallpaper =
      AnnotationCustomWallpaper{QUrl::fromLocalFile(QStringLiteral("/home/me/Pictures/sea.jpg"))};
  settings.camera = {0.1, -0.1, 5, -5, 10, -10, 3, 30, 1.2, 2};
  settings.progressiveBlur = {true,
                              AnnotationProgressiveBlurEdgeMode::clipped,
                              AnnotationProgressiveBlurMode::directional,
                              25,
                              0.4,
                              0.3,
                              QPointF(0.2, 0.8),
                              90};
  settings.watermark = {true, QStringLiteral("DRAFT"), 6, 40, -30, 0.3, {0.1, 0.2, 0.3, 0.9}};
  return settings;
}

}  // namespace

TEST(StoredBackground, ALookSurvivesItsStoredFormWithEveryField) {
  const AnnotationBackgroundSettings settings = richSettings();
  EXPECT_EQ(settings.live(), settings);
  const auto decoded = AnnotationBackgroundSettings::fromJson(settings.toJson());
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(*decoded, settings);
  EXPECT_EQ(decoded->live(), settings);
  // The stored form is a pure function of the look: equal looks, equal objects.
  EXPECT_EQ(richSettings().toJson(), settings.toJson());
}

TEST(StoredBackground, DefaultLookWritesEveryKeyButTheWallpaperPath) {
  const QJsonObject object = AnnotationBackgroundSettings().toJson();
  for (const char *name : {"style", "padding", "cornerRadius", "shadow", "shadowStyle", "aspectRatio", "alignment",
                           "camera", "progressiveBlur", "border", "watermark"})
    EXPECT_TRUE(object.contains(QLatin1String(name))) << name;
  EXPECT_FALSE(object.contains(QStringLiteral("customWallpaperPath")));
  // The "none" fill is an empty object under its case key.
  EXPECT_EQ(object.value(QStringLiteral("style")).toObject(), parse(R"({"none": {}})"));
  EXPECT_EQ(object.value(QStringLiteral("aspectRatio")).toString(), QStringLiteral("auto"));
}

TEST(StoredBackground, UnknownStringsSurviveStorageAndMapToDefaultsLive) {
  const QJsonObject object = storedObject([](QJsonObject &o) {
    o.insert(QStringLiteral("shadowStyle"), QStringLiteral("dramatic"));
    o.insert(QStringLiteral("aspectRatio"), QStringLiteral("cinema"));
    o.insert(QStringLiteral("alignment"), QStringLiteral("middle"));
  });
  const auto stored = AnnotationBackgroundSettings::fromJson(object);
  ASSERT_TRUE(stored.ok());
  const QJsonObject written = stored->toJson();
  EXPECT_EQ(written.value(QStringLiteral("shadowStyle")).toString(), QStringLiteral("dramatic"));
  EXPECT_EQ(written.value(QStringLiteral("aspectRatio")).toString(), QStringLiteral("cinema"));
  EXPECT_EQ(written.value(QStringLiteral("alignment")).toString(), QStringLiteral("middle"));
  const AnnotationBackgroundSettings settings = stored->live();
  EXPECT_EQ(settings.shadowStyle, AnnotationShadowStyle::soft);
  EXPECT_EQ(settings.aspectRatio, AnnotationBackgroundAspectRatio::automatic);
  EXPECT_EQ(settings.alignment, AnnotationBackgroundAlignment::center);
  // The live look keeps nothing it cannot show: it writes what it holds.
  EXPECT_EQ(settings, AnnotationBackgroundSettings());
  EXPECT_EQ(settings.toJson().value(QStringLiteral("shadowStyle")).toString(), QStringLiteral("soft"));

  const QJsonObject withoutShadowStyle = storedObject([](QJsonObject &o) { o.remove(QStringLiteral("shadowStyle")); });
  EXPECT_EQ(convert(withoutShadowStyle).shadowStyle, AnnotationShadowStyle::soft);
  EXPECT_EQ(convert(storedObject([](QJsonObject &o) {
              o.insert(QStringLiteral("shadowStyle"), QStringLiteral("long"));
            })).shadowStyle,
            AnnotationShadowStyle::longShadow);
}

struct StyleCase {
  const char *name;
  const char *style;
  bool decodes;
};
class StoredStyleObject : public testing::TestWithParam<StyleCase> {};
TEST_P(StoredStyleObject, NeedsExactlyOneCaseKey) {
  JsonReader reader;
  const auto style = AnnotationBackgroundStyle::fromJson(parse(GetParam().style), reader, QStringLiteral("style"));
  EXPECT_EQ(style.has_value(), GetParam().decodes);
  if (!GetParam().decodes && QByteArray(GetParam().name).startsWith("keys_")) {
    EXPECT_EQ(reader.failure().kind<JsonDecodeError>(), JsonDecodeError::typeMismatch);
    EXPECT_EQ(reader.failure().message, QStringLiteral("style: Invalid number of keys found, expected one."));
    EXPECT_EQ(reader.failedPath(), QStringLiteral("style"));
  }
}
const StyleCase kStyleCases[] = {
    {"keys_solid_and_gradient",
     R"({"solid": {"_0": {"id": "a", "title": "A", "red": 1, "green": 0, "blue": 0, "alpha": 1}},
         "gradient": {"_0": {"id": "g", "title": "G", "colors": [], "startX": 0, "startY": 0, "endX": 1, "endY": 1}}})",
     false},
    {"keys_none_at_all", R"({})", false},
    {"keys_only_unknown", R"({"plaid": {}})", false},
    {"solid_with_a_foreign_key",
     R"({"solid": {"_0": {"id": "a", "title": "A", "red": 1, "green": 0, "blue": 0, "alpha": 1}}, "extra": 1})", true},
    {"none_with_content", R"({"none": {"ignored": true}})", true},
    {"none_not_an_object", R"({"none": true})", false},
    {"solid_without_payload", R"({"solid": {}})", false},
    {"wallpaper_without_path", R"({"customWallpaper": {}})", false},
    {"gradient_with_no_colours",
     R"({"gradient": {"_0": {"id": "g", "title": "G", "colors": [], "startX": 0, "startY": 0, "endX": 1, "endY": 1}}})",
     true},
};
INSTANTIATE_TEST_SUITE_P(Styles, StoredStyleObject, testing::ValuesIn(kStyleCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StoredBackground, AMalformedStyleFailsTheWholeBackground) {
  const QJsonObject object = storedObject([](QJsonObject &o) { o.insert(QStringLiteral("style"), QJsonObject()); });
  const auto background = AnnotationBackgroundSettings::fromJson(object);
  ASSERT_FALSE(background.ok());
  EXPECT_EQ(background.errorMessage(), QStringLiteral("style: Invalid number of keys found, expected one."));
}

TEST(StoredBackground, WallpapersConvertWithoutLookingAtTheDisk) {
  const QJsonObject object = storedObject([](QJsonObject &o) {
    o.insert(QStringLiteral("style"), parse(R"({"customWallpaper": {"path": "/nowhere/wall.png"}})"));
    o.insert(QStringLiteral("customWallpaperPath"), QStringLiteral("/nowhere/other.png"));
  });
  const AnnotationBackgroundSettings settings = convert(object);
  EXPECT_EQ(settings.style,
            AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(QStringLiteral("/nowhere/wall.png"))}));
  ASSERT_TRUE(settings.customWallpaper.has_value());
  EXPECT_EQ(settings.customWallpaper->url, QUrl::fromLocalFile(QStringLiteral("/nowhere/other.png")));
}

TEST(StoredBackground, MissingEffectsGiveTheDefaultEffects) {
  const QJsonObject object = storedObject([](QJsonObject &o) {
    for (const char *name : {"camera", "progressiveBlur", "border", "watermark"}) o.remove(QLatin1String(name));
  });
  const AnnotationBackgroundSettings defaults;
  const AnnotationBackgroundSettings settings = convert(object);
  EXPECT_EQ(settings.camera, defaults.camera);
  EXPECT_EQ(settings.camera.projectionVersion, 2);
  EXPECT_EQ(settings.progressiveBlur, defaults.progressiveBlur);
  EXPECT_EQ(settings.border, defaults.border);
  EXPECT_EQ(settings.watermark, defaults.watermark);

  // Null reads as absent.
  const QJsonObject nulls = storedObject([](QJsonObject &o) {
    o.insert(QStringLiteral("camera"), QJsonValue::Null);
    o.insert(QStringLiteral("shadowStyle"), QJsonValue::Null);
  });
  EXPECT_EQ(convert(nulls).camera, defaults.camera);
}

TEST(StoredBackground, RequiredKeysAndTypesAreEnforced) {
  for (const char *name : {"style", "padding", "cornerRadius", "shadow", "aspectRatio", "alignment"}) {
    SCOPED_TRACE(name);
    const auto background =
        AnnotationBackgroundSettings::fromJson(storedObject([&](QJsonObject &o) { o.remove(QLatin1String(name)); }));
    ASSERT_FALSE(background.ok());
    EXPECT_EQ(background.error().kind<JsonDecodeError>(), JsonDecodeError::keyNotFound);
    EXPECT_TRUE(background.errorMessage().startsWith(QLatin1String(name) + QStringLiteral(": ")));
  }
  EXPECT_FALSE(AnnotationBackgroundSettings::fromJson(
      storedObject([](QJsonObject &o) { o.insert(QStringLiteral("padding"), QStringLiteral("wide")); })));
  // An integer is a number.
  EXPECT_EQ(convert(storedObject([](QJsonObject &o) { o.insert(QStringLiteral("shadow"), 1); })).shadow, 1.0);
}

TEST(StoredBackground, EqualityIsNumeric) {
  AnnotationBackgroundSettings a;
  AnnotationBackgroundSettings b = a;
  b.padding = 0.08 + 0.0;
  EXPECT_EQ(a, b);
  a.padding = std::nan("");
  EXPECT_NE(a, a);
}

TEST(StoredBackground, ClampingToImportRanges) {
  AnnotationBackgroundSettings stored;
  stored.padding = 0;
  stored.cornerRadius = -1;
  stored.shadow = 5;
  stored.camera.zoom = 10;
  stored.camera.fieldOfViewDegrees = 5;
  stored.progressiveBlur.directionDegrees = 270;
  stored.progressiveBlur.strength = -3;
  stored.border.color.red = 2;
  stored.border.thickness = 1;
  stored.watermark.text = QString(600, QLatin1Char('w'));
  stored.watermark.opacity = 0.9;
  stored.watermark.density = 1;
  AnnotationBackgroundGradient gradient{QString(150, QLatin1Char('g')), QStringLiteral("G"), {}, QPointF(-1, 0.5),
                                        QPointF(2, 0.5)};
  for (int i = 0; i < 12; ++i) gradient.colors.append({QString::number(i), QStringLiteral("C"), 2, -1, 0.5, 1});
  stored.style.fill = gradient;
  stored.unread.insert(QStringLiteral("alignment"), QStringLiteral("middle"));

  const AnnotationBackgroundSettings clamped = stored.clampedToImportRanges();
  EXPECT_EQ(clamped.padding, 0.04);
  EXPECT_EQ(clamped.cornerRadius, 0);
  EXPECT_EQ(clamped.shadow, 1);
  EXPECT_EQ(clamped.camera.zoom, 2.5);
  EXPECT_EQ(clamped.camera.fieldOfViewDegrees, 18);
  EXPECT_EQ(clamped.progressiveBlur.directionDegrees, 180);
  EXPECT_EQ(clamped.progressiveBlur.strength, 0);
  EXPECT_EQ(clamped.border.color.red, 1);  // border colours are limited like fill colours
  EXPECT_EQ(clamped.border.thickness, 0.08);
  EXPECT_EQ(clamped.watermark.text.size(), 500);
  EXPECT_EQ(clamped.watermark.opacity, 0.75);
  EXPECT_EQ(clamped.watermark.density, 2);
  const auto &g = std::get<AnnotationBackgroundGradient>(clamped.style.fill);
  EXPECT_EQ(g.id.size(), 100);
  ASSERT_EQ(g.colors.size(), 8);
  EXPECT_EQ(g.colors.first().red, 1);
  EXPECT_EQ(g.colors.first().green, 0);
  EXPECT_EQ(g.startPoint.x(), 0);
  EXPECT_EQ(g.endPoint.x(), 1);
  // Clamping limits numbers only: what was read but cannot be held stays.
  EXPECT_EQ(clamped.unread, stored.unread);
  // A look inside every range is unchanged.
  const AnnotationBackgroundSettings rich = richSettings();
  EXPECT_EQ(rich.clampedToImportRanges(), rich);
}

// Every way a stored look becomes live (a saved style applied, a document
// opened, a new capture's style) goes through live(): what it gives stays
// in the inspector's ranges, however the look was stored.
TEST(StoredBackground, TheLiveLookStaysInTheInspectorsRanges) {
  const QJsonObject object = storedObject([](QJsonObject &o) {
    o.insert(QStringLiteral("padding"), 20);
    o.insert(QStringLiteral("cornerRadius"), 3);
    o.insert(QStringLiteral("style"),
             parse(R"({"solid": {"_0": {"id": "x", "title": "X", "red": 40, "green": -2, "blue": 0.5, "alpha": 9}}})"));
    QJsonObject watermark = o.value(QStringLiteral("watermark")).toObject();
    watermark.insert(QStringLiteral("fontSize"), 1e7);
    watermark.insert(QStringLiteral("density"), 1e9);
    o.insert(QStringLiteral("watermark"), watermark);
    QJsonObject border = o.value(QStringLiteral("border")).toObject();
    border.insert(QStringLiteral("thickness"), 4);
    o.insert(QStringLiteral("border"), border);
    QJsonObject camera = o.value(QStringLiteral("camera")).toObject();
    camera.insert(QStringLiteral("zoom"), 400);
    o.insert(QStringLiteral("camera"), camera);
  });
  const AnnotationBackgroundSettings live = convert(object);
  EXPECT_EQ(live.padding, 0.45);
  EXPECT_EQ(live.cornerRadius, 0.12);
  EXPECT_EQ(live.watermark.fontSize, 160);
  EXPECT_EQ(live.watermark.density, 10);
  EXPECT_EQ(live.border.thickness, 0.08);
  EXPECT_EQ(live.camera.zoom, 2.5);
  const auto *color = std::get_if<AnnotationBackgroundColor>(&live.style.fill);
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->red, 1);
  EXPECT_EQ(color->green, 0);
  EXPECT_EQ(color->alpha, 1);
  // What is stored is kept as it was: only the live value is held in.
  EXPECT_EQ(AnnotationBackgroundSettings::fromJson(object)->padding, 20);
  // A look inside every range comes back unchanged.
  EXPECT_EQ(richSettings().live(), richSettings());
}

// MARK: effect records

TEST(StoredProgressiveBlur, EdgeModeFollowsTheSwitchWhenAbsentOrUnknown) {
  const QJsonObject base = AnnotationProgressiveBlurSettings().toJson();
  for (const QJsonValue &edge : {QJsonValue(QJsonValue::Undefined), QJsonValue(QStringLiteral("sideways"))}) {
    for (const bool enabled : {true, false}) {
      QJsonObject object = base;
      object.remove(QStringLiteral("edgeMode"));
      if (!edge.isUndefined()) object.insert(QStringLiteral("edgeMode"), edge);
      object.insert(QStringLiteral("isEnabled"), enabled);
      const auto stored = read<AnnotationProgressiveBlurSettings>(object);
      ASSERT_TRUE(stored.has_value());
      EXPECT_EQ(stored->edgeMode,
                enabled ? AnnotationProgressiveBlurEdgeMode::clipped : AnnotationProgressiveBlurEdgeMode::bleed);
      // An unknown name is written back as it was read.
      EXPECT_EQ(stored->toJson().value(QStringLiteral("edgeMode")),
                edge.isUndefined() ? QJsonValue(enabled ? QStringLiteral("clipped") : QStringLiteral("bleed")) : edge);
    }
  }
}

TEST(StoredProgressiveBlur, DefaultsAndDroppedKeys) {
  QJsonObject object = AnnotationProgressiveBlurSettings().toJson();
  EXPECT_TRUE(object.contains(QStringLiteral("edgeMode")));
  EXPECT_TRUE(object.contains(QStringLiteral("focusSize")));
  EXPECT_EQ(object.value(QStringLiteral("isBokehEnabled")), QJsonValue(false));
  object.remove(QStringLiteral("focusSize"));
  object.insert(QStringLiteral("mode"), QStringLiteral("spiral"));
  object.insert(QStringLiteral("isBokehEnabled"), true);
  const auto stored = read<AnnotationProgressiveBlurSettings>(object);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->focusSize, 0.45);
  EXPECT_EQ(stored->mode, AnnotationProgressiveBlurMode::radial);
  // Kept while the look stays stored, dropped once it is live.
  AnnotationBackgroundSettings look;
  look.progressiveBlur = *stored;
  const QJsonObject kept = look.toJson().value(QStringLiteral("progressiveBlur")).toObject();
  EXPECT_EQ(kept.value(QStringLiteral("mode")), QJsonValue(QStringLiteral("spiral")));
  EXPECT_EQ(kept.value(QStringLiteral("isBokehEnabled")), QJsonValue(true));
  const QJsonObject live = look.live().toJson().value(QStringLiteral("progressiveBlur")).toObject();
  EXPECT_EQ(live.value(QStringLiteral("mode")), QJsonValue(QStringLiteral("radial")));
  EXPECT_EQ(live.value(QStringLiteral("isBokehEnabled")), QJsonValue(false));
}

TEST(StoredCamera, MissingProjectionVersionMeansTheEarlierProjection) {
  QJsonObject object = AnnotationCameraSettings().toJson();
  EXPECT_EQ(object.value(QStringLiteral("projectionVersion")).toInt(), 2);
  object.remove(QStringLiteral("projectionVersion"));
  const auto stored = read<AnnotationCameraSettings>(object);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->projectionVersion, 1);
  object.insert(QStringLiteral("projectionVersion"), 2.5);
  JsonReader reader;
  EXPECT_FALSE(AnnotationCameraSettings::fromJson(object, reader, QStringLiteral("camera")).has_value());
  EXPECT_EQ(reader.failedPath(), QStringLiteral("camera.projectionVersion"));
}

TEST(StoredBorder, AMissingColourFailsTheWholeBackground) {
  const QJsonObject object = storedObject([](QJsonObject &o) {
    QJsonObject border = o.value(QStringLiteral("border")).toObject();
    border.remove(QStringLiteral("color"));
    o.insert(QStringLiteral("border"), border);
  });
  EXPECT_FALSE(AnnotationBackgroundSettings::fromJson(object).ok());
  // The colour's "alpha" is required too, unlike a swatch inside shapes.
  const QJsonObject noAlpha = storedObject([](QJsonObject &o) {
    QJsonObject border = o.value(QStringLiteral("border")).toObject();
    QJsonObject color = border.value(QStringLiteral("color")).toObject();
    color.remove(QStringLiteral("alpha"));
    border.insert(QStringLiteral("color"), color);
    o.insert(QStringLiteral("border"), border);
  });
  const auto withoutAlpha = AnnotationBackgroundSettings::fromJson(noAlpha);
  ASSERT_FALSE(withoutAlpha.ok());
  EXPECT_EQ(withoutAlpha.errorMessage(), QStringLiteral("border.color.alpha: No value associated with key alpha"));
}

TEST(StoredWatermark, EmptyTextRoundTrips) {
  const AnnotationWatermarkSettings watermark;
  const auto decoded = read<AnnotationWatermarkSettings>(watermark.toJson());
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, watermark);
  EXPECT_EQ(watermark.toJson().value(QStringLiteral("color")).toObject().keys(),
            (QStringList{QStringLiteral("alpha"), QStringLiteral("blue"), QStringLiteral("green"), QStringLiteral("red")}));
}

// MARK: renderable content of the live look

struct RenderableCase {
  const char *name;
  std::function<void(AnnotationBackgroundSettings &)> edit;
  bool renderable;
};
class RenderableContent : public testing::TestWithParam<RenderableCase> {};
TEST_P(RenderableContent, MatchesWhatWouldBeDrawn) {
  AnnotationBackgroundSettings settings;
  if (GetParam().edit) GetParam().edit(settings);
  EXPECT_EQ(settings.hasRenderableContent(), GetParam().renderable);
}
const RenderableCase kRenderableCases[] = {
    {"defaults", {}, false},
    {"solid_fill", [](auto &s) { s.style = AnnotationBackgroundStyle::solid({}); }, true},
    {"alignment_alone", [](auto &s) { s.alignment = AnnotationBackgroundAlignment::topLeading; }, false},
    {"zoom_within_tolerance", [](auto &s) { s.camera.zoom = 1.00005; }, false},
    {"zoom_beyond_tolerance", [](auto &s) { s.camera.zoom = 1.001; }, true},
    {"field_of_view_alone", [](auto &s) { s.camera.fieldOfViewDegrees = 60; }, false},
    {"clipped_blur",
     [](auto &s) {
       s.progressiveBlur = {true, AnnotationProgressiveBlurEdgeMode::clipped};
     },
     true},
    {"blur_of_strength_0_01",
     [](auto &s) {
       s.progressiveBlur.isEnabled = true;
       s.progressiveBlur.strength = 0.01;
     },
     false},
    {"border", [](auto &s) { s.border.isEnabled = true; }, true},
    {"transparent_border",
     [](auto &s) {
       s.border.isEnabled = true;
       s.border.opacity = 0;
     },
     false},
    {"watermark_with_blank_text",
     [](auto &s) {
       s.watermark.isEnabled = true;
       s.watermark.text = QStringLiteral(" \n ");
     },
     false},
    {"invisible_watermark",
     [](auto &s) {
       s.watermark.isEnabled = true;
       s.watermark.text = QStringLiteral("X");
       s.watermark.opacity = 0;
     },
     false},
    {"watermark",
     [](auto &s) {
       s.watermark.isEnabled = true;
       s.watermark.text = QStringLiteral("X");
     },
     true},
};
INSTANTIATE_TEST_SUITE_P(Looks, RenderableContent, testing::ValuesIn(kRenderableCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AnnotationBackgroundSettings, FinitenessCoversNestedNumbers) {
  EXPECT_TRUE(richSettings().isFinite());
  AnnotationBackgroundSettings settings = richSettings();
  std::get<AnnotationBackgroundGradient>(settings.style.fill).colors[1].alpha = INFINITY;
  EXPECT_FALSE(settings.isFinite());
  settings = richSettings();
  settings.watermark.color.red = std::nan("");
  EXPECT_FALSE(settings.isFinite());
}
