#include "RecordingRedaction.h"

#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"
#include "studio/lanes/StudioLaneJson.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
QString redactionKey(const char *name) { return QString::fromLatin1(name); }
}  // namespace

QRectF RecordingRedaction::clamped(const QRectF &rect) {
  const double width = std::clamp(rect.width(), 0.02, 1.0);
  const double height = std::clamp(rect.height(), 0.02, 1.0);
  const double x = std::clamp(rect.x(), 0.0, 1 - width);
  const double y = std::clamp(rect.y(), 0.0, 1 - height);
  return {x, y, width, height};
}

QString RecordingRedaction::title(Style style) {
  return style == Style::blur ? QCoreApplication::translate("RecordingRedaction", "Blur")
                              : QCoreApplication::translate("RecordingRedaction", "Pixelate");
}

QJsonObject RecordingRedaction::toJson() const {
  return {{redactionKey("id"), JsonCoding::uuidString(id)},
          {redactionKey("start"), start},
          {redactionKey("end"), end},
          {redactionKey("rect"), JsonCoding::rectValue(rect)},
          {redactionKey("style"), enumName(style)},
          {redactionKey("amount"), amount},
          {redactionKey("cornerRadius"), cornerRadius},
          {redactionKey("fadeIn"), fadeIn},
          {redactionKey("fadeOut"), fadeOut}};
}

std::optional<RecordingRedaction> RecordingRedaction::fromJson(const QJsonValue &value, JsonReader &reader,
                                                               const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  RecordingRedaction redaction;
  if (!StudioLaneJson::readIdentifier(reader, *object, path, redaction.id)) return std::nullopt;
  if (!reader.readNumbers(*object, path, {{"start", &redaction.start}, {"end", &redaction.end}})) return std::nullopt;
  if (!JsonReader::isAbsent(*object, redactionKey("rect"))) {
    const auto rect = JsonCoding::rect(object->value(redactionKey("rect")));
    if (!rect) {
      reader.fail(JsonDecodeError::typeMismatch, JsonReader::member(path, redactionKey("rect")),
                  QStringLiteral("Expected a rectangle."));
      return std::nullopt;
    }
    redaction.rect = *rect;
  }
  if (!JsonReader::isAbsent(*object, redactionKey("style"))) {
    const auto style = reader.enumeration<Style>(*object, redactionKey("style"), path);
    if (!style) return std::nullopt;
    redaction.style = *style;
  }
  if (!StudioLaneJson::readOptionalNumbers(reader, *object, path,
                                           {{"amount", &redaction.amount},
                                            {"cornerRadius", &redaction.cornerRadius},
                                            {"fadeIn", &redaction.fadeIn},
                                            {"fadeOut", &redaction.fadeOut}}))
    return std::nullopt;
  return redaction;
}
