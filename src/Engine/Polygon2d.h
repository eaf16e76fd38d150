#pragma once

#include "Engine/Polyline2d.h"

namespace Engine {

// A closed Polyline2d.
class Polygon2d : public Polyline2d {
public:
  Polygon2d(std::vector<Vec> points, bool isFilled) : Polyline2d(std::move(points), true, isFilled) {}
};

}  // namespace Engine
