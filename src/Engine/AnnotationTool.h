#pragma once

#include "platform/EnumNames.h"

#include <QString>

namespace Engine {

// The tools of the annotation editor, in the order of the tool dock. The raw
// value (the case name) is what persists.
enum class AnnotationTool {
  select,
  rectangle,
  filledRectangle,
  ellipse,
  line,
  arrow,
  freehand,
  numberedCircle,
  text,
  highlight,
  pixelate,
  blur,
};

// The tool's localisable name ("Solid rectangle", "Circle", ...).
[[nodiscard]] QString toolTitle(AnnotationTool tool);
// The name of the symbol drawn on the tool's button in the tool dock.
[[nodiscard]] QString toolSystemImage(AnnotationTool tool);

}  // namespace Engine

template <>
struct EnumNames<Engine::AnnotationTool> {
  static constexpr std::array<const char *, 12> names{"select",   "rectangle", "filledRectangle", "ellipse",
                                                      "line",     "arrow",     "freehand",        "numberedCircle",
                                                      "text",     "highlight", "pixelate",        "blur"};
};
