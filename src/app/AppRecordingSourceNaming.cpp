#include "AppRecordingSourceNaming.h"

#include "capture/CaptureSourceProbe.h"

std::optional<CaptureManifest::Source> AppRecordingSourceNaming::captureSource(const ScreenRecordingSource &source) {
  CaptureSourceProbe probe(CaptureSourceProbe::PointerTracking::off);
  const auto named = probe.finish(CaptureSourceProbe::Target::fullscreen(source.displayID));
  if (!named) return std::nullopt;
  return CaptureManifest::Source{named->bundleIdentifier, named->appName, named->windowTitle};
}
