#include "PathBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Engine {

namespace {

constexpr double kPi = std::numbers::pi;

Vec cubicAt(Vec p0, Vec c1, Vec c2, Vec p1, double t) {
  const double u = 1 - t;
  return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t);
}

double cubicLength(Vec p0, Vec c1, Vec c2, Vec p1) {
  double length = 0;
  Vec previous = p0;
  for (int i = 1; i <= 16; ++i) {
    const Vec next = cubicAt(p0, c1, c2, p1, i / 16.0);
    length += Vec::distance(previous, next);
    previous = next;
  }
  return length;
}

// 32-bit xorshift generator; values in [-1, 1).
class SeededRandom {
public:
  explicit SeededRandom(const QString &seed) {
    const auto n = seed.size();
    for (qsizetype k = 0; k < n + 64; ++k) {
      m_x ^= k < n ? std::uint32_t(seed.at(k).unicode()) : 0u;
      next();
    }
  }
  double next() {
    const std::uint32_t t = m_x ^ (m_x << 11);
    m_x = m_y;
    m_y = m_z;
    m_z = m_w;
    m_w = m_w ^ (m_w >> 19) ^ t ^ (t >> 8);
    return double(std::int32_t(m_w)) / 4294967296.0 * 2;
  }

private:
  std::uint32_t m_x = 0, m_y = 0, m_z = 0, m_w = 0;
};

bool differs(Vec a, Vec b) { return std::abs(a.x - b.x) >= 0.0001 || std::abs(a.y - b.y) >= 0.0001; }

}  // namespace

PathBuilder &PathBuilder::move(Vec to, CommandOpts opts) {
  m_commands.push_back({Command::Kind::move, to, {}, {}, false, opts});
  m_lastMoveToIdx = m_commands.size() - 1;
  return *this;
}

PathBuilder &PathBuilder::line(Vec to, CommandOpts opts) {
  m_commands.push_back({Command::Kind::line, to, {}, {}, false, opts});
  return *this;
}

PathBuilder &PathBuilder::arc(double rx, double ry, bool largeArc, bool sweep, double xAxisRotation, Vec to,
                              CommandOpts opts) {
  if (m_commands.empty()) return *this;
  const Vec p1 = m_commands.back().point;
  const Vec p2 = to;
  if (p1.x == p2.x && p1.y == p2.y) return *this;
  if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry)) return line(to, opts);

  const double phi = xAxisRotation;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double dx = (p1.x - p2.x) / 2, dy = (p1.y - p2.y) / 2;
  const double x1p = cosPhi * dx + sinPhi * dy;
  const double y1p = -sinPhi * dx + cosPhi * dy;
  rx = std::abs(rx);
  ry = std::abs(ry);
  const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
  const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
  const double q = den != 0 ? num / den : 0;
  double c = std::sqrt(std::max(q, 0.0));
  if (largeArc == sweep) c = -c;
  const double cxp = c * rx * y1p / ry;
  const double cyp = -c * ry * x1p / rx;
  const double cx = cosPhi * cxp - sinPhi * cyp + (p1.x + p2.x) / 2;
  const double cy = sinPhi * cxp + cosPhi * cyp + (p1.y + p2.y) / 2;
  const double theta1 = std::atan2((y1p - cyp) / ry, (x1p - cxp) / rx);
  double theta2 = std::atan2((-y1p - cyp) / ry, (-x1p - cxp) / rx);
  if (!sweep && theta2 > theta1) theta2 -= 2 * kPi;
  if (sweep && theta2 < theta1) theta2 += 2 * kPi;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta1) || !std::isfinite(theta2))
    return line(to, opts);

  const int n = std::clamp(int(std::ceil(std::abs(theta2 - theta1) / (kPi / 2))), 1, 4);
  const double step = (theta2 - theta1) / n;
  const auto pointAt = [&](double t) {
    return Vec{cx + rx * std::cos(t) * cosPhi - ry * std::sin(t) * sinPhi,
               cy + rx * std::cos(t) * sinPhi + ry * std::sin(t) * cosPhi};
  };
  const auto derivativeAt = [&](double t) {
    return Vec{-rx * std::sin(t) * cosPhi - ry * std::cos(t) * sinPhi,
               -rx * std::sin(t) * sinPhi + ry * std::cos(t) * cosPhi};
  };
  for (int i = 0; i < n; ++i) {
    const double a = theta1 + i * step, b = theta1 + (i + 1) * step;
    const double k = 4.0 / 3.0 * std::tan((b - a) / 4);
    Command cubic{Command::Kind::cubic, pointAt(b), pointAt(a) + derivativeAt(a) * k, pointAt(b) - derivativeAt(b) * k,
                  false, i == 0 ? opts : CommandOpts{}};
    m_commands.push_back(cubic);
  }
  return *this;
}

PathBuilder &PathBuilder::close() {
  if (!m_lastMoveToIdx || m_commands.empty()) return *this;
  const Vec s = m_commands[*m_lastMoveToIdx].point;
  const Vec l = m_commands.back().point;
  if (std::abs(s.x - l.x) > 0.000001 || std::abs(s.y - l.y) > 0.000001)
    m_commands.push_back({Command::Kind::line, s, {}, {}, true, {}});
  else
    m_commands.back().isClose = true;
  return *this;
}

QPainterPath PathBuilder::solidPath() const {
  QPainterPath path;
  for (const Command &command : m_commands) {
    switch (command.kind) {
    case Command::Kind::move: path.moveTo(command.point.toPoint()); break;
    case Command::Kind::line: path.lineTo(command.point.toPoint()); break;
    case Command::Kind::cubic:
      path.cubicTo(command.cp1.toPoint(), command.cp2.toPoint(), command.point.toPoint());
      break;
    }
    if (command.isClose) path.closeSubpath();
  }
  return path;
}

std::vector<Vec> PathBuilder::vertices(int curveResolution) const {
  const int n = std::max(curveResolution, 1);
  std::vector<Vec> points;
  Vec previous{0, 0};
  for (const Command &command : m_commands) {
    if (command.kind == Command::Kind::cubic) {
      for (int i = 1; i <= n; ++i)
        points.push_back(cubicAt(previous, command.cp1, command.cp2, command.point, double(i) / n));
    } else {
      points.push_back(command.point);
    }
    previous = command.point;
  }
  return points;
}

std::vector<std::optional<PathBuilder::CommandInfo>> PathBuilder::commandInfo() const {
  std::vector<std::optional<CommandInfo>> info(m_commands.size());
  for (std::size_t i = 1; i < m_commands.size(); ++i) {
    const Command &command = m_commands[i];
    const Vec p = m_commands[i - 1].point;
    const Vec q = command.point;
    if (command.kind == Command::Kind::line) {
      const Vec tangent = (p - q).unit().withZ(p.z);
      info[i] = CommandInfo{tangent, tangent, Vec::distance(p, q)};
    } else if (command.kind == Command::Kind::cubic) {
      info[i] = CommandInfo{(command.cp1 - p).unit().withZ(command.cp1.z), (command.cp2 - q).unit().withZ(command.cp2.z),
                            cubicLength(p, command.cp1, command.cp2, q)};
    }
  }
  return info;
}

std::vector<PathBuilder::DashedSegment> PathBuilder::dashedSegments(double w, DashStyle style) const {
  std::vector<DashedSegment> segments;
  for (std::size_t i = 1; i < m_commands.size(); ++i) {
    const Command &command = m_commands[i];
    if (command.kind == Command::Kind::move) continue;
    const Vec p0 = m_commands[i - 1].point;
    DashedSegment segment;
    segment.path.moveTo(p0.toPoint());
    double length = 0;
    if (command.kind == Command::Kind::line) {
      segment.path.lineTo(command.point.toPoint());
      length = Vec::distance(p0, command.point);
    } else {
      segment.path.cubicTo(command.cp1.toPoint(), command.cp2.toPoint(), command.point.toPoint());
      length = cubicLength(p0, command.cp1, command.cp2, command.point);
    }
    if (!(length > 0)) continue;

    double d = 0, k = 0;
    if (style == DashStyle::dashed) {
      d = std::min(length / 4, 2 * w);
      k = 2;
    } else if (style == DashStyle::dotted) {
      d = w / 100;
      k = 200;
    }
    if (d > 0) {
      const double total = length + d;
      const double n = std::floor(total / d / k);
      double dash = 0, gap = 0;
      bool patterned = true;
      if (style == DashStyle::dashed && n < 3) {
        if (total / w < 4) {
          dash = total;
          gap = 0;
        } else {
          dash = gap = total / 3;
        }
      } else if (style == DashStyle::dotted && n < 1) {
        patterned = false;
      } else {
        dash = total / n / k;
        gap = (total - n * dash) / std::max(n - 1, 1.0);
      }
      if (patterned && std::isfinite(dash) && std::isfinite(gap) && dash > 0) {
        segment.dashes = {dash, std::max(gap, 0.0)};
        segment.phase = -d / 2;
      }
    }
    segments.push_back(std::move(segment));
  }
  return segments;
}

std::vector<PathBuilder::DrawCommand> PathBuilder::drawCommands(const DrawOptions &options) const {
  const double w = options.strokeWidth;
  const double defaultOffset = options.offset.value_or(w / 3);
  const double defaultRoundness = options.roundness.value_or(2 * w);
  const auto info = commandInfo();
  std::vector<DrawCommand> result;
  result.reserve(m_commands.size());
  std::vector<std::pair<std::size_t, double>> closings;
  std::optional<std::size_t> latestMove;

  for (std::size_t i = 0; i < m_commands.size(); ++i) {
    const Command &command = m_commands[i];
    if (command.kind == Command::Kind::move) latestMove = i;
    const double offset = command.opts.offset.value_or(defaultOffset);
    const double r = command.opts.roundness.value_or(defaultRoundness);

    std::optional<std::size_t> next;
    bool remember = false;
    if (command.isClose) {
      if (latestMove) {
        next = *latestMove + 1;
        remember = true;
      }
    } else {
      next = i + 1;
    }
    if (next && (*next >= m_commands.size() || m_commands[*next].kind == Command::Kind::move)) next.reset();

    const std::optional<CommandInfo> &cur = info[i];
    const std::optional<CommandInfo> nxt = next ? info[*next] : std::nullopt;
    DrawCommand draw;
    draw.command = command;
    if (cur) draw.tangentToPrev = cur->tangentEnd;
    if (nxt) draw.tangentToNext = nxt->tangentStart;

    double rc = 0;
    if (command.kind == Command::Kind::line && next && m_commands[*next].kind == Command::Kind::line && cur && nxt &&
        draw.tangentToPrev->lengthSquared() > 0.01 && draw.tangentToNext->lengthSquared() > 0.01) {
      const double cosine = Vec::dot(*draw.tangentToPrev, *draw.tangentToNext) /
                            (draw.tangentToPrev->length() * draw.tangentToNext->length());
      const double theta = std::acos(std::clamp(cosine, -1.0, 1.0));
      rc = std::clamp(r * (1 - (theta - kPi / 2) / (kPi / 2)), std::min(0.0, r), std::max(0.0, r));
    }
    const double shortest = std::min(cur ? cur->length : INFINITY, nxt ? nxt->length : INFINITY);
    draw.offsetAmount = std::max(0.0, std::min(offset, std::max(0.0, (shortest - 2 * rc) / 4)));
    draw.roundnessBefore = cur ? std::min(cur->length / 4, rc) : rc;
    draw.roundnessAfter = nxt ? std::min(nxt->length / 4, rc) : rc;
    if (remember) closings.emplace_back(*latestMove, draw.roundnessAfter);
    result.push_back(std::move(draw));
  }
  for (const auto &[moveIndex, roundness] : closings) result[moveIndex].roundnessAfter = roundness;
  return result;
}

void PathBuilder::forEachDrawSegment(const DrawOptions &options,
                                     const std::function<void(const DrawSegment &)> &body) const {
  const auto commands = drawCommands(options);
  if (commands.empty() || options.passes <= 0) return;
  for (int pass = 0; pass < options.passes; ++pass) {
    SeededRandom random(options.randomSeed + QString::number(pass));
    Vec subpathOffset{0, 0};
    for (const DrawCommand &draw : commands) {
      const Command &command = draw.command;
      Vec offset = subpathOffset;
      if (!command.isClose) {
        const double r1 = random.next(), r2 = random.next(), r3 = random.next();
        double norm = std::sqrt(r1 * r1 + r2 * r2);
        if (norm == 0) norm = 1;
        offset = Vec{r1, r2} * (std::sqrt(std::abs(r3)) * draw.offsetAmount / norm);
        if (command.kind == Command::Kind::move) subpathOffset = offset;
      }
      const Vec a = command.point + offset;
      const Vec end = draw.tangentToNext && draw.roundnessAfter > 0 ? a - *draw.tangentToNext * draw.roundnessAfter : a;
      const Vec start =
          draw.tangentToPrev && draw.roundnessBefore > 0 ? a + *draw.tangentToPrev * draw.roundnessBefore : a;
      const bool corner = differs(end, a) && differs(start, a);
      switch (command.kind) {
      case Command::Kind::move: body({DrawSegment::Kind::move, end}); break;
      case Command::Kind::line:
        if (corner) {
          body({DrawSegment::Kind::line, start});
          body({DrawSegment::Kind::quad, end, a});
        } else {
          body({DrawSegment::Kind::line, end});
        }
        break;
      case Command::Kind::cubic: {
        const Vec cp1 = command.cp1 + offset, cp2 = command.cp2 + offset;
        if (corner) {
          body({DrawSegment::Kind::cubic, a, cp1, cp2});
          body({DrawSegment::Kind::quad, end, a});
        } else {
          body({DrawSegment::Kind::cubic, end, cp1, cp2});
        }
        break;
      }
      }
    }
  }
}

QPainterPath PathBuilder::drawPath(const DrawOptions &options) const {
  QPainterPath path;
  forEachDrawSegment(options, [&](const DrawSegment &segment) {
    switch (segment.kind) {
    case DrawSegment::Kind::move: path.moveTo(segment.point.toPoint()); break;
    case DrawSegment::Kind::line: path.lineTo(segment.point.toPoint()); break;
    case DrawSegment::Kind::cubic: path.cubicTo(segment.cp1.toPoint(), segment.cp2.toPoint(), segment.point.toPoint()); break;
    case DrawSegment::Kind::quad: path.quadTo(segment.cp1.toPoint(), segment.point.toPoint()); break;
    }
  });
  return path;
}

}  // namespace Engine
