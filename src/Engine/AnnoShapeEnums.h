#pragma once

#include "platform/EnumNames.h"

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

}  // namespace Engine

template <>
struct EnumNames<Engine::DashStyle> {
  static constexpr std::array<const char *, 4> names{"draw", "solid", "dashed", "dotted"};
};
template <>
struct EnumNames<Engine::AnnoFillStyle> {
  static constexpr std::array<const char *, 2> names{"none", "solid"};
};
template <>
struct EnumNames<Engine::GeoKind> {
  static constexpr std::array<const char *, 2> names{"rectangle", "ellipse"};
};
template <>
struct EnumNames<Engine::Arrowhead> {
  static constexpr std::array<const char *, 8> names{"none", "arrow",   "triangle", "square",
                                                     "dot",  "diamond", "inverted", "bar"};
};
template <>
struct EnumNames<Engine::TextAlign> {
  static constexpr std::array<const char *, 3> names{"start", "middle", "end"};
};
template <>
struct EnumNames<Engine::RedactionKind> {
  static constexpr std::array<const char *, 2> names{"blur", "pixelate"};
};
template <>
struct EnumNames<Engine::ArrowTerminal> {
  static constexpr std::array<const char *, 2> names{"start", "end"};
};
template <>
struct EnumNames<Engine::AnnoFontFamily> {
  static constexpr std::array<const char *, 3> names{"pro", "compact", "rounded"};
};
