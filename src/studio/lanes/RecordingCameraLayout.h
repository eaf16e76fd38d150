#pragma once

#include "platform/EnumNames.h"

#include <QJsonObject>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

class JsonReader;

// How the recorded screen and the camera share the canvas.
struct RecordingCameraLayout {
  enum class Kind { screen, camera, pictureInPicture, split, cutout };
  enum class Corner { topLeading, topTrailing, bottomLeading, bottomTrailing };
  enum class Shape { circle, square, portrait };
  enum class Side { leading, trailing };
  enum class ScreenFit { fit, fill };
  enum class Placement { leading, center, trailing };

  Kind kind = Kind::pictureInPicture;
  Corner corner = Corner::bottomTrailing;
  Shape shape = Shape::square;
  // Bubble width as a fraction of the canvas's shorter side.
  double size = 0.26;
  Side side = Side::trailing;
  double splitRatio = 0.75;
  ScreenFit screenFit = ScreenFit::fill;
  // Split gap as a fraction of the canvas's shorter side.
  double spacing = 0.04;
  Placement placement = Placement::trailing;
  // Height of the cut-out person as a fraction of the canvas's shorter side.
  double cutoutSize = 0.6;

  [[nodiscard]] static RecordingCameraLayout ofKind(Kind kind, Shape shape = Shape::square);
  [[nodiscard]] static RecordingCameraLayout screenOnly() { return ofKind(Kind::screen); }
  [[nodiscard]] static RecordingCameraLayout cameraOnly() { return ofKind(Kind::camera); }
  [[nodiscard]] static const std::vector<RecordingCameraLayout> &presets();

  [[nodiscard]] bool matches(const RecordingCameraLayout &preset) const;
  [[nodiscard]] RecordingCameraLayout adopting(const RecordingCameraLayout &preset) const;
  [[nodiscard]] static RecordingCameraLayout suggestedCue(const RecordingCameraLayout &current);
  [[nodiscard]] static RecordingCameraLayout migrated(QPointF center, double size, double roundness);

  [[nodiscard]] QString title() const;
  [[nodiscard]] QString detailedTitle() const;
  // The name of the icon that stands for the layout.
  [[nodiscard]] QString systemImage() const;

  [[nodiscard]] QJsonObject toJson() const;
  // Lenient: unknown enumeration values take defaults and numbers are clamped;
  // a number of the wrong type fails.
  [[nodiscard]] static std::optional<RecordingCameraLayout> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                     const QString &path = {});

  bool operator==(const RecordingCameraLayout &) const = default;
};

template <>
struct EnumNames<RecordingCameraLayout::Kind> {
  static constexpr std::array names{"screen", "camera", "pictureInPicture", "split", "cutout"};
};
template <>
struct EnumNames<RecordingCameraLayout::Corner> {
  static constexpr std::array names{"topLeading", "topTrailing", "bottomLeading", "bottomTrailing"};
};
template <>
struct EnumNames<RecordingCameraLayout::Shape> {
  static constexpr std::array names{"circle", "square", "portrait"};
};
template <>
struct EnumNames<RecordingCameraLayout::Side> {
  static constexpr std::array names{"leading", "trailing"};
};
template <>
struct EnumNames<RecordingCameraLayout::ScreenFit> {
  static constexpr std::array names{"fit", "fill"};
};
template <>
struct EnumNames<RecordingCameraLayout::Placement> {
  static constexpr std::array names{"leading", "center", "trailing"};
};
