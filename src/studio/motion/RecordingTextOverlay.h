#pragma once

#include "platform/EnumNames.h"
#include "platform/SrgbColor.h"

#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>

class JsonReader;

// How the text of an overlay comes in or goes out.
struct RecordingTextAnimation {
  enum class Effect { none, fade, slideUp, slideDown, slideLeft, slideRight, maskUp, maskDown, grow, shrink, blur };
  // What moves separately.
  enum class Unit { all, words, letters };
  // In which order the units start.
  enum class Order { forward, backward, center, random };
  enum class Ease { linear, out, inOut, spring };

  Effect effect = Effect::none;
  // Seconds one unit takes.
  double duration = 0.5;
  Unit unit = Unit::all;
  Order order = Order::forward;
  // Seconds between one rank of units starting and the next.
  double delay = 0.05;
  Ease ease = Ease::spring;

  // Seconds the animation needs for `units` units.
  [[nodiscard]] double span(int units) const;

  [[nodiscard]] static QString title(Effect effect);
  [[nodiscard]] static QString title(Unit unit);
  [[nodiscard]] static QString title(Order order);

  [[nodiscard]] QJsonObject toJson() const;
  // Every key optional; an unknown raw value fails.
  [[nodiscard]] static std::optional<RecordingTextAnimation> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                      const QString &path = {});
  bool operator==(const RecordingTextAnimation &) const = default;
};

template <>
struct EnumNames<RecordingTextAnimation::Effect> {
  static constexpr std::array names{"none",       "fade",   "slideUp",  "slideDown", "slideLeft", "slideRight",
                                    "maskUp",     "maskDown", "grow",   "shrink",    "blur"};
};
template <>
struct EnumNames<RecordingTextAnimation::Unit> {
  static constexpr std::array names{"all", "words", "letters"};
};
template <>
struct EnumNames<RecordingTextAnimation::Order> {
  static constexpr std::array names{"forward", "backward", "center", "random"};
};
template <>
struct EnumNames<RecordingTextAnimation::Ease> {
  static constexpr std::array names{"linear", "out", "inOut", "spring"};
};

enum class RecordingTextFont { sans, rounded, serif, mono, condensed, marker };

template <>
struct EnumNames<RecordingTextFont> {
  static constexpr std::array names{"sans", "rounded", "serif", "mono", "condensed", "marker"};
};

[[nodiscard]] QString recordingTextFontTitle(RecordingTextFont font);

// An overlay's text and background colours, stored as every unnamed colour is.
using RecordingOverlayColor = SrgbColor;

// Text placed over the recording for a span of source time; positions and
// sizes are fractions of the picture.
struct RecordingTextOverlay {
  QUuid id;
  double start = 0;
  double end = 0;
  QString text;
  QPointF center{0.5, 0.5};
  // Fraction of the picture height.
  double fontSize = 0.08;
  RecordingTextFont font = RecordingTextFont::sans;
  RecordingOverlayColor color{1, 1, 1, 1};
  bool isBold = true;
  bool hasBackground = false;
  RecordingOverlayColor backgroundColor{0, 0, 0, 1};
  RecordingTextAnimation animationIn;
  RecordingTextAnimation animationOut;

  // A new overlay over a time range, with the placeholder text.
  [[nodiscard]] static RecordingTextOverlay created(double start, double end);

  // Every key is written; only "start" and "end" are required when read.
  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<RecordingTextOverlay> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                    const QString &path = {});
  bool operator==(const RecordingTextOverlay &) const = default;
};
