#pragma once

#include "Engine/Geometry2d.h"

namespace Engine {

// An open, unfilled two-point outline.
class Edge2d final : public Geometry2d {
public:
  Edge2d(Vec start, Vec end);

  [[nodiscard]] Vec start() const { return m_start; }
  [[nodiscard]] Vec end() const { return m_end; }
  // The projection onto the segment (z = 1); an end (with its own z) when the
  // projection falls outside; the start for a zero-length edge.
  [[nodiscard]] Vec nearestPoint(Vec p) const override;
  // The same rule for any segment, without building an outline.
  [[nodiscard]] static Vec nearestPointOnSegment(Vec start, Vec end, Vec p);

protected:
  [[nodiscard]] std::vector<Vec> computeVertices() const override { return {m_start, m_end}; }

private:
  Vec m_start;
  Vec m_end;
  double m_dx;
  double m_dy;
  double m_len2;
};

}  // namespace Engine
