#pragma once

#include "platform/EnumNames.h"

#include <QJsonObject>
#include <QRectF>
#include <QUuid>

#include <optional>

class JsonReader;

// A rectangle of the recorded screen hidden for a span of source time.
struct RecordingRedaction {
  enum class Style { pixelate, blur };

  QUuid id;
  // Source seconds; hidden fully from start up to (not including) end.
  double start = 0;
  double end = 0;
  // Normalised to the video frame, origin top-left.
  QRectF rect{0.35, 0.4, 0.3, 0.2};
  Style style = Style::pixelate;
  double amount = 0.6;
  // Pixels of a frame whose shorter side is 1080, scaled with the frame.
  double cornerRadius = 12;
  // Seconds of fade before start and after end (the span itself stays fully hidden).
  double fadeIn = 0;
  double fadeOut = 0;

  // At least 2 % of the frame on each side, wholly inside it.
  [[nodiscard]] static QRectF clamped(const QRectF &rect);
  [[nodiscard]] static QString title(Style style);

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<RecordingRedaction> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                  const QString &path = {});
  bool operator==(const RecordingRedaction &) const = default;
};

template <>
struct EnumNames<RecordingRedaction::Style> {
  static constexpr std::array names{"pixelate", "blur"};
};
