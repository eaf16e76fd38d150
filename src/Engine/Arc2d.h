#pragma once

#include "Engine/Geometry2d.h"

namespace Engine {

// An open, unfilled circular arc from start to end about a centre. The signed
// measure is the short turn when largeArcFlag is 0, else the long way round
// (positive with a non-zero sweepFlag).
class Arc2d final : public Geometry2d {
public:
  Arc2d(Vec center, Vec start, Vec end, int sweepFlag, int largeArcFlag);

  [[nodiscard]] Vec arcCenter() const { return m_center; }
  [[nodiscard]] double radius() const { return m_radius; }
  [[nodiscard]] double measure() const { return m_measure; }
  [[nodiscard]] double angleStart() const { return m_angleStart; }
  [[nodiscard]] double angleEnd() const { return m_angleEnd; }
  [[nodiscard]] Vec start() const { return m_start; }
  [[nodiscard]] Vec end() const { return m_end; }
  [[nodiscard]] Vec nearestPoint(Vec p) const override;

protected:
  [[nodiscard]] std::vector<Vec> computeVertices() const override;

private:
  Vec m_center;
  double m_radius;
  Vec m_start;
  Vec m_end;
  double m_measure;
  double m_angleStart;
  double m_angleEnd;
};

}  // namespace Engine
