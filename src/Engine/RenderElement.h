#pragma once

#include "Engine/AnnoShape.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QSizeF>

#include <optional>
#include <variant>

namespace Engine {

// One drawable piece of a shape in the shape's own space.
struct RenderElement {
  struct Path {
    QPainterPath path;
    bool operator==(const Path &) const = default;
  };
  struct Glyphs {
    QPainterPath path;
    bool operator==(const Glyphs &) const = default;
  };
  struct Spotlight {
    QSizeF size;
    bool operator==(const Spotlight &) const = default;
  };
  using Content = std::variant<Path, RedactionProps, Spotlight, NumberedProps, Glyphs>;

  Content content;
  std::optional<QColor> fill;
  std::optional<QColor> stroke;
  double strokeWidth = 1;
  bool usesEvenOddFill = false;
  QList<double> dashes;  // dash and gap lengths in path units; empty for a solid stroke
  double dashPhase = 0;

  bool operator==(const RenderElement &) const = default;
};

}  // namespace Engine
