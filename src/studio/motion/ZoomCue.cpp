#include "ZoomCue.h"

#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"
#include "recording/PointerCaptureFile.h"
#include "studio/lanes/StudioLaneJson.h"

#include <algorithm>
#include <cmath>

namespace {

QString zoomKey(const char *name) { return QString::fromLatin1(name); }

QPointF unitClampedPoint(QPointF point) { return {ZoomCue::unitClamped(point.x()), ZoomCue::unitClamped(point.y())}; }

}  // namespace

double ZoomCue::unitClamped(double value) {
  if (!std::isfinite(value)) return 0.5;
  return std::clamp(value, 0.0, 1.0);
}

QJsonObject ZoomCue::toJson() const {
  return {{zoomKey("id"), JsonCoding::uuidString(id)},
          {zoomKey("start"), start},
          {zoomKey("end"), end},
          {zoomKey("zoom"), zoom},
          {zoomKey("anchorMode"), enumName(anchorMode)},
          {zoomKey("pinnedPoint"), JsonCoding::pointValue(unitClampedPoint(pinnedPoint))},
          {zoomKey("boundsBias"), unitClamped(boundsBias)},
          {zoomKey("isEnabled"), isEnabled},
          {zoomKey("isImplicit"), isImplicit},
          {zoomKey("skipsEasing"), skipsEasing}};
}

std::optional<ZoomCue> ZoomCue::fromJson(const QJsonValue &value, JsonReader &reader, const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  ZoomCue cue;
  if (!StudioLaneJson::readIdentifier(reader, *object, path, cue.id)) return std::nullopt;
  if (!reader.readNumbers(*object, path, {{"start", &cue.start}, {"end", &cue.end}})) return std::nullopt;
  if (!StudioLaneJson::readOptionalNumbers(reader, *object, path, {{"zoom", &cue.zoom}, {"boundsBias", &cue.boundsBias}}))
    return std::nullopt;
  cue.boundsBias = unitClamped(cue.boundsBias);
  if (!JsonReader::isAbsent(*object, zoomKey("anchorMode"))) {
    const auto text = reader.string(*object, zoomKey("anchorMode"), path);
    if (!text) return std::nullopt;
    cue.anchorMode = enumFromName<ZoomAnchorMode>(*text).value_or(ZoomAnchorMode::pointerAnchor);
  }
  if (!JsonReader::isAbsent(*object, zoomKey("pinnedPoint"))) {
    const auto point = JsonCoding::point(object->value(zoomKey("pinnedPoint")));
    if (!point) {
      reader.fail(JsonDecodeError::typeMismatch, JsonReader::member(path, zoomKey("pinnedPoint")),
                  QStringLiteral("Expected a point."));
      return std::nullopt;
    }
    cue.pinnedPoint = unitClampedPoint(*point);
  }
  for (const auto &[key, field] : {std::pair{"isEnabled", &cue.isEnabled}, std::pair{"isImplicit", &cue.isImplicit},
                                   std::pair{"skipsEasing", &cue.skipsEasing}}) {
    if (JsonReader::isAbsent(*object, zoomKey(key))) continue;
    const auto flag = reader.boolean(*object, zoomKey(key), path);
    if (!flag) return std::nullopt;
    *field = *flag;
  }
  return cue;
}

namespace ZoomCueSynthesizer {

std::vector<ZoomCue> cues(const PointerCaptureFile &capture, double duration) {
  if (!std::isfinite(duration) || !(duration > 0)) return {};
  std::vector<PointerPressEvent> presses;
  for (const PointerPressEvent &press : capture.presses) {
    if (press.phase != PointerPressEvent::PressPhase::down) continue;
    if (!std::isfinite(press.time) || !(press.time < duration - 1)) continue;
    if (!(press.x >= 0 && press.x <= 1 && press.y >= 0 && press.y <= 1)) continue;
    presses.push_back(press);
  }
  std::stable_sort(presses.begin(), presses.end(), [](const auto &a, const auto &b) { return a.time < b.time; });
  std::vector<ZoomCue> result;
  for (const PointerPressEvent &press : presses) {
    const double start = std::max(0.001, press.time - 0.3);
    const double end = std::min(duration - 0.8, press.time + 2.5);
    if (!(end > start)) continue;
    if (!result.empty() && start <= result.back().end + 2.5) {
      result.back().end = std::max(result.back().end, end);
      continue;
    }
    ZoomCue cue;
    cue.id = QUuid::createUuid();
    cue.start = start;
    cue.end = end;
    cue.zoom = 1.5;
    cue.pinnedPoint = unitClampedPoint({press.x, press.y});
    result.push_back(cue);
  }
  return result;
}

}  // namespace ZoomCueSynthesizer
