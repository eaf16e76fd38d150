#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationBackgroundPresetTransferFile.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace {

using TransferError = AnnotationBackgroundPresetTransferError;

QJsonObject transferSettingsObject() {
  AnnotationBackgroundSettings settings;
  settings.style = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::terracotta());
  return PortableBackgroundSettings::from(settings).toJson();
}

QJsonObject transferFileObject(qsizetype count, const QJsonObject &settings = transferSettingsObject()) {
  QJsonArray presets;
  for (qsizetype i = 0; i < count; ++i)
    presets.append(QJsonObject{{"name", QStringLiteral("Style %1").arg(i)}, {"settings", settings}});
  return {{"format", "glimmora-screenshot-presets"}, {"version", 1}, {"presets", presets}};
}

QByteArray transferBytes(const QJsonObject &object) { return QJsonDocument(object).toJson(); }

QString transferPath(const QString &name) {
  return testsupport::sandboxHome() + "/transfer-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "-" + name;
}

// The error a file's bytes end in, through reading and validation; nothing when it is accepted.
std::optional<Failure> transferOutcome(const QByteArray &bytes) {
  const QString path = transferPath("file.glimmora-preset");
  testsupport::writeFile(path, bytes);
  const auto file = AnnotationBackgroundPresetTransferFile::load(path);
  if (!file) return file.error();
  const auto presets = file->validatedPresets();
  if (!presets) return presets.error();
  return std::nullopt;
}

// The live look of a file's one entry after its settings were edited.
AnnotationBackgroundSettings importedLook(const std::function<void(QJsonObject &)> &edit) {
  QJsonObject settings = transferSettingsObject();
  edit(settings);
  const auto file = AnnotationBackgroundPresetTransferFile::decode(transferBytes(transferFileObject(1, settings)));
  EXPECT_TRUE(file) << file.errorMessage().toStdString();
  if (!file) return {};
  return file->presets[0].settings.annotationSettings();
}

void setMember(QJsonObject &object, const QString &child, const QString &key, const QJsonValue &value) {
  QJsonObject inner = object.value(child).toObject();
  if (value.isUndefined())
    inner.remove(key);
  else
    inner.insert(key, value);
  object.insert(child, inner);
}

TEST(PresetTransferFile, FilesAreRefusedWithTheirOwnMessages) {
  QJsonObject badOmission = transferFileObject(1);
  QJsonArray entries = badOmission.value("presets").toArray();
  QJsonObject entry = entries[0].toObject();
  entry.insert("omitted", QJsonArray{"wallpaper", "fonts"});
  entries[0] = entry;
  badOmission.insert("presets", entries);
  QJsonObject version2 = transferFileObject(1);
  version2.insert("version", 2);
  QJsonObject wrongFormat = version2;
  wrongFormat.insert("format", "Glimmora-Screenshot-Presets");
  QJsonObject badType = transferFileObject(1, [] {
    QJsonObject settings = transferSettingsObject();
    settings.insert("style", QJsonObject{{"type", "wallpaper"}});
    return settings;
  }());

  const struct {
    const char *name;
    QByteArray bytes;
    std::optional<QString> message;
  } cases[] = {
      {"empty file", "", "This is not a valid Glimmora preset file."},
      {"not an object", "[1, 2]", "This is not a valid Glimmora preset file."},
      {"no presets", transferBytes(transferFileObject(0)), "This preset file does not contain any presets."},
      {"version 2", transferBytes(version2), "This preset uses unsupported format version 2."},
      {"wrong format and version", transferBytes(wrongFormat), "This JSON file is not a Glimmora screenshot preset."},
      {"100 presets", transferBytes(transferFileObject(100)), std::nullopt},
      {"101 presets", transferBytes(transferFileObject(101)), "This preset file contains too many presets."},
      {"unknown omission", transferBytes(badOmission), "This is not a valid Glimmora preset file."},
      {"unknown style type", transferBytes(badType), "This is not a valid Glimmora preset file."},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.name);
    const auto outcome = transferOutcome(row.bytes);
    EXPECT_EQ(outcome ? std::optional(outcome->message) : std::nullopt, row.message);
  }
}

TEST(PresetTransferFile, SizeLimitIsOneMillionBytes) {
  QByteArray valid = transferBytes(transferFileObject(1));
  QByteArray exact = valid + QByteArray(AnnotationBackgroundPresetTransferFile::kMaximumBytes - valid.size(), ' ');
  EXPECT_FALSE(transferOutcome(exact));
  const auto tooLarge = transferOutcome(exact + ' ');
  ASSERT_TRUE(tooLarge);
  EXPECT_EQ(tooLarge->message, QStringLiteral("This preset file is larger than 1 MB."));

  const auto missing = AnnotationBackgroundPresetTransferFile::load(transferPath("absent"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind<TransferError>(), TransferError::fileSystem);
  EXPECT_FALSE(missing.errorMessage().isEmpty());
}

TEST(PresetTransferFile, ImportClampsNumbersAndDefaultsUnknownNames) {
  const AnnotationBackgroundSettings low = importedLook([](QJsonObject &s) {
    s.insert("padding", 0);
    s.insert("cornerRadius", -1);
    s.insert("shadow", 5);
    s.remove("shadowStyle");
    s.insert("alignment", "middle");
    s.insert("aspectRatio", "2:1");
    setMember(s, "camera", "projectionVersion", QJsonValue::Undefined);
    setMember(s, "camera", "zoom", 10);
    setMember(s, "camera", "fieldOfViewDegrees", 5);
    setMember(s, "progressiveBlur", "edgeMode", QJsonValue::Undefined);
    setMember(s, "progressiveBlur", "focusSize", QJsonValue::Undefined);
    setMember(s, "progressiveBlur", "isEnabled", true);
    setMember(s, "progressiveBlur", "directionDegrees", 270);
    setMember(s, "watermark", "text", QString(600, 'w'));
    setMember(s, "watermark", "opacity", 0.9);
    setMember(s, "watermark", "density", 1);
    QJsonObject border = s.value("border").toObject();
    QJsonObject borderColor = border.value("color").toObject();
    borderColor.insert("red", 2);
    borderColor.insert("alpha", -1);
    border.insert("color", borderColor);
    s.insert("border", border);
    setMember(s, "style", "color", QJsonObject{{"id", QString(150, 'c')}, {"title", "t"}, {"red", 2}, {"green", -1},
                                              {"blue", 0.5}, {"alpha", 1}});
  });
  EXPECT_EQ(low.padding, 0.04);
  EXPECT_EQ(low.cornerRadius, 0);
  EXPECT_EQ(low.shadow, 1);
  EXPECT_EQ(low.shadowStyle, AnnotationShadowStyle::soft);
  EXPECT_EQ(low.alignment, AnnotationBackgroundAlignment::center);
  EXPECT_EQ(low.aspectRatio, AnnotationBackgroundAspectRatio::automatic);
  EXPECT_EQ(low.camera.projectionVersion, 1);
  EXPECT_EQ(low.camera.zoom, 2.5);
  EXPECT_EQ(low.camera.fieldOfViewDegrees, 18);
  EXPECT_EQ(low.progressiveBlur.edgeMode, AnnotationProgressiveBlurEdgeMode::clipped);
  EXPECT_EQ(low.progressiveBlur.focusSize, 0.45);
  EXPECT_EQ(low.progressiveBlur.directionDegrees, 180);
  EXPECT_EQ(low.watermark.text, QString(500, 'w'));
  EXPECT_EQ(low.watermark.opacity, 0.75);
  EXPECT_EQ(low.watermark.density, 2);
  // Border colours are limited like fill colours.
  EXPECT_EQ(low.border.color.red, 1);
  EXPECT_EQ(low.border.color.alpha, 0);
  const auto &fill = std::get<AnnotationBackgroundColor>(low.style.fill);
  EXPECT_EQ(fill.id.size(), 100);
  EXPECT_EQ(fill.red, 1);
  EXPECT_EQ(fill.green, 0);
  EXPECT_FALSE(low.customWallpaper);

  const AnnotationBackgroundSettings disabledBlur = importedLook([](QJsonObject &s) {
    setMember(s, "progressiveBlur", "edgeMode", QJsonValue::Undefined);
    setMember(s, "progressiveBlur", "isEnabled", false);
  });
  EXPECT_EQ(disabledBlur.progressiveBlur.edgeMode, AnnotationProgressiveBlurEdgeMode::bleed);
}

// Limits count what a reader sees as one character: a flag, a skin-toned
// emoji or a letter with its accent is one, and a cut never splits it.
TEST(PresetTransferFile, TextLimitsCountUserPerceivedCharacters) {
  const struct {
    const char *name;
    QString character;
  } characters[] = {
      {"flag", QStringLiteral("\U0001F1EB\U0001F1F7")},
      {"toned_thumb", QStringLiteral("\U0001F44D\U0001F3FD")},
      {"combining_accent", QStringLiteral("e\u0301")},
      {"plain_letter", QStringLiteral("w")},
  };
  for (const auto &row : characters) {
    SCOPED_TRACE(row.name);
    const AnnotationBackgroundSettings look = importedLook([&](QJsonObject &s) {
      setMember(s, "watermark", "text", row.character.repeated(600));
      setMember(s, "style", "color", QJsonObject{{"id", row.character.repeated(150)}, {"title", row.character.repeated(100)},
                                                {"red", 0.5}, {"green", 0.5}, {"blue", 0.5}, {"alpha", 1}});
    });
    EXPECT_EQ(look.watermark.text, row.character.repeated(500));
    const auto &fill = std::get<AnnotationBackgroundColor>(look.style.fill);
    EXPECT_EQ(fill.id, row.character.repeated(100));
    EXPECT_EQ(fill.title, row.character.repeated(100)) << "exactly at the limit: kept whole";
  }
  const AnnotationBackgroundSettings gradientLook = importedLook([](QJsonObject &s) {
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
    s.insert("style", QJsonObject{{"type", "gradient"},
                                  {"gradient", QJsonObject{{"id", flag.repeated(101)}, {"title", flag.repeated(130)},
                                                           {"colors", QJsonArray{QJsonObject{{"id", flag.repeated(120)},
                                                                                             {"title", "c"}, {"red", 0.1},
                                                                                             {"green", 0.2}, {"blue", 0.3},
                                                                                             {"alpha", 1}}}},
                                                           {"startX", 0}, {"startY", 0}, {"endX", 1}, {"endY", 1}}}});
  });
  const auto &gradient = std::get<AnnotationBackgroundGradient>(gradientLook.style.fill);
  const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
  EXPECT_EQ(gradient.id, flag.repeated(100));
  EXPECT_EQ(gradient.title, flag.repeated(100));
  ASSERT_EQ(gradient.colors.size(), 1);
  EXPECT_EQ(gradient.colors.first().id, flag.repeated(100));
}

TEST(PresetTransferFile, GradientsKeepEightColoursAndNeverNone) {
  for (const int count : {12, 0}) {
    SCOPED_TRACE(count);
    const AnnotationBackgroundSettings look = importedLook([count](QJsonObject &s) {
      QJsonArray colors;
      for (int i = 0; i < count; ++i)
        colors.append(QJsonObject{{"id", QString::number(i)}, {"title", "c"}, {"red", 0.1}, {"green", 0.2},
                                  {"blue", 0.3}, {"alpha", 1}});
      s.insert("style", QJsonObject{{"type", "gradient"},
                                    {"gradient", QJsonObject{{"id", "g"}, {"title", "G"}, {"colors", colors},
                                                             {"startX", -2}, {"startY", 0}, {"endX", 1}, {"endY", 3}}}});
    });
    const auto &gradient = std::get<AnnotationBackgroundGradient>(look.style.fill);
    if (count == 0) {
      EXPECT_EQ(gradient.colors, QList{AnnotationBackgroundColor::graphite()});
    } else {
      ASSERT_EQ(gradient.colors.size(), 8);
      EXPECT_EQ(gradient.colors.last().id, QStringLiteral("7"));
    }
    EXPECT_EQ(gradient.startPoint, QPointF(0, 0));
    EXPECT_EQ(gradient.endPoint, QPointF(1, 1));
  }
}

TEST(PresetTransferFile, WallpaperLooksTravelWithoutTheirImage) {
  AnnotationBackgroundSettings walled;
  walled.style = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile("/home/me/Pictures/wall.png")});
  walled.customWallpaper = AnnotationCustomWallpaper{QUrl::fromLocalFile("/home/me/Pictures/wall.png")};
  const AnnotationBackgroundPreset preset{QUuid::createUuid(), walled, "A/B"};
  const auto bytes = AnnotationBackgroundPresetTransferFile::from(preset).encodedData();
  ASSERT_TRUE(bytes);
  EXPECT_FALSE(bytes->contains("wall.png"));
  EXPECT_TRUE(bytes->contains("\"A/B\""));  // slashes are not escaped
  EXPECT_LT(bytes->indexOf("\"alignment\""), bytes->indexOf("\"aspectRatio\""));
  EXPECT_TRUE(bytes->contains("\n    "));

  const QJsonObject root = QJsonDocument::fromJson(*bytes).object();
  const QJsonObject entry = root.value("presets").toArray()[0].toObject();
  EXPECT_EQ(entry.value("omitted").toArray(), QJsonArray{"wallpaper"});
  EXPECT_EQ(entry.value("settings").toObject().value("style").toObject(), (QJsonObject{{"type", "none"}}));

  const auto decoded = AnnotationBackgroundPresetTransferFile::decode(*bytes);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(decoded->presets[0].omittedWallpaper);
  EXPECT_TRUE(decoded->presets[0].settings.annotationSettings().style.isNone());
  EXPECT_FALSE(decoded->presets[0].settings.annotationSettings().customWallpaper);
}

TEST(PresetTransferFile, LookWithNumbersJsonCannotHoldIsNotEncoded) {
  AnnotationBackgroundSettings broken;
  broken.padding = std::numeric_limits<double>::quiet_NaN();
  const AnnotationBackgroundPreset preset{QUuid::createUuid(), broken, "NaN"};
  EXPECT_FALSE(AnnotationBackgroundPresetTransferFile::from(preset).encodedData());
}

TEST(PresetTransferFile, DesktopKnowsTheStyleFileTypeByItsExtension) {
  // The entry as installed for the user; a folder without a cache is read from its XML files.
  const QString packages =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/mime/packages");
  QDir().mkpath(packages);
  QFile entry(QStringLiteral(":/annotation/glimmora-preset.xml"));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  testsupport::writeFile(packages + QStringLiteral("/glimmora-preset.xml"), entry.readAll());

  const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("/nowhere/Ink.glimmora-preset"),
                                                         QMimeDatabase::MatchExtension);
  EXPECT_EQ(type.name(), QString::fromLatin1(AnnotationBackgroundPresetTransferFile::kMimeType));
  EXPECT_TRUE(type.inherits(QStringLiteral("application/json")));
  EXPECT_EQ(type.preferredSuffix(), QString::fromLatin1(AnnotationBackgroundPresetTransferFile::kExtension));
}

}  // namespace
