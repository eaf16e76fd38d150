#pragma once

#include "Engine/EnumNames.h"

namespace Engine {

// Outline or line style; "draw" is the hand-drawn stroke.
enum class DashStyle { draw, solid, dashed, dotted };
// Fill of a geo shape: outline only, or filled with the swatch and no outline.
enum class AnnoFillStyle { none, solid };
enum class GeoKind { rectangle, ellipse };
enum class Arrowhead { none, arrow, triangle, square, dot, diamond, inverted, bar };
enum class TextAlign { start, middle, end };
enum class RedactionKind { blur, pixelate };
enum class ArrowTerminal { start, end };
// Pro is Inter, compact Roboto Condensed, rounded Comfortaa (TextMeasure).
enum class AnnoFontFamily { pro, compact, rounded };

template <>
struct EnumNames<DashStyle> {
  static constexpr std::array<const char *, 4> names{"draw", "solid", "dashed", "dotted"};
};
template <>
struct EnumNames<AnnoFillStyle> {
  static constexpr std::array<const char *, 2> names{"none", "solid"};
};
template <>
struct EnumNames<GeoKind> {
  static constexpr std::array<const char *, 2> names{"rectangle", "ellipse"};
};
template <>
struct EnumNames<Arrowhead> {
  static constexpr std::array<const char *, 8> names{"none", "arrow",   "triangle", "square",
                                                     "dot",  "diamond", "inverted", "bar"};
};
template <>
struct EnumNames<TextAlign> {
  static constexpr std::array<const char *, 3> names{"start", "middle", "end"};
};
template <>
struct EnumNames<RedactionKind> {
  static constexpr std::array<const char *, 2> names{"blur", "pixelate"};
};
template <>
struct EnumNames<ArrowTerminal> {
  static constexpr std::array<const char *, 2> names{"start", "end"};
};
template <>
struct EnumNames<AnnoFontFamily> {
  static constexpr std::array<const char *, 3> names{"pro", "compact", "rounded"};
};

}  // namespace Engine
