#pragma once

#include "Engine/RenderElement.h"

#include <vector>

namespace Engine {

class AnnoDocument;
struct AnnoShape;

// How each shape kind looks: its drawable elements in the shape's own space.
namespace AnnoShapeRenderer {

// Dispatches on the kind: geo, freehand and arrow outlines, a text's glyphs,
// and markers for redactions, highlights and numbered badges.
[[nodiscard]] std::vector<RenderElement> elements(const AnnoShape &shape, AnnoDocument &document);

[[nodiscard]] std::vector<RenderElement> geoElements(const GeoProps &props);
[[nodiscard]] std::vector<RenderElement> drawElements(const DrawProps &props);
[[nodiscard]] std::vector<RenderElement> arrowElements(const AnnoShape &shape, AnnoDocument &document);

}  // namespace AnnoShapeRenderer
}  // namespace Engine
