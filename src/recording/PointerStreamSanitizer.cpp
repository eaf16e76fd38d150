#include "PointerStreamSanitizer.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSanitizerTickSeconds = 1.0 / 120.0;
constexpr double kPositionSlack = 0.001;

struct WorkingSize {
  double width;
  double height;
};

WorkingSize workingSize(QSizeF size) {
  const auto usable = [](double value) { return std::isfinite(value) && value > 0 ? value : 1000.0; };
  return {usable(size.width()), usable(size.height())};
}

double distance(const PointerTravelSample &a, const PointerTravelSample &b, WorkingSize size) {
  return std::hypot((b.x - a.x) * size.width, (b.y - a.y) * size.height);
}

bool usablePosition(double time, double x, double y) {
  return std::isfinite(time) && std::isfinite(x) && std::isfinite(y) && x >= -kPositionSlack &&
         x <= 1 + kPositionSlack && y >= -kPositionSlack && y <= 1 + kPositionSlack;
}

QList<PointerArtwork> validArtwork(const QList<PointerArtwork> &artwork) {
  QList<PointerArtwork> kept;
  QSet<QString> seen;
  for (const PointerArtwork &entry : artwork) {
    if (entry.artworkID.isEmpty() || seen.contains(entry.artworkID)) continue;
    // Marked before the remaining tests: an unusable first entry rules out its ID.
    seen.insert(entry.artworkID);
    const auto &size = entry.referenceSize;
    if (entry.imageData.isEmpty() || !std::isfinite(entry.anchorPoint.x) || !std::isfinite(entry.anchorPoint.y) ||
        !std::isfinite(size.width) || !std::isfinite(size.height) || size.width <= 0 || size.height <= 0)
      continue;
    kept.append(entry);
  }
  return kept;
}

QList<PointerTravelSample> dropIsolatedSpikes(const QList<PointerTravelSample> &samples, WorkingSize size) {
  if (samples.size() < 3) return samples;
  const double diagonal = std::hypot(size.width, size.height);
  const double spike = std::max(0.24 * diagonal, 160.0);
  const double back = std::max(0.025 * diagonal, 16.0);
  QList<PointerTravelSample> kept{samples.first()};
  for (qsizetype i = 1; i + 1 < samples.size(); ++i) {
    const auto &before = samples[i - 1];
    const auto &sample = samples[i];
    const auto &after = samples[i + 1];
    const bool isSpike = before.kind == sample.kind && sample.kind == after.kind &&
                         before.artworkID == sample.artworkID && sample.artworkID == after.artworkID &&
                         distance(before, sample, size) > spike && distance(sample, after, size) > spike &&
                         distance(before, after, size) < back;
    if (!isSpike) kept.append(sample);
  }
  kept.append(samples.last());
  return kept;
}

QList<PointerTravelSample> thinTravelSamples(const QList<PointerTravelSample> &samples, WorkingSize size,
                                             double minimumTravel, double maxSampleGap) {
  if (samples.size() < 3) return samples;
  QList<PointerTravelSample> kept{samples.first()};
  for (qsizetype i = 1; i + 1 < samples.size(); ++i) {
    const auto &sample = samples[i];
    const auto &last = kept.last();
    const double gap = sample.time - last.time;
    if (sample.kind != last.kind || sample.artworkID != last.artworkID || gap >= maxSampleGap ||
        (gap >= kSanitizerTickSeconds && distance(last, sample, size) >= minimumTravel))
      kept.append(sample);
  }
  if (!(samples.last() == kept.last())) kept.append(samples.last());
  return kept;
}

QList<RecordingKeystrokeEvent> sanitizedKeystrokes(const QList<RecordingKeystrokeEvent> &keystrokes) {
  QList<RecordingKeystrokeEvent> kept;
  for (RecordingKeystrokeEvent keystroke : keystrokes) {
    if (!std::isfinite(keystroke.time) || keystroke.key.isEmpty()) continue;
    keystroke.modifiers.removeAll(QString());
    keystroke.time = std::max(0.0, keystroke.time);
    kept.append(std::move(keystroke));
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.time < b.time; });
  return kept;
}

int kindPrecedence(PointerStreamEvent::Kind kind) {
  switch (kind) {
    case PointerStreamEvent::Kind::travel:
    case PointerStreamEvent::Kind::drag: return 0;
    case PointerStreamEvent::Kind::press: return 1;
    case PointerStreamEvent::Kind::release: return 2;
  }
  return 0;
}

PointerStream buildStream(const PointerCaptureFile &capture) {
  struct OrderedStreamEvent {
    PointerStreamEvent event;
    qsizetype order;
  };
  std::vector<OrderedStreamEvent> events;
  events.reserve(size_t(capture.travel.size() + capture.presses.size()));
  const qsizetype travelCount = capture.travel.size();
  for (qsizetype i = 0; i < travelCount; ++i) {
    const auto &sample = capture.travel[i];
    if (!std::isfinite(sample.time) || !std::isfinite(sample.x) || !std::isfinite(sample.y)) continue;
    const auto kind = sample.kind == PointerTravelSample::PointerTravelKind::drag ? PointerStreamEvent::Kind::drag
                                                                                 : PointerStreamEvent::Kind::travel;
    events.push_back({{sample.time, sample.x, sample.y, kind, std::nullopt, sample.artworkID}, 2 * i});
  }
  for (qsizetype j = 0; j < capture.presses.size(); ++j) {
    const auto &press = capture.presses[j];
    if (!std::isfinite(press.time) || !std::isfinite(press.x) || !std::isfinite(press.y)) continue;
    const auto kind = press.phase == PointerPressEvent::PressPhase::down ? PointerStreamEvent::Kind::press
                                                                          : PointerStreamEvent::Kind::release;
    events.push_back({{press.time, press.x, press.y, kind, press.button, press.artworkID}, 2 * travelCount + 2 * j + 1});
  }
  std::stable_sort(events.begin(), events.end(), [](const OrderedStreamEvent &a, const OrderedStreamEvent &b) {
    if (a.event.time != b.event.time) return a.event.time < b.event.time;
    const int pa = kindPrecedence(a.event.kind), pb = kindPrecedence(b.event.kind);
    if (pa != pb) return pa < pb;
    return a.order < b.order;
  });
  PointerStream stream;
  stream.sanitizedCapture = capture;
  stream.samples.reserve(qsizetype(events.size()));
  for (const auto &ordered : events) stream.samples.append(ordered.event);
  stream.artwork = capture.artwork;
  return stream;
}

template <typename T>
struct RankedSample {
  qsizetype index;
  T value;
};

template <typename T>
QList<T> sortedByTime(std::vector<RankedSample<T>> ranked) {
  std::stable_sort(ranked.begin(), ranked.end(), [](const RankedSample<T> &a, const RankedSample<T> &b) {
    if (a.value.time != b.value.time) return a.value.time < b.value.time;
    return a.index < b.index;
  });
  QList<T> sorted;
  for (auto &entry : ranked) sorted.append(std::move(entry.value));
  return sorted;
}

}  // namespace

namespace PointerStreamSanitizer {

PointerStream sanitize(const PointerCaptureFile &capture, const PointerSanitizeOptions &options) {
  if (capture.isSanitized) return buildStream(capture);
  const WorkingSize size = workingSize(options.recordingSize);
  const QList<PointerArtwork> artwork = validArtwork(capture.artwork);
  QSet<QString> validIDs;
  for (const auto &entry : artwork) validIDs.insert(entry.artworkID);
  const auto keepArtwork = [&](const std::optional<QString> &id) {
    return id && validIDs.contains(*id) ? id : std::nullopt;
  };

  std::vector<RankedSample<PointerTravelSample>> travel;
  for (qsizetype i = 0; i < capture.travel.size(); ++i) {
    PointerTravelSample sample = capture.travel[i];
    if (!usablePosition(sample.time, sample.x, sample.y)) continue;
    sample.time = std::max(0.0, sample.time);
    sample.x = std::clamp(sample.x, 0.0, 1.0);
    sample.y = std::clamp(sample.y, 0.0, 1.0);
    sample.artworkID = keepArtwork(sample.artworkID);
    travel.push_back({i, std::move(sample)});
  }
  const QList<PointerTravelSample> cleanTravel =
      thinTravelSamples(dropIsolatedSpikes(sortedByTime(std::move(travel)), size), size,
                        std::max(0.0, options.minimumTravel), std::max(kSanitizerTickSeconds, options.maxSampleGap));

  std::vector<RankedSample<PointerPressEvent>> presses;
  for (qsizetype j = 0; j < capture.presses.size(); ++j) {
    PointerPressEvent press = capture.presses[j];
    if (!usablePosition(press.time, press.x, press.y)) continue;
    press.time = std::max(0.0, press.time);
    press.x = std::clamp(press.x, 0.0, 1.0);
    press.y = std::clamp(press.y, 0.0, 1.0);
    press.button = std::max<qint64>(0, press.button);
    press.artworkID = keepArtwork(press.artworkID);
    presses.push_back({j, std::move(press)});
  }

  PointerCaptureFile clean;
  clean.formatVersion = 1;
  clean.travel = cleanTravel;
  clean.presses = sortedByTime(std::move(presses));
  clean.keystrokes = sanitizedKeystrokes(capture.keystrokes);
  clean.artwork = artwork;
  clean.isSanitized = true;
  return buildStream(clean);
}

}  // namespace PointerStreamSanitizer
