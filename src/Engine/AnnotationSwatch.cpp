#include "AnnotationSwatch.h"

#include "platform/JsonReader.h"

#include <QCoreApplication>
#include <QHashFunctions>

namespace Engine {

QColor AnnotationSwatch::color() const { return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha)); }

QString AnnotationSwatch::displayTitle() const {
  static const char *const builtIn[][2] = {
      {"black", QT_TRANSLATE_NOOP("AnnotationSwatch", "Black")},
      {"red", QT_TRANSLATE_NOOP("AnnotationSwatch", "Red")},
      {"orange", QT_TRANSLATE_NOOP("AnnotationSwatch", "Orange")},
      {"yellow", QT_TRANSLATE_NOOP("AnnotationSwatch", "Yellow")},
      {"green", QT_TRANSLATE_NOOP("AnnotationSwatch", "Green")},
      {"turquoise", QT_TRANSLATE_NOOP("AnnotationSwatch", "Turquoise")},
      {"blue", QT_TRANSLATE_NOOP("AnnotationSwatch", "Blue")},
      {"purple", QT_TRANSLATE_NOOP("AnnotationSwatch", "Purple")},
      {"pink", QT_TRANSLATE_NOOP("AnnotationSwatch", "Pink")},
      {"white", QT_TRANSLATE_NOOP("AnnotationSwatch", "White")},
      {"ready-green", QT_TRANSLATE_NOOP("AnnotationSwatch", "Green")},
  };
  for (const auto &entry : builtIn)
    if (id == QLatin1String(entry[0])) return QCoreApplication::translate("AnnotationSwatch", entry[1]);
  if (id.startsWith(QLatin1String("custom"))) return QCoreApplication::translate("AnnotationSwatch", "Custom");
  return title;
}

QColor AnnotationSwatch::numberedCircleOutlineColor() const {
  return luminance() > 0.68 ? QColor::fromRgbF(0, 0, 0, 0.22f) : QColor::fromRgbF(1, 1, 1, 0.42f);
}

AnnotationSwatch AnnotationSwatch::custom(const QColor &picked) {
  // Reading the components converts any other colour model to RGB.
  float r = 0, g = 0, b = 0, a = 0;
  picked.getRgbF(&r, &g, &b, &a);
  const auto code = [](double component) { return QString::number(static_cast<long long>(component * 255)); };
  AnnotationSwatch swatch;
  swatch.red = r;
  swatch.green = g;
  swatch.blue = b;
  swatch.alpha = a;
  swatch.id = QStringLiteral("custom-") + code(r) + QLatin1Char('-') + code(g) + QLatin1Char('-') + code(b) +
              QLatin1Char('-') + code(a);
  swatch.title = QStringLiteral("Custom");
  return swatch;
}

QJsonObject AnnotationSwatch::toJson() const {
  return {{QStringLiteral("id"), id},       {QStringLiteral("title"), title}, {QStringLiteral("red"), red},
          {QStringLiteral("green"), green}, {QStringLiteral("blue"), blue},   {QStringLiteral("alpha"), alpha}};
}

std::optional<AnnotationSwatch> AnnotationSwatch::fromJson(const QJsonValue &value, JsonReader &reader,
                                                           const QString &path, Alpha alphaRule) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  const auto id = reader.string(*object, QStringLiteral("id"), path);
  const auto title = reader.string(*object, QStringLiteral("title"), path);
  const auto red = reader.number(*object, QStringLiteral("red"), path);
  const auto green = reader.number(*object, QStringLiteral("green"), path);
  const auto blue = reader.number(*object, QStringLiteral("blue"), path);
  if (!id || !title || !red || !green || !blue) return std::nullopt;
  double alpha = 1;
  const QJsonValue alphaValue = object->value(QStringLiteral("alpha"));
  if (alphaRule == Alpha::required || (!alphaValue.isUndefined() && !alphaValue.isNull())) {
    const auto read = reader.number(*object, QStringLiteral("alpha"), path);
    if (!read) return std::nullopt;
    alpha = *read;
  }
  return AnnotationSwatch{*id, *title, *red, *green, *blue, alpha};
}

size_t qHash(const AnnotationSwatch &swatch, size_t seed) noexcept {
  // Zero and negative zero are equal, so they must hash alike.
  const auto number = [](double value) { return value == 0 ? 0.0 : value; };
  return qHashMulti(seed, swatch.id, swatch.title, number(swatch.red), number(swatch.green), number(swatch.blue),
                    number(swatch.alpha));
}

namespace Swatches {
namespace {
const AnnotationSwatch &make(const char *id, const char *title, double r, double g, double b) {
  // Built once and kept for the life of the process.
  auto *swatch = new AnnotationSwatch{QString::fromLatin1(id), QString::fromLatin1(title), r, g, b, 1};
  return *swatch;
}
}  // namespace

const AnnotationSwatch &black() { static const auto &s = make("black", "Black", 0.02, 0.02, 0.024); return s; }
const AnnotationSwatch &red() { static const auto &s = make("red", "Red", 0.97, 0.22, 0.2); return s; }
const AnnotationSwatch &orange() { static const auto &s = make("orange", "Orange", 1, 0.53, 0.08); return s; }
const AnnotationSwatch &yellow() { static const auto &s = make("yellow", "Yellow", 1, 0.82, 0.18); return s; }
const AnnotationSwatch &green() { static const auto &s = make("green", "Green", 0.18, 0.72, 0.36); return s; }
const AnnotationSwatch &turquoise() { static const auto &s = make("turquoise", "Turquoise", 0.2, 0.77, 0.72); return s; }
const AnnotationSwatch &blue() { static const auto &s = make("blue", "Blue", 0.18, 0.48, 1); return s; }
const AnnotationSwatch &purple() { static const auto &s = make("purple", "Purple", 0.55, 0.3, 0.95); return s; }
const AnnotationSwatch &pink() { static const auto &s = make("pink", "Pink", 1, 0.18, 0.43); return s; }
const AnnotationSwatch &white() { static const auto &s = make("white", "White", 0.96, 0.96, 0.96); return s; }
const AnnotationSwatch &readyGreen() {
  static const auto &s = make("ready-green", "Ready green", 0.184, 0.843, 0.545);
  return s;
}

const QList<AnnotationSwatch> &allCases() {
  static const QList<AnnotationSwatch> list{black(), red(),  orange(), yellow(), green(),
                                            turquoise(), blue(), purple(), pink(),   white()};
  return list;
}

const QList<AnnotationSwatch> &palette() {
  static const QList<AnnotationSwatch> list{red(), orange(), yellow(), readyGreen(), blue(), purple(), black(), white()};
  return list;
}
}  // namespace Swatches

}  // namespace Engine
