#include "SvgInk.h"

#include "Engine/InkPathSink.h"
#include "Engine/StrokeOutline.h"
#include "Engine/StrokePipeline.h"
#include "Engine/TrackSource.h"

#include <cmath>
#include <optional>
#include <vector>

namespace Engine::SvgInk {

namespace {

struct Entry {
  int index;
  bool atInput;  // an elbow end: the input position
  bool duplicate = false;
};

Vec unitOrZero(Vec d) {
  const double length = std::sqrt(d.x * d.x + d.y * d.y);
  return length == 0 ? Vec{0, 0} : Vec{d.x / length, d.y / length};
}

// A unit vector across `d`; zero for a zero `d`, so a cap of two coinciding
// entries collapses to a point instead of turning into NaN.
Vec across(Vec d) {
  const double length = std::sqrt(d.x * d.x + d.y * d.y);
  return length == 0 ? Vec{0, 0} : Vec{-d.y / length, d.x / length};
}

class Partitioner {
public:
  Partitioner(const StrokePipeline &pipeline, const StrokeOptions &options, InkPathSink &sink)
      : m_p(pipeline), m_options(options), m_sink(sink) {}

  Vec smoothed(int i) const { return {m_p.pointX[std::size_t(i)], m_p.pointY[std::size_t(i)]}; }
  Vec inputAt(int i) const { return {m_p.inputX[std::size_t(i)], m_p.inputY[std::size_t(i)]}; }
  double radius(int i) const { return m_p.radii[std::size_t(i)]; }
  Vec position(const Entry &e) const { return e.atInput ? inputAt(e.index) : smoothed(e.index); }

  void run() {
    const int n = m_p.pointCount;
    if (n < 1) return;
    if (n <= 2) {
      m_source.load(m_p);
      render(std::nullopt);
      return;
    }
    int start = 0;
    bool startIsElbow = false;
    std::optional<Vec> anchor;
    Vec prev = unitOrZero(smoothed(1) - smoothed(0));
    for (int i = 1; i <= n - 2; ++i) {
      const Vec next = unitOrZero(smoothed(i + 1) - smoothed(i));
      const double dot = Vec::dot(prev, next);
      prev = next;
      if (dot < -0.8) {
        finish(start, startIsElbow, i, true, false, anchor);
        start = i;
        startIsElbow = true;
        anchor = smoothed(i);
      } else if (dot > 0.7) {
        continue;
      } else {
        const double spread = Vec::distanceSquared(smoothed(i), smoothed(i - 1)) +
                              Vec::distanceSquared(smoothed(i + 1), smoothed(i));
        const double meanRadius = (radius(i - 1) + radius(i) + radius(i + 1)) / 3;
        if (spread / (meanRadius * meanRadius) < 1.5) {
          finish(start, startIsElbow, i, false, true, anchor);
          start = i;
          startIsElbow = false;
          anchor.reset();
        }
      }
    }
    finish(start, startIsElbow, n - 1, false, false, anchor);
  }

private:
  void finish(int start, bool startIsElbow, int end, bool endIsElbow, bool duplicate, std::optional<Vec> anchor) {
    std::vector<Entry> list;
    list.push_back({start, startIsElbow});
    for (int k = start + 1; k < end; ++k) list.push_back({k, false});
    if (duplicate) list.push_back({end, false, true});
    list.push_back({end, endIsElbow});

    const auto tooClose = [&](const Entry &a, const Entry &b) {
      const double limit = (radius(a.index) + radius(b.index)) * 0.5 * 0.5;
      return Vec::distanceSquared(position(a), position(b)) < limit * limit;
    };
    while (list.size() > 2 && tooClose(list[1], list[0])) {
      anchor = smoothed(list[1].index);
      list.erase(list.begin() + 1);
    }
    while (list.size() > 2 && tooClose(list[list.size() - 2], list.back())) list.erase(list.end() - 2);

    const bool keepsDuplicate = list.size() > 2 && list[list.size() - 2].duplicate;
    const int innerStart = list.size() > 2 ? list[1].index : 1;
    const int innerEnd = list.size() > 2 ? list[list.size() - 2].index : 0;
    m_source.loadPartition(m_p, list.front().index, list.front().atInput, innerStart, innerEnd, list.back().index,
                           list.back().atInput, keepsDuplicate);
    render(anchor);
  }

  void render(std::optional<Vec> anchor) {
    const int count = m_source.count;
    if (count == 0) return;
    const auto at = [&](int i) { return Vec{m_source.x[std::size_t(i)], m_source.y[std::size_t(i)]}; };
    const auto radiusAt = [&](int i) { return m_source.radius[std::size_t(i)]; };
    if (count == 1) {
      m_sink.addCircle(at(0), radiusAt(0));
      return;
    }
    const auto tracks = StrokeOutline::buildTracks(m_source, m_options, anchor);
    if (tracks.leftCount == 0 || tracks.rightCount == 0) return;
    const auto left = [&](int k) { return Vec{tracks.leftX[std::size_t(k)], tracks.leftY[std::size_t(k)]}; };
    const auto right = [&](int k) { return Vec{tracks.rightX[std::size_t(k)], tracks.rightY[std::size_t(k)]}; };

    m_sink.moveTo(left(0));
    for (int k = 1; k < tracks.leftCount; ++k) m_sink.smoothQuad(Vec::midpoint(left(k - 1), left(k)));

    const Vec end = at(count - 1), beforeEnd = at(count - 2);
    const double endRadius = radiusAt(count - 1);
    const Vec u = across(beforeEnd - end);
    m_sink.smoothQuad(end + u * endRadius);
    m_sink.arc(endRadius, end - u * endRadius);

    for (int k = tracks.rightCount - 1; k >= 1; --k) m_sink.smoothQuad(Vec::midpoint(right(k), right(k - 1)));

    const Vec start = at(0), second = at(1);
    const double startRadius = radiusAt(0);
    const Vec w = -across(start - second);
    m_sink.smoothQuad(start + w * startRadius);
    m_sink.arc(startRadius, start - w * startRadius);
    m_sink.closeSubpath();
  }

  const StrokePipeline &m_p;
  const StrokeOptions &m_options;
  InkPathSink &m_sink;
  TrackSource m_source;
};

}  // namespace

void partitionAtElbows(const StrokePipeline &pipeline, const StrokeOptions &options, InkPathSink &sink) {
  Partitioner(pipeline, options, sink).run();
}

}  // namespace Engine::SvgInk
