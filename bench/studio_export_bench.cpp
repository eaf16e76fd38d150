// The Studio's movie export of a generated recording with zooms, a camera
// bubble, captions and two image overlays, at the export settings' defaults
// (medium quality, fast, original size, 60 fps, motion blur on): seconds of
// video per second of wall time and processor time (run through
// studio-export-bench.sh, which writes the inputs and times ffmpeg beside it).
//
// Usage: studio_export_bench <folder with screen.mov, camera.mov, media/> <h264|hevc> [seconds]
#include "ProcessCpuTime.h"
#include "studio/export/StudioMovieExporter.h"
#include "studio/look/RecordingStudioCanvas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>

namespace {

std::vector<ZoomCue> benchZooms() {
  std::vector<ZoomCue> cues;
  // A zoom in and out every 15 seconds, half pinned, half following the pointer.
  for (int i = 0; i < 4; ++i) {
    ZoomCue cue;
    cue.id = QUuid::createUuid();
    cue.start = 3 + i * 15;
    cue.end = cue.start + 6;
    cue.zoom = 1.8;
    cue.anchorMode = i % 2 ? ZoomAnchorMode::pinnedAnchor : ZoomAnchorMode::pointerAnchor;
    cue.pinnedPoint = QPointF(0.3 + 0.1 * i, 0.4);
    cues.push_back(cue);
  }
  return cues;
}

}  // namespace

int main(int argc, char **argv) {
  QGuiApplication application(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <folder> <h264|hevc> [seconds]\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const bool hevc = QByteArray(argv[2]) == "hevc";
  const double seconds = argc > 3 ? QByteArray(argv[3]).toDouble() : 60;

  RecordingStudioExporter::Configuration configuration;
  configuration.screenURL = QUrl::fromLocalFile(folder.filePath("screen.mov"));
  configuration.cameraURL = QUrl::fromLocalFile(folder.filePath("camera.mov"));
  configuration.cameraAspect = 16.0 / 9;
  configuration.style = RecordingStudioStyle();
  configuration.clipTimeline = RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, seconds);
  configuration.canvasSize = RecordingStudioCanvas::originalCanvasSize(QSizeF(1920, 1080), configuration.style,
                                                                       QRectF(0, 0, 1, 1));
  configuration.fitContentAspect = 16.0 / 9;
  configuration.usesUniformPadding = true;
  configuration.cameraLayoutTimeline = RecordingCameraLayoutTimeline::build(configuration.style.camera.layout, {});
  PointerCaptureFile capture;
  for (int i = 0; i <= int(seconds * 10); ++i)
    capture.travel.append(PointerTravelSample{i * 0.1, 0.5 + 0.3 * std::sin(i * 0.05), 0.5 + 0.2 * std::cos(i * 0.07)});
  ViewportTimeline::Inputs zoom;
  zoom.cues = benchZooms();
  zoom.capture = &capture;
  zoom.clipTimeline = &configuration.clipTimeline;
  configuration.viewportTimeline = ViewportTimeline::build(zoom);
  std::vector<RecordingSubtitleCue> captions;
  for (int i = 0; i < int(seconds / 3); ++i)
    captions.push_back(RecordingSubtitleCue{QUuid::createUuid(), i * 3.0, i * 3.0 + 2.5,
                                            QStringLiteral("Caption number %1 of the generated recording").arg(i + 1)});
  configuration.subtitleTimeline = SubtitleTimeline(captions);
  for (int i = 0; i < 2; ++i) {
    RecordingImageOverlay overlay;
    overlay.id = QUuid::createUuid();
    overlay.fileName = QStringLiteral("overlay%1.png").arg(i + 1);
    overlay.start = 5 + i * 20;
    overlay.end = overlay.start + 15;
    overlay.center = QPointF(0.25 + 0.5 * i, 0.25);
    overlay.width = 0.2;
    overlay.aspect = 4.0 / 3;
    overlay.cornerRadius = 16;
    overlay.shadow = 0.5;
    overlay.fadeIn = 0.5;
    overlay.fadeOut = 0.5;
    configuration.imageOverlays.push_back(overlay);
  }
  configuration.mediaDirectory = QUrl::fromLocalFile(folder.filePath("media"));
  configuration.exportSettings.codec = hevc ? VideoCompressionCodec::hevc : VideoCompressionCodec::h264;
  configuration.exportSettings.container = VideoExportContainer::mov;

  const double cpuBefore = processCpuMilliseconds();
  QElapsedTimer clock;
  clock.start();
  // As the application starts it: on a thread of the exporter's own, below the interface.
  StudioMovieExporter exporter;
  const auto exported = exporter.exportMovie(configuration, {}, nullptr).result();
  const double wall = clock.nsecsElapsed() / 1e9;
  const double cpu = (processCpuMilliseconds() - cpuBefore) / 1e3;
  if (!exported) {
    std::fprintf(stderr, "export failed: %s\n", qPrintable(exported.errorMessage()));
    return 1;
  }
  std::printf("movie %s\n", qPrintable(exported->toLocalFile()));
  std::printf("codec %s wall_seconds %.2f video_seconds_per_second %.3f cpu_seconds %.1f\n", hevc ? "hevc" : "h264", wall,
              seconds / wall, cpu);
  return 0;
}
