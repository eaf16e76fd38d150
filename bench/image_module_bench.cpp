// The first-use cost of the OpenCV modules: in a fresh process, loading the
// module of one image operation (and OpenCV with it), then the first call of
// the operation and the second. Prints "<load ms> <first ms> <second ms>
// <load cpu ms> <first cpu ms> <second cpu ms>"; image-module-bench.sh runs
// it in fresh processes and takes medians.
// Usage: image_module_bench redaction|print|studio-redaction
#include "Engine/EngineImageOpsModule.h"
#include "Engine/RedactionEffects.h"
#include "library/CaptureFeaturePrint.h"
#include "library/LibraryImageOpsModule.h"
#include "studio/lanes/RecordingRedactionRenderer.h"
#include "studio/lanes/StudioImageOpsModule.h"

#include <QCoreApplication>
#include <QImage>

#include "ProcessCpuTime.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

QImage benchScreen() {
  QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = qRgb((x * 7) & 255, (y * 3) & 255, ((x + y) * 5) & 255);
  }
  return image;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const char *mode = argc > 1 ? argv[1] : "redaction";
  const QImage screen = benchScreen();
  std::function<bool()> load, operation;
  if (std::strcmp(mode, "redaction") == 0) {
    load = [] { return Engine::engineImageOps() != nullptr; };
    const QImage region = screen.copy(400, 300, 600, 200);
    operation = [region] { return Engine::RedactionEffects::pixelated(region, 0.5).has_value(); };
  } else if (std::strcmp(mode, "print") == 0) {
    load = [] { return libraryImageOps() != nullptr; };
    operation = [&screen] { return CaptureFeaturePrint::make(screen).has_value(); };
  } else if (std::strcmp(mode, "studio-redaction") == 0) {
    load = [] { return studioImageOps() != nullptr; };
    RecordingRedaction redaction;
    redaction.start = 0;
    redaction.end = 1;
    redaction.style = RecordingRedaction::Style::blur;
    const RecordingRedactionRenderer::State state{{redaction}, {1}};
    operation = [&screen, state] { return !RecordingRedactionRenderer::apply(state, screen).isNull(); };
  } else {
    std::fprintf(stderr, "unknown operation %s\n", mode);
    return 2;
  }
  double wall[3], cpu[3];
  for (int step = 0; step < 3; ++step) {
    const double cpuStart = processCpuMilliseconds();
    const auto started = std::chrono::steady_clock::now();
    if (!(step == 0 ? load() : operation())) return 1;
    wall[step] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    cpu[step] = processCpuMilliseconds() - cpuStart;
  }
  std::printf("%.2f %.2f %.2f %.2f %.2f %.2f\n", wall[0], wall[1], wall[2], cpu[0], cpu[1], cpu[2]);
  return 0;
}
