#include "StrokeOutline.h"

#include "Engine/StrokeOptions.h"
#include "Engine/TrackSource.h"

#include <algorithm>
#include <cmath>

namespace Engine::StrokeOutline {

namespace {

Vec normalised(Vec d) {
  const double length = std::sqrt(d.x * d.x + d.y * d.y);
  return length == 0 ? d : Vec{d.x / length, d.y / length};
}

}  // namespace

Tracks buildTracks(const TrackSource &source, const StrokeOptions &options, std::optional<Vec> anchor) {
  Tracks tracks;
  const int n = source.count;
  const double size = options.size;
  if (n <= 0 || !(size > 0)) return tracks;
  const auto capacity = std::size_t(14 * n + 13);
  tracks.leftX.resize(capacity);
  tracks.leftY.resize(capacity);
  tracks.rightX.resize(capacity);
  tracks.rightY.resize(capacity);
  const auto pushLeft = [&](Vec p) {
    tracks.leftX[std::size_t(tracks.leftCount)] = p.x;
    tracks.leftY[std::size_t(tracks.leftCount)] = p.y;
    ++tracks.leftCount;
  };
  const auto pushRight = [&](Vec p) {
    tracks.rightX[std::size_t(tracks.rightCount)] = p.x;
    tracks.rightY[std::size_t(tracks.rightCount)] = p.y;
    ++tracks.rightCount;
  };

  const double total = source.runningLength[std::size_t(n - 1)];
  const double D = (options.smoothing * size) * (options.smoothing * size);
  const Vec startDirection =
      n == 1 ? Vec{1, 1} : normalised({source.x[0] - source.x[1], source.y[0] - source.y[1]});
  Vec vector = startDirection, prevVector = startDirection;
  Vec pl{source.x[0], source.y[0]}, pr = pl;
  bool afterSharpTurn = false;

  for (int i = 0; i < n; ++i) {
    const auto k = std::size_t(i);
    const Vec p{source.x[k], source.y[k]};
    const double r = source.radius[k];
    Vec nextVector = vector;
    double nextDot = 1;
    if (i < n - 1) {
      const Vec from = i == 0 && n >= 3 && anchor ? *anchor : p;
      nextVector = normalised({from.x - source.x[k + 1], from.y - source.y[k + 1]});
      nextDot = vector.x * nextVector.x + vector.y * nextVector.y;
    }
    const double prevDot = prevVector.x * vector.x + prevVector.y * vector.y;
    const bool sharpAhead = i < n - 1 && nextDot < 0.2;

    if ((prevDot < 0 && !afterSharpTurn) || sharpAhead) {
      if (nextDot > -0.62 && total - source.runningLength[k] > r) {
        const Vec o{r * prevVector.x, r * prevVector.y};
        const bool turnsLeft = nextVector.x * prevVector.y > nextVector.y * prevVector.x;
        const Vec left = turnsLeft ? p + o : p - o;
        const Vec right = turnsLeft ? p - o : p + o;
        pushLeft(left);
        pushRight(right);
        pl = left;
        pr = right;
      } else {
        const Vec c{source.inputX[k], source.inputY[k]};
        const Vec o{r * -prevVector.y, r * prevVector.x};
        constexpr double kPhi = 3.1416926535897933;
        const auto rot = [&](double a) {
          const double cosine = std::cos(a), sine = std::sin(a);
          return Vec{o.x * cosine - o.y * sine, o.y * cosine + o.x * sine};
        };
        pushLeft(c + Vec{o.x - o.y * 0, o.x * 0 + o.y});
        pushRight(c + Vec{o.x * -0.999999995 - o.y * -9.99999998334219e-05,
                          o.y * -0.999999995 + o.x * -9.99999998334219e-05});
        constexpr double kStep = 0.07692307692307693;
        for (double t = kStep; t < 1; t += kStep) {
          pushLeft(c + rot(t * kPhi));
          pushRight(c + rot(kPhi - t * kPhi));
        }
        pl = {tracks.leftX[std::size_t(tracks.leftCount - 1)], tracks.leftY[std::size_t(tracks.leftCount - 1)]};
        pr = {tracks.rightX[std::size_t(tracks.rightCount - 1)], tracks.rightY[std::size_t(tracks.rightCount - 1)]};
      }
      afterSharpTurn = sharpAhead;
      vector = nextVector;
      continue;
    }

    afterSharpTurn = false;
    if (source.isCap[k]) {
      const Vec o{vector.y * r, -vector.x * r};
      pushLeft(p - o);
      pushRight(p + o);
      vector = nextVector;
      continue;
    }
    const Vec L{(vector.x - nextVector.x) * nextDot + nextVector.x, (vector.y - nextVector.y) * nextDot + nextVector.y};
    const Vec o{r * L.y, r * -L.x};
    const Vec tl = p - o, tr = p + o;
    if (i < 2 || Vec::distanceSquared(pl, tl) > D) {
      pushLeft(tl);
      pl = tl;
    }
    if (i < 2 || Vec::distanceSquared(pr, tr) > D) {
      pushRight(tr);
      pr = tr;
    }
    prevVector = vector;
    vector = nextVector;
  }

  tracks.leftCount = simplifyTrack(tracks.leftX, tracks.leftY, tracks.leftCount, size * 0.05);
  tracks.rightCount = simplifyTrack(tracks.rightX, tracks.rightY, tracks.rightCount, size * 0.05);
  return tracks;
}

int simplifyTrack(std::vector<double> &xs, std::vector<double> &ys, int count, double tolerance) {
  if (count < 3 || tolerance <= 0) return count;
  const double T = tolerance * tolerance;
  const int last = count - 1;
  int write = 1;
  int anchor = 0;
  while (true) {
    const int hi = std::min(anchor + 8, last);
    int chosen = hi;
    if (hi < anchor + 2) {
      chosen = anchor + 1;
    } else {
      const double ax = xs[std::size_t(anchor)], ay = ys[std::size_t(anchor)];
      for (int j = anchor + 2; j <= hi; ++j) {
        const double dx = xs[std::size_t(j)] - ax, dy = ys[std::size_t(j)] - ay;
        const double len2 = dy * dy + dx * dx;
        bool within = true;
        for (int k = anchor + 1; k < j && within; ++k) {
          const double px = xs[std::size_t(k)], py = ys[std::size_t(k)];
          double u = 0;
          if (len2 != 0) u = std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0);
          const double qx = ax + u * dx, qy = ay + u * dy;
          within = (px - qx) * (px - qx) + (py - qy) * (py - qy) <= T;
        }
        if (!within) {
          chosen = j - 1;
          break;
        }
      }
    }
    xs[std::size_t(write)] = xs[std::size_t(chosen)];
    ys[std::size_t(write)] = ys[std::size_t(chosen)];
    ++write;
    if (chosen >= last) return write;
    anchor = chosen;
  }
}

}  // namespace Engine::StrokeOutline
