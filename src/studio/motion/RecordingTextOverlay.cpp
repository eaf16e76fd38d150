#include "RecordingTextOverlay.h"

#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"
#include "studio/lanes/StudioLaneJson.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString overlayKey(const char *name) { return QString::fromLatin1(name); }

QString studioText(const char *text) { return QCoreApplication::translate("Studio", text); }

// Reads an optional raw value into `into`; absent keeps it.
template <typename E>
bool readOverlayEnum(JsonReader &reader, const QJsonObject &object, const char *key, const QString &path, E &into) {
  if (JsonReader::isAbsent(object, overlayKey(key))) return true;
  const auto value = reader.enumeration<E>(object, overlayKey(key), path);
  if (!value) return false;
  into = *value;
  return true;
}

bool readOverlayFlag(JsonReader &reader, const QJsonObject &object, const char *key, const QString &path, bool &into) {
  if (JsonReader::isAbsent(object, overlayKey(key))) return true;
  const auto value = reader.boolean(object, overlayKey(key), path);
  if (!value) return false;
  into = *value;
  return true;
}

}  // namespace

double RecordingTextAnimation::span(int units) const {
  return delay * std::max(0, units - 1) + (effect == Effect::none ? 0.0 : duration);
}

QString RecordingTextAnimation::title(Effect effect) {
  static const char *const titles[] = {QT_TRANSLATE_NOOP("Studio", "Appear"),     QT_TRANSLATE_NOOP("Studio", "Fade"),
                                       QT_TRANSLATE_NOOP("Studio", "Slide Up"),   QT_TRANSLATE_NOOP("Studio", "Slide Down"),
                                       QT_TRANSLATE_NOOP("Studio", "Slide Left"), QT_TRANSLATE_NOOP("Studio", "Slide Right"),
                                       QT_TRANSLATE_NOOP("Studio", "Mask Up"),    QT_TRANSLATE_NOOP("Studio", "Mask Down"),
                                       QT_TRANSLATE_NOOP("Studio", "Grow"),       QT_TRANSLATE_NOOP("Studio", "Shrink"),
                                       QT_TRANSLATE_NOOP("Studio", "Blur")};
  return studioText(titles[static_cast<int>(effect)]);
}

QString RecordingTextAnimation::title(Unit unit) {
  static const char *const titles[] = {QT_TRANSLATE_NOOP("Studio", "All"), QT_TRANSLATE_NOOP("Studio", "Words"),
                                       QT_TRANSLATE_NOOP("Studio", "Letters")};
  return studioText(titles[static_cast<int>(unit)]);
}

QString RecordingTextAnimation::title(Order order) {
  static const char *const titles[] = {QT_TRANSLATE_NOOP("Studio", "Forward"), QT_TRANSLATE_NOOP("Studio", "Backward"),
                                       QT_TRANSLATE_NOOP("Studio", "Center"), QT_TRANSLATE_NOOP("Studio", "Random")};
  return studioText(titles[static_cast<int>(order)]);
}

QString recordingTextFontTitle(RecordingTextFont font) {
  static const char *const titles[] = {QT_TRANSLATE_NOOP("Studio", "Sans"),  QT_TRANSLATE_NOOP("Studio", "Rounded"),
                                       QT_TRANSLATE_NOOP("Studio", "Serif"), QT_TRANSLATE_NOOP("Studio", "Mono"),
                                       QT_TRANSLATE_NOOP("Studio", "Condensed"), QT_TRANSLATE_NOOP("Studio", "Marker")};
  return studioText(titles[static_cast<int>(font)]);
}

QJsonObject RecordingTextAnimation::toJson() const {
  return {{overlayKey("effect"), enumName(effect)}, {overlayKey("duration"), duration},
          {overlayKey("unit"), enumName(unit)},     {overlayKey("order"), enumName(order)},
          {overlayKey("delay"), delay},             {overlayKey("ease"), enumName(ease)}};
}

std::optional<RecordingTextAnimation> RecordingTextAnimation::fromJson(const QJsonValue &value, JsonReader &reader,
                                                                       const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  RecordingTextAnimation animation;
  const bool ok = readOverlayEnum(reader, *object, "effect", path, animation.effect) &&
                  readOverlayEnum(reader, *object, "unit", path, animation.unit) &&
                  readOverlayEnum(reader, *object, "order", path, animation.order) &&
                  readOverlayEnum(reader, *object, "ease", path, animation.ease) &&
                  StudioLaneJson::readOptionalNumbers(reader, *object, path,
                                                      {{"duration", &animation.duration}, {"delay", &animation.delay}});
  if (!ok) return std::nullopt;
  return animation;
}

RecordingTextOverlay RecordingTextOverlay::created(double start, double end) {
  RecordingTextOverlay overlay;
  overlay.id = QUuid::createUuid();
  overlay.start = start;
  overlay.end = end;
  overlay.text = studioText(QT_TRANSLATE_NOOP("Studio", "Your text"));
  return overlay;
}

QJsonObject RecordingTextOverlay::toJson() const {
  return {{overlayKey("id"), JsonCoding::uuidString(id)},
          {overlayKey("start"), start},
          {overlayKey("end"), end},
          {overlayKey("text"), text},
          {overlayKey("center"), JsonCoding::pointValue(center)},
          {overlayKey("fontSize"), fontSize},
          {overlayKey("font"), enumName(font)},
          {overlayKey("color"), color.toJson()},
          {overlayKey("isBold"), isBold},
          {overlayKey("hasBackground"), hasBackground},
          {overlayKey("backgroundColor"), backgroundColor.toJson()},
          {overlayKey("animationIn"), animationIn.toJson()},
          {overlayKey("animationOut"), animationOut.toJson()}};
}

std::optional<RecordingTextOverlay> RecordingTextOverlay::fromJson(const QJsonValue &value, JsonReader &reader,
                                                                   const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  RecordingTextOverlay overlay;
  if (!StudioLaneJson::readIdentifier(reader, *object, path, overlay.id)) return std::nullopt;
  if (!reader.readNumbers(*object, path, {{"start", &overlay.start}, {"end", &overlay.end}})) return std::nullopt;
  if (!StudioLaneJson::readOptionalString(reader, *object, "text", path, overlay.text)) return std::nullopt;
  if (!JsonReader::isAbsent(*object, overlayKey("center"))) {
    const auto center = JsonCoding::point(object->value(overlayKey("center")));
    if (!center) {
      reader.fail(JsonDecodeError::typeMismatch, JsonReader::member(path, overlayKey("center")),
                  QStringLiteral("Expected a point [x, y]."));
      return std::nullopt;
    }
    overlay.center = *center;
  }
  auto colour = [&](const char *key, RecordingOverlayColor &into) {
    if (JsonReader::isAbsent(*object, overlayKey(key))) return true;
    const auto read = RecordingOverlayColor::fromJson(object->value(overlayKey(key)), reader,
                                                      JsonReader::member(path, overlayKey(key)));
    if (read) into = *read;
    return read.has_value();
  };
  auto animation = [&](const char *key, RecordingTextAnimation &into) {
    if (JsonReader::isAbsent(*object, overlayKey(key))) return true;
    const auto read = RecordingTextAnimation::fromJson(object->value(overlayKey(key)), reader,
                                                       JsonReader::member(path, overlayKey(key)));
    if (read) into = *read;
    return read.has_value();
  };
  const bool ok = StudioLaneJson::readOptionalNumbers(reader, *object, path, {{"fontSize", &overlay.fontSize}}) &&
                  readOverlayEnum(reader, *object, "font", path, overlay.font) && colour("color", overlay.color) &&
                  readOverlayFlag(reader, *object, "isBold", path, overlay.isBold) &&
                  readOverlayFlag(reader, *object, "hasBackground", path, overlay.hasBackground) &&
                  colour("backgroundColor", overlay.backgroundColor) && animation("animationIn", overlay.animationIn) &&
                  animation("animationOut", overlay.animationOut);
  if (!ok) return std::nullopt;
  return overlay;
}
