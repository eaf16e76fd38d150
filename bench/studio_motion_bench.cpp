// The motion timelines of a 30-minute recording with 40 zooms (half following
// the pointer), 20 camera layout changes and a cut: what the Studio rebuilds
// on a worker after every edit, and the export before its first frame.
#include "recording/PointerCaptureFile.h"
#include "studio/document/RecordingStudioStyle.h"
#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/look/RecordingStudioMotionTimeline.h"
#include "studio/motion/ViewportTimeline.h"

#include <benchmark/benchmark.h>

#include <QUuid>

#include <cmath>

namespace {

constexpr double kSeconds = 1800;

struct Project {
  RecordingStudioStyle style;
  RecordingClipTimeline clips;
  RecordingCameraLayoutTimeline layouts;
  PointerCaptureFile capture;
  std::vector<ZoomCue> cues;

  Project() {
    clips.segments.push_back({QUuid::createUuid(), 0, 600, 1});
    clips.segments.push_back({QUuid::createUuid(), 700, kSeconds, 1.5});
    const auto split = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::split);
    for (int i = 0; i < 20; ++i)
      layouts.changes.push_back(
          {30.0 + i * 60, i % 2 ? split : layouts.initial, i % 2 ? layouts.initial : split, 0.6});
    for (int i = 0; i < int(kSeconds * 30); ++i) {
      const double t = i / 30.0;
      capture.travel.push_back(PointerTravelSample{t, 0.5 + 0.4 * std::sin(t * 0.7), 0.5 + 0.4 * std::cos(t * 0.3)});
    }
    for (int i = 0; i < 40; ++i) {
      ZoomCue cue;
      cue.id = QUuid::createUuid();
      cue.start = 10 + i * 40;
      cue.end = cue.start + 8;
      cue.zoom = 1.5 + (i % 3) * 0.5;
      cue.anchorMode = i % 2 ? ZoomAnchorMode::pinnedAnchor : ZoomAnchorMode::pointerAnchor;
      cue.pinnedPoint = QPointF(0.3, 0.6);
      cues.push_back(cue);
    }
    style.camera.shrinksDuringZoom = true;
  }
};

void BM_MotionTimeline(benchmark::State &state) {
  const Project project;
  RecordingStudioMotionTimeline::Inputs inputs;
  inputs.canvasSize = {1920, 1080};
  inputs.style = &project.style;
  inputs.contentAspect = 16.0 / 9;
  inputs.showsCamera = true;
  inputs.clipTimeline = &project.clips;
  inputs.layoutTimeline = &project.layouts;
  inputs.capture = &project.capture;
  inputs.cues = project.cues;
  for (auto _ : state) benchmark::DoNotOptimize(RecordingStudioMotionTimeline::build(inputs));
}

void BM_ViewportTimeline(benchmark::State &state) {
  const Project project;
  ViewportTimeline::Inputs inputs;
  inputs.cues = project.cues;
  inputs.capture = &project.capture;
  inputs.clipTimeline = &project.clips;
  for (auto _ : state) benchmark::DoNotOptimize(ViewportTimeline::build(inputs));
}

}  // namespace

BENCHMARK(BM_MotionTimeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewportTimeline)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
