#include "AnnotationStylePreset.h"

#include "annotation/AnnotationLog.h"
#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString presetKey(const char *name) { return QString::fromLatin1(name); }
}  // namespace

Engine::AnnotationSwatch AnnotationStylePreset::swatch() const {
  if (customSwatch) return *customSwatch;
  for (const Engine::AnnotationSwatch &builtIn : Engine::Swatches::allCases())
    if (builtIn.id == swatchID) return builtIn;
  return Engine::Swatches::red();
}

Result<QByteArray> AnnotationStylePreset::encoded() const {
  QJsonObject object{{presetKey("selectedToolRawValue"), selectedToolRawValue},
                     {presetKey("swatchID"), swatchID},
                     {presetKey("strokeWidth"), strokeWidth},
                     {presetKey("redactionDensity"), redactionDensity},
                     {presetKey("textFontName"), textFontName},
                     {presetKey("textFontSize"), textFontSize},
                     {presetKey("textIsBold"), textIsBold},
                     {presetKey("textIsItalic"), textIsItalic},
                     {presetKey("textIsUnderline"), textIsUnderline},
                     {presetKey("textAlignmentRawValue"), textAlignmentRawValue}};
  if (customSwatch) object.insert(presetKey("customSwatch"), customSwatch->toJson());
  return JsonCoding::encode(object);
}

Result<AnnotationStylePreset> AnnotationStylePreset::decoded(const QByteArray &bytes) {
  QJsonParseError parseError;
  const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError || !json.isObject())
    return Failure(QStringLiteral("The stored tool style is no JSON object."));
  const QJsonObject object = json.object();
  JsonReader reader;
  const auto undecodable = [&reader] {
    return Failure(QStringLiteral("The stored tool style cannot be read at %1").arg(reader.failure().message));
  };
  AnnotationStylePreset preset;
  const auto tool = reader.string(object, presetKey("selectedToolRawValue"), {});
  const auto swatchID = reader.string(object, presetKey("swatchID"), {});
  const auto fontName = reader.string(object, presetKey("textFontName"), {});
  const auto bold = reader.boolean(object, presetKey("textIsBold"), {});
  const auto italic = reader.boolean(object, presetKey("textIsItalic"), {});
  const auto underline = reader.boolean(object, presetKey("textIsUnderline"), {});
  const auto alignment = reader.integer(object, presetKey("textAlignmentRawValue"), {});
  if (!tool || !swatchID || !fontName || !bold || !italic || !underline || !alignment) return undecodable();
  if (!reader.readNumbers(object, {},
                          {{"strokeWidth", &preset.strokeWidth},
                           {"redactionDensity", &preset.redactionDensity},
                           {"textFontSize", &preset.textFontSize}}))
    return undecodable();
  if (!JsonReader::readOptional(object, presetKey("customSwatch"), preset.customSwatch, [&] {
        return Engine::AnnotationSwatch::fromJson(object.value(presetKey("customSwatch")), reader,
                                                  presetKey("customSwatch"), Engine::AnnotationSwatch::Alpha::required);
      }))
    return undecodable();
  preset.selectedToolRawValue = *tool;
  preset.swatchID = *swatchID;
  preset.textFontName = *fontName;
  preset.textIsBold = *bold;
  preset.textIsItalic = *italic;
  preset.textIsUnderline = *underline;
  preset.textAlignmentRawValue = *alignment;
  return preset;
}

namespace AnnotationPresetStore {

AnnotationStylePreset load(const UserDefaults &defaults) {
  const auto bytes = defaults.data(kKey);
  if (!bytes) return {};
  return AnnotationStylePreset::decoded(*bytes).valueOr(AnnotationStylePreset());
}

void save(UserDefaults &defaults, const AnnotationStylePreset &preset) {
  const auto bytes = preset.encoded();
  if (!bytes) {
    logWarning(lcAnnotation, QStringLiteral("The tool style was not stored: %1").arg(bytes.errorMessage()));
    return;
  }
  defaults.setData(kKey, bytes.value());
}

}  // namespace AnnotationPresetStore
