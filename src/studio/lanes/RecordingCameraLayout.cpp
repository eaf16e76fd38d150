#include "RecordingCameraLayout.h"

#include "platform/JsonReader.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

QString layoutKey(const char *name) { return QString::fromLatin1(name); }

template <typename E>
E lenientEnum(const QJsonObject &object, const char *key, E fallback) {
  const QJsonValue value = object.value(layoutKey(key));
  if (!value.isString()) return fallback;
  return enumFromName<E>(value.toString()).value_or(fallback);
}

// Absent or null gives the default; a finite number is clamped; a non-finite
// one (which JSON cannot hold, but a caller's object can) gives the default.
std::optional<double> lenientNumber(JsonReader &reader, const QJsonObject &object, const char *key,
                                    const QString &path, double fallback, double low, double high) {
  if (JsonReader::isAbsent(object, layoutKey(key))) return fallback;
  const auto value = reader.number(object, layoutKey(key), path);
  if (!value) return std::nullopt;
  if (!std::isfinite(*value)) return fallback;
  return std::clamp(*value, low, high);
}

QString translated(const char *text) { return QCoreApplication::translate("RecordingCameraLayout", text); }

}  // namespace

RecordingCameraLayout RecordingCameraLayout::ofKind(Kind kind, Shape shape) {
  RecordingCameraLayout layout;
  layout.kind = kind;
  layout.shape = shape;
  return layout;
}

const std::vector<RecordingCameraLayout> &RecordingCameraLayout::presets() {
  static const std::vector<RecordingCameraLayout> all{
      screenOnly(), cameraOnly(), ofKind(Kind::pictureInPicture, Shape::square),
      ofKind(Kind::pictureInPicture, Shape::circle), ofKind(Kind::split), ofKind(Kind::cutout)};
  return all;
}

bool RecordingCameraLayout::matches(const RecordingCameraLayout &preset) const {
  if (kind != preset.kind) return false;
  if (kind != Kind::pictureInPicture) return true;
  return (shape == Shape::circle) == (preset.shape == Shape::circle);
}

RecordingCameraLayout RecordingCameraLayout::adopting(const RecordingCameraLayout &preset) const {
  RecordingCameraLayout result = *this;
  result.kind = preset.kind;
  if (preset.kind == Kind::pictureInPicture && !matches(preset)) result.shape = preset.shape;
  return result;
}

RecordingCameraLayout RecordingCameraLayout::suggestedCue(const RecordingCameraLayout &current) {
  const RecordingCameraLayout candidate =
      current.kind == Kind::camera ? ofKind(Kind::pictureInPicture, Shape::square) : cameraOnly();
  return current.adopting(candidate);
}

RecordingCameraLayout RecordingCameraLayout::migrated(QPointF center, double size, double roundness) {
  RecordingCameraLayout layout = ofKind(Kind::pictureInPicture);
  const bool trailing = center.x() >= 0.5;
  const bool bottom = center.y() >= 0.5;
  layout.corner = bottom ? (trailing ? Corner::bottomTrailing : Corner::bottomLeading)
                         : (trailing ? Corner::topTrailing : Corner::topLeading);
  layout.shape = roundness >= 0.49 ? Shape::circle : Shape::square;
  layout.size = std::isfinite(size) ? std::clamp(size, 0.12, 0.45) : 0.26;
  return layout;
}

QString RecordingCameraLayout::title() const {
  switch (kind) {
    case Kind::screen: return translated("Screen");
    case Kind::camera: return translated("Camera");
    case Kind::pictureInPicture:
      switch (shape) {
        case Shape::circle: return translated("Circle");
        case Shape::square: return translated("Bubble");
        case Shape::portrait: return translated("Portrait");
      }
      break;
    case Kind::split: return translated("Split");
    case Kind::cutout: return translated("Cutout");
  }
  return {};
}

QString RecordingCameraLayout::detailedTitle() const {
  switch (kind) {
    case Kind::screen: return translated("Screen only");
    case Kind::camera: return translated("Camera full frame");
    case Kind::pictureInPicture: return translated("Screen with %1 camera").arg(title().toLower());
    case Kind::split: return translated("Screen and camera side by side");
    case Kind::cutout: return translated("Screen with you cut out of the camera");
  }
  return {};
}

QString RecordingCameraLayout::systemImage() const {
  switch (kind) {
    case Kind::screen: return QStringLiteral("rectangle");
    case Kind::camera: return QStringLiteral("person.crop.rectangle");
    case Kind::pictureInPicture:
      return shape == Shape::circle ? QStringLiteral("pip") : QStringLiteral("rectangle.inset.bottomright.filled");
    case Kind::split: return QStringLiteral("rectangle.split.2x1");
    case Kind::cutout: return QStringLiteral("person.and.background.dotted");
  }
  return {};
}

QJsonObject RecordingCameraLayout::toJson() const {
  return {{layoutKey("kind"), enumName(kind)},
          {layoutKey("corner"), enumName(corner)},
          {layoutKey("shape"), enumName(shape)},
          {layoutKey("size"), size},
          {layoutKey("side"), enumName(side)},
          {layoutKey("splitRatio"), splitRatio},
          {layoutKey("screenFit"), enumName(screenFit)},
          {layoutKey("spacing"), spacing},
          {layoutKey("placement"), enumName(placement)},
          {layoutKey("cutoutSize"), cutoutSize}};
}

std::optional<RecordingCameraLayout> RecordingCameraLayout::fromJson(const QJsonValue &value, JsonReader &reader,
                                                                     const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  RecordingCameraLayout layout;
  layout.kind = lenientEnum(*object, "kind", Kind::pictureInPicture);
  layout.corner = lenientEnum(*object, "corner", Corner::bottomTrailing);
  layout.shape = lenientEnum(*object, "shape", Shape::square);
  layout.side = lenientEnum(*object, "side", Side::trailing);
  layout.screenFit = lenientEnum(*object, "screenFit", ScreenFit::fill);
  layout.placement = lenientEnum(*object, "placement", Placement::trailing);
  const auto size = lenientNumber(reader, *object, "size", path, 0.26, 0.12, 0.45);
  const auto ratio = lenientNumber(reader, *object, "splitRatio", path, 0.75, 0.45, 1.2);
  const auto spacing = lenientNumber(reader, *object, "spacing", path, 0.04, 0, 0.12);
  const auto cutout = lenientNumber(reader, *object, "cutoutSize", path, 0.6, 0.3, 0.9);
  if (!size || !ratio || !spacing || !cutout) return std::nullopt;
  layout.size = *size;
  layout.splitRatio = *ratio;
  layout.spacing = *spacing;
  layout.cutoutSize = *cutout;
  return layout;
}
