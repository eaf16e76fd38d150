#include "RecordingTextOverlayMotion.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace RecordingTextOverlayMotion {

std::uint32_t hash(const QString &text, qsizetype index) {
  std::uint32_t h = 0x811C9DC5u ^ std::uint32_t(std::uint64_t(index) & 0xFFFFFFFFu);
  for (const char byte : text.toUtf8()) h = (h ^ std::uint8_t(byte)) * 0x01000193u;
  h ^= h >> 15;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  return h;
}

std::vector<int> ranks(int count, RecordingTextAnimation::Order order, const QUuid &seed) {
  using Order = RecordingTextAnimation::Order;
  std::vector<int> result(std::size_t(std::max(0, count)));
  if (result.empty()) return result;
  const int n = count;
  switch (order) {
    case Order::forward: std::iota(result.begin(), result.end(), 0); break;
    case Order::backward:
      for (int i = 0; i < n; ++i) result[std::size_t(i)] = n - 1 - i;
      break;
    case Order::center: {
      const double c = (n - 1) / 2.0;
      for (int i = 0; i < n; ++i) result[std::size_t(i)] = int(std::floor(std::abs(i - c) + 0.5));
      const int nearest = *std::min_element(result.begin(), result.end());
      for (int &rank : result) rank -= nearest;
      break;
    }
    case Order::random: {
      const QString text = seed.toString(QUuid::WithoutBraces).toUpper();
      std::vector<int> indices(result.size());
      std::iota(indices.begin(), indices.end(), 0);
      std::stable_sort(indices.begin(), indices.end(), [&](int a, int b) { return hash(text, a) < hash(text, b); });
      for (std::size_t j = 0; j < indices.size(); ++j) result[std::size_t(indices[j])] = int(j);
      break;
    }
  }
  return result;
}

double entryCurve(RecordingTextAnimation::Ease ease, double x) {
  using Ease = RecordingTextAnimation::Ease;
  switch (ease) {
    case Ease::linear: return x;
    case Ease::out: return 1 - std::pow(1 - x, 3);
    case Ease::inOut: return x < 0.5 ? 4 * x * x * x : 1 - std::pow(2 - 2 * x, 3) / 2;
    case Ease::spring: return x < 1 ? 1 - std::exp(-5 * x) * std::cos(9.42477796076938 * x) : 1;
  }
  return x;
}

double exitCurve(RecordingTextAnimation::Ease ease, double x) {
  if (ease == RecordingTextAnimation::Ease::spring) return 2.70158 * x * x * x - 1.70158 * x * x;
  return entryCurve(ease, x);
}

FittedAnimation fitted(const RecordingTextAnimation &animation, int count, double length) {
  const double span = animation.span(count);
  const double factor = span > 0.5 * length && span > 0 ? 0.5 * length / span : 1;
  return {span, factor};
}

UnitState unitState(const RecordingTextOverlay &overlay, int rankIn, int countIn, int rankOut, int countOut,
                    double local, double length) {
  using Effect = RecordingTextAnimation::Effect;
  const RecordingTextAnimation &in = overlay.animationIn;
  const RecordingTextAnimation &out = overlay.animationOut;
  const FittedAnimation exit = fitted(out, countOut, length);
  const double elapsedExit = local - (length - exit.factor * exit.span);
  if (exit.span > 0 && elapsedExit > 0) {
    const double r = rankOut * out.delay * exit.factor;
    if (out.effect == Effect::none) {
      if (elapsedExit >= r) return {0, true};
    } else {
      const double x = std::clamp((elapsedExit - r) / std::max(exit.factor * out.duration, 0.0001), 0.0, 1.0);
      const double c = exitCurve(out.ease, x);
      if (c > 0) return {1 - c, true};
    }
  }
  const FittedAnimation entry = fitted(in, countIn, length);
  const double r = rankIn * in.delay * entry.factor;
  double value;
  if (in.effect == Effect::none) {
    value = local >= r ? 1 : 0;
  } else {
    const double x = std::clamp((local - r) / std::max(entry.factor * in.duration, 0.0001), 0.0, 1.0);
    value = entryCurve(in.ease, x);
  }
  return {value, local < entry.span ? std::optional(false) : std::nullopt};
}

Pose pose(const RecordingTextOverlay &overlay, const UnitState &state, double lineHeight, double fontSize) {
  using Effect = RecordingTextAnimation::Effect;
  const bool exiting = state.isExit.value_or(false);
  const double d = exiting ? -1 : 1;
  const double v = state.value;
  const Effect effect = exiting ? overlay.animationOut.effect : overlay.animationIn.effect;
  Pose pose;
  double opacity = v;
  switch (effect) {
    case Effect::none:
    case Effect::fade: break;
    case Effect::slideUp: pose.offset = {0, (1 - v) * d * 1.2 * lineHeight}, opacity = 2 * v; break;
    case Effect::slideDown: pose.offset = {0, -(1 - v) * d * 1.2 * lineHeight}, opacity = 2 * v; break;
    case Effect::slideLeft: pose.offset = {(1 - v) * d * 1.2 * lineHeight, 0}, opacity = 2 * v; break;
    case Effect::slideRight: pose.offset = {-(1 - v) * d * 1.2 * lineHeight, 0}, opacity = 2 * v; break;
    case Effect::maskUp:
      pose.offset = {0, (1 - v) * d * 1.1 * lineHeight}, opacity = 1, pose.clipsToLine = true;
      break;
    case Effect::maskDown:
      pose.offset = {0, -(1 - v) * d * 1.1 * lineHeight}, opacity = 1, pose.clipsToLine = true;
      break;
    case Effect::grow: pose.scale = 0.5 * v + 0.5, opacity = 1.5 * v; break;
    case Effect::shrink: pose.scale = 1.5 - 0.5 * v, opacity = 1.5 * v; break;
    case Effect::blur: pose.blurRadius = std::max(0.0, 1 - v) * 0.4 * fontSize, opacity = 1.5 * v; break;
  }
  pose.opacity = std::clamp(opacity, 0.0, 1.0);
  return pose;
}

}  // namespace RecordingTextOverlayMotion
