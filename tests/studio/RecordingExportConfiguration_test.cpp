// The Studio's export and the final video made for the shelf and the library
// read one project the same way: the recorder's movies, manifest and pointer
// track with one edit give one exporter configuration, field by field.
#include "studio/StudioModelTestSupport.h"

#include "recording/CameraMovieWriter.h"
#include "recording/ScreenRecordingWriter.h"
#include "studio/export/RecordingSessionRenderer.h"
#include "support/MovieSetUp.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>
#include <set>
#include <tuple>

using namespace studiotest;

namespace {

constexpr int kScreenWidth = 322;
constexpr int kScreenHeight = 182;
constexpr double kCameraLeadIn = 0.4;

// A screen picture with a bar that moves with `index`.
QImage screenPicture(int index) {
  QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
  picture.fill(QColor(38, 42, 51));
  QPainter painter(&picture);
  painter.fillRect(QRect(12 + (index * 5) % (kScreenWidth - 60), 50, 36, 44), QColor(226, 122, 38));
  return picture;
}

// `seconds` of a 440 Hz tone from `at`, in blocks of a tenth of a second as the sound arrives.
void writeTone(ScreenRecordingWriter &writer, double at, double seconds, int channels, ScreenRecordingAudioKind kind) {
  constexpr int kBlock = 4800;
  std::vector<float> block(std::size_t(kBlock) * std::size_t(channels));
  for (int b = 0; b * 0.1 < seconds; ++b) {
    for (int i = 0; i < kBlock; ++i)
      for (int c = 0; c < channels; ++c)
        block[std::size_t(i * channels + c)] = 0.2f * float(std::sin(2 * M_PI * 440 * (b * kBlock + i) / 48000.0));
    writer.writeAudioSample(block.data(), kBlock, channels, at + b * 0.1, kind);
  }
}

// A screen movie as the recorder writes it, once per process: two seconds of
// movement at 30 frames a second, then a still screen (a frame a second) for
// three more, with the system sound in stereo and the microphone in mono.
QString recordedScreen() {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/recorded/screen.mov");
  if (QFile::exists(path)) return path;
  QDir().mkpath(QFileInfo(path).absolutePath());
  ScreenRecordingWriter writer;
  writer.videoQueueCapacity = 10000;
  EXPECT_TRUE(testsupport::setUpNow(writer, path, kScreenWidth, kScreenHeight, true, true).ok());
  constexpr double kStart = 100;
  const auto frame = [&](double t, int index) {
    ScreenStreamFrame shown;
    shown.image = screenPicture(index);
    shown.uptime = kStart + t;
    shown.screenRect = QRectF(0, 0, kScreenWidth, kScreenHeight);
    shown.contentRect = shown.screenRect;
    writer.writeVideoFrame(shown);
  };
  for (int i = 0; i < 60; ++i) frame(i / 30.0, i);
  for (int second = 2; second <= 5; ++second) frame(second, 60);
  writeTone(writer, kStart, 5, 2, ScreenRecordingAudioKind::system);
  writeTone(writer, kStart, 5, 1, ScreenRecordingAudioKind::microphone);
  QObject context;
  std::optional<ScreenRecordingWriterResult> result;
  writer.finishWriting(&context, [&](const ScreenRecordingWriterResult &finished) { result = finished; });
  EXPECT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }, 20000));
  EXPECT_TRUE(result && !result->error);
  return path;
}

// A camera movie as the camera recorder writes it, starting kCameraLeadIn after the screen.
QString recordedCamera() {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/recorded/camera.mov");
  if (QFile::exists(path)) return path;
  QDir().mkpath(QFileInfo(path).absolutePath());
  CameraMovieWriter writer;
  writer.videoQueueCapacity = 10000;
  EXPECT_TRUE(testsupport::setUpNow(writer, path, 320, 240).ok());
  for (int i = 0; i < 120; ++i) {
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor(40 + i, 120, 90));
    writer.writeVideoFrame(picture, 50 + i / 30.0);
  }
  QObject context;
  bool finished = false;
  writer.finish(&context, [&](const std::optional<CameraRecordingResult> &) { finished = true; });
  EXPECT_TRUE(testsupport::waitUntil([&] { return finished; }, 20000));
  return path;
}

QByteArray arrowPng() {
  QImage arrow(16, 24, QImage::Format_ARGB32_Premultiplied);
  arrow.fill(Qt::transparent);
  QPainter painter(&arrow);
  painter.setBrush(Qt::black);
  painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(0, 20), QPointF(12, 14)}));
  painter.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  arrow.save(&buffer, "PNG");
  return png;
}

// What the pointer and keyboard recorders leave: the pointer sampled at 60 a
// second with its artwork, two clicks and two keystrokes.
PointerCaptureFile recordedInput() {
  PointerCaptureFile capture;
  capture.artwork.append(PointerArtwork{QStringLiteral("arrow-1"), arrowPng(), {0, 0}, {16, 24}});
  for (int i = 0; i <= 300; ++i) {
    const double t = i / 60.0;
    PointerTravelSample sample{t, 0.2 + 0.5 * std::min(1.0, t / 3), 0.3 + 0.3 * std::sin(t), {}, {}};
    if (i == 0) sample.artworkID = QStringLiteral("arrow-1");
    capture.travel.append(sample);
  }
  for (double at : {1.0, 3.2}) {
    capture.presses.append(press(at));
    capture.presses.append(press(at + 0.12, PointerPressEvent::PressPhase::up));
  }
  capture.keystrokes.append(RecordingKeystrokeEvent{1.5, {QStringLiteral("Ctrl")}, QStringLiteral("S")});
  capture.keystrokes.append(RecordingKeystrokeEvent{2.6, {}, QStringLiteral("Return")});
  return capture;
}

// The manifest the recording manager writes for the movies above.
CaptureManifest recordedManifest(bool camera) {
  CaptureManifest manifest;
  manifest.duration = 5;
  manifest.pixelWidth = kScreenWidth;
  manifest.pixelHeight = kScreenHeight;
  manifest.pixelScale = 1;
  manifest.includesSystemAudio = true;
  manifest.includesMicrophone = true;
  manifest.pointerSynthesized = true;
  manifest.pressEffectsBaked = false;
  manifest.pressEffectsEnabled = true;
  manifest.source = CaptureManifest::Source{QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), {}};
  if (camera) {
    manifest.cameraLeadIn = kCameraLeadIn;
    manifest.cameraWidth = 320;
    manifest.cameraHeight = 240;
  }
  return manifest;
}

// What a recording left in its project folder besides the screen movie and the manifest.
struct RecordedFiles {
  bool camera = false;
  bool input = true;
  // A narration recorded afterwards, stored as the Studio stores it.
  bool narration = false;
  // "edit.json"; without it, the project is as the recording left it.
  bool edited = true;
};

// A recording project as a recording leaves it.
class RecordedProjectFolder {
public:
  explicit RecordedProjectFolder(const RecordedFiles &files) : m_camera(files.camera) {
    m_path = QDir(m_root.path()).filePath(QStringLiteral("Demo.glimmora-rec"));
    QDir().mkpath(m_path);
    EXPECT_TRUE(QFile::copy(recordedScreen(), file(QStringLiteral("screen.mov"))));
    if (files.camera) {
      EXPECT_TRUE(QFile::copy(recordedCamera(), file(QStringLiteral("camera.mov"))));
    }
    if (files.input) {
      const auto input = recordedInput().encode();
      EXPECT_TRUE(input);
      if (input) testsupport::writeFile(file(QStringLiteral("input.json")), *input);
    }
    // The picture and the sound the edit placed on its lanes.
    QDir().mkpath(file(QStringLiteral("media")));
    EXPECT_TRUE(screenPicture(3).save(file(QStringLiteral("media/8C2B6A57-3E51-4C5B-9E0C-0D1B5A3F7C21.png"))));
    testmovie::Recipe music;
    music.video = false;
    music.seconds = 3;
    EXPECT_TRUE(testmovie::write(file(QStringLiteral("media/2F0E4D61-7B8A-4C39-A1D2-5E6F7A8B9C0D.m4a")), music));
    if (files.narration) {
      testmovie::Recipe voice;
      voice.video = false;
      voice.seconds = 4;
      QString error;
      EXPECT_TRUE(testmovie::write(file(QStringLiteral("audio-replacement.m4a")), voice, &error)) << error.toStdString();
    }
  }

  [[nodiscard]] QUrl url() const { return QUrl::fromLocalFile(m_path); }
  [[nodiscard]] QString file(const QString &name) const { return QDir(m_path).filePath(name); }
  [[nodiscard]] RecordingSession session() const { return RecordingSession{url()}; }

  void writeManifest(const std::function<void(CaptureManifest &)> &change) const {
    CaptureManifest manifest = recordedManifest(m_camera);
    if (change) change(manifest);
    const auto bytes = manifest.encode();
    ASSERT_TRUE(bytes);
    testsupport::writeFile(file(QStringLiteral("capture.json")), *bytes);
  }
  void writeEdit(const RecordingEditDocument &document) const {
    ASSERT_TRUE(RecordingEditDocumentFiles::save(m_path, document));
  }

private:
  QTemporaryDir m_root;
  QString m_path;
  bool m_camera;
};

ZoomCue zoomCue(double start, double end, double zoom) {
  ZoomCue cue;
  cue.id = QUuid::createUuid();
  cue.start = start;
  cue.end = end;
  cue.zoom = zoom;
  return cue;
}

// An edit of every lane, as the Studio saves it.
RecordingEditDocument everyLaneEdited() {
  RecordingEditDocument document;
  document.formatVersion = RecordingEditDocument::kCurrentFormatVersion;
  RecordingStudioStyle style;
  style.padding = 0.08;
  style.cornerRadius = 0.3;
  style.cursorScale = 1.4;
  document.style = style;
  document.zoomEnabled = true;
  document.zoomCues = {zoomCue(0.8, 2.2, 2), zoomCue(3.0, 4.0, 1.6)};
  document.clips = std::vector<RecordingClipSegment>{{QUuid::createUuid(), 0, 2.5, 1}, {QUuid::createUuid(), 2.5, 5, 2}};
  RecordingCameraLayoutCue layout;
  layout.id = QUuid::createUuid();
  layout.start = 1;
  layout.end = 2;
  layout.layout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::split);
  document.cameraLayoutCues = std::vector{layout};
  RecordingTextOverlay text = RecordingTextOverlay::created(0.5, 2);
  text.id = QUuid::createUuid();
  text.text = QStringLiteral("Saving the file");
  document.textOverlays = std::vector{text};
  RecordingRedaction redaction;
  redaction.id = QUuid::createUuid();
  redaction.start = 1;
  redaction.end = 3;
  document.redactions = std::vector{redaction};
  RecordingImageOverlay picture;
  picture.id = QUuid::createUuid();
  picture.fileName = QStringLiteral("8C2B6A57-3E51-4C5B-9E0C-0D1B5A3F7C21.png");
  picture.displayName = QStringLiteral("logo.png");
  picture.start = 2;
  picture.end = 4;
  picture.aspect = double(kScreenWidth) / kScreenHeight;
  document.imageOverlays = std::vector{picture};
  RecordingAudioClip music;
  music.id = QUuid::createUuid();
  music.fileName = QStringLiteral("2F0E4D61-7B8A-4C39-A1D2-5E6F7A8B9C0D.m4a");
  music.displayName = QStringLiteral("theme.m4a");
  music.start = 0.5;
  music.trimEnd = 3;
  music.fileDuration = 3;
  music.volume = 0.6;
  document.audioClips = std::vector{music};
  VideoCompressionSettings settings;
  settings.codec = VideoCompressionCodec::h264;
  settings.frameRate = VideoExportFrameRate::fps30;
  settings.container = VideoExportContainer::mp4;
  document.exportSettings = settings.toJson();
  document.showsClickEffects = true;
  document.showsKeystrokes = true;
  document.keystrokePlacement = RecordingKeystrokePlacement::topLeft;
  document.showsSpeedBadge = true;
  document.speedBadgePlacement = RecordingKeystrokePlacement::bottomRight;
  document.showsSubtitles = true;
  document.subtitleCues = std::vector{RecordingSubtitleCue{QUuid::createUuid(), 0.5, 2.0, QStringLiteral("save it now")}};
  document.subtitleWords = std::vector{RecordingTranscriptWord{QStringLiteral("save"), 0.5, 0.9},
                                       RecordingTranscriptWord{QStringLiteral("it"), 0.9, 1.2},
                                       RecordingTranscriptWord{QStringLiteral("now"), 1.2, 1.9}};
  document.subtitleVerticalPosition = 0.8;
  document.subtitleFontScale = 1.2;
  document.subtitleWordHighlight = true;
  document.exportAspect = QStringLiteral("original");
  document.exportAspectMode = QStringLiteral("fill");
  document.videoCropRect = QRectF(0.1, 0.05, 0.8, 0.9);
  document.audioVolume = 0.8;
  return document;
}

// Editor times across the edit, clips and zooms included.
const std::vector<double> kEditorTimes{0, 0.35, 0.9, 1.25, 1.8, 2.4, 2.6, 3.1, 3.5, 3.74};

// The clips' spans and speeds; a project never edited names its one clip anew each time it is read.
std::vector<std::tuple<double, double, double>> clipSpans(const RecordingClipTimeline &timeline) {
  std::vector<std::tuple<double, double, double>> spans;
  for (const RecordingClipSegment &segment : timeline.segments)
    spans.emplace_back(segment.sourceStart, segment.sourceEnd, segment.speed);
  return spans;
}

// Every field of the two configurations, in the order the type declares them.
void expectSameConfiguration(const RecordingStudioExporter::Configuration &studio,
                             const RecordingStudioExporter::Configuration &headless, bool clipsAreStored) {
  EXPECT_EQ(studio.screenURL, headless.screenURL);
  EXPECT_EQ(studio.cameraURL, headless.cameraURL);
  EXPECT_EQ(studio.cameraOffset, headless.cameraOffset);
  EXPECT_EQ(studio.cameraAspect, headless.cameraAspect);
  EXPECT_TRUE(studio.style == headless.style) << "style";
  EXPECT_TRUE(studio.cameraLayoutTimeline == headless.cameraLayoutTimeline) << "camera layout timeline";
  EXPECT_EQ(studio.viewportTimeline.duration(), headless.viewportTimeline.duration());
  EXPECT_TRUE(studio.viewportTimeline.frames() == headless.viewportTimeline.frames()) << "viewport timeline";
  ASSERT_EQ(studio.pointerTimeline.has_value(), headless.pointerTimeline.has_value()) << "pointer timeline";
  if (studio.pointerTimeline) {
    EXPECT_EQ(studio.pointerTimeline->duration(), headless.pointerTimeline->duration());
    EXPECT_TRUE(studio.pointerTimeline->frames() == headless.pointerTimeline->frames()) << "pointer frames";
    std::set<QString> artwork;
    for (const PointerFrame &frame : studio.pointerTimeline->frames()) artwork.insert(frame.artworkID.value_or(QString()));
    for (const QString &id : artwork) {
      const auto named = id.isEmpty() ? std::optional<QString>() : std::optional(id);
      EXPECT_EQ(studio.pointerTimeline->artwork(named), headless.pointerTimeline->artwork(named)) << id.toStdString();
    }
  }
  EXPECT_EQ(studio.showsPressEffects, headless.showsPressEffects) << "press effects";
  ASSERT_EQ(studio.keystrokeTimeline.has_value(), headless.keystrokeTimeline.has_value()) << "keystroke timeline";
  if (studio.keystrokeTimeline) {
    EXPECT_EQ(studio.keystrokeTimeline->events(), headless.keystrokeTimeline->events());
  }
  EXPECT_EQ(studio.keystrokePlacement, headless.keystrokePlacement);
  EXPECT_EQ(studio.speedBadgeTimeline, headless.speedBadgeTimeline) << "speed badge timeline";
  EXPECT_EQ(studio.speedBadgePlacement, headless.speedBadgePlacement);
  EXPECT_EQ(studio.subtitleTimeline, headless.subtitleTimeline) << "subtitle timeline";
  EXPECT_EQ(studio.subtitleStyle, headless.subtitleStyle);
  ASSERT_EQ(studio.karaokeTimeline.has_value(), headless.karaokeTimeline.has_value()) << "karaoke timeline";
  if (studio.karaokeTimeline) {
    for (double t : {0.0, 0.6, 1.0, 1.3, 1.95, 3.0})
      EXPECT_EQ(studio.karaokeTimeline->line(t), headless.karaokeTimeline->line(t)) << t;
  }
  EXPECT_EQ(studio.canvasSize, headless.canvasSize);
  EXPECT_EQ(studio.videoCropRect, headless.videoCropRect);
  EXPECT_EQ(clipSpans(studio.clipTimeline), clipSpans(headless.clipTimeline));
  if (clipsAreStored) {
    EXPECT_TRUE(studio.clipTimeline == headless.clipTimeline) << "clip timeline";
  }
  EXPECT_TRUE(studio.exportSettings == headless.exportSettings) << "export settings";
  EXPECT_EQ(studio.exportSettings.toJson(), headless.exportSettings.toJson());
  EXPECT_EQ(studio.audioReplacementURL, headless.audioReplacementURL);
  EXPECT_EQ(studio.audioVolume, headless.audioVolume);
  EXPECT_EQ(studio.reframe.has_value(), headless.reframe.has_value()) << "reframe track";
  EXPECT_TRUE(studio.reframe == headless.reframe) << "reframe track";
  EXPECT_EQ(studio.fitContentAspect, headless.fitContentAspect);
  EXPECT_EQ(studio.usesUniformPadding, headless.usesUniformPadding);
  EXPECT_EQ(studio.motionTimeline.duration(), headless.motionTimeline.duration());
  EXPECT_TRUE(studio.motionTimeline.base() == headless.motionTimeline.base()) << "motion base layout";
  EXPECT_TRUE(studio.motionTimeline.samples() == headless.motionTimeline.samples()) << "motion samples";
  for (double t : kEditorTimes) EXPECT_EQ(studio.motionTimeline.sample(t), headless.motionTimeline.sample(t)) << t;
  EXPECT_TRUE(studio.textOverlays == headless.textOverlays) << "text overlays";
  EXPECT_TRUE(studio.redactions == headless.redactions) << "redactions";
  EXPECT_TRUE(studio.imageOverlays == headless.imageOverlays) << "image overlays";
  EXPECT_TRUE(studio.audioClips == headless.audioClips) << "audio clips";
  EXPECT_EQ(studio.mediaDirectory, headless.mediaDirectory);
}

struct SameProjectCase {
  const char *name;
  RecordedFiles files;
  std::function<void(CaptureManifest &)> manifest;
  std::function<void(RecordingEditDocument &)> edit;
};

void PrintTo(const SameProjectCase &row, std::ostream *out) { *out << row.name; }

class OneConfiguration : public testing::TestWithParam<SameProjectCase> {};

TEST_P(OneConfiguration, TheStudiosExportAndTheFinalVideoAgreeOnEveryField) {
  Services services;
  RecordedProjectFolder project(GetParam().files);
  project.writeManifest(GetParam().manifest);
  if (GetParam().files.edited) {
    RecordingEditDocument document = everyLaneEdited();
    if (GetParam().edit) GetParam().edit(document);
    project.writeEdit(document);
  }

  auto model = openedModel(services, project.url());
  ASSERT_TRUE(model->isLoaded()) << model->loadError().value_or(QString()).toStdString();
  const RecordingStudioExporter::Configuration studio = model->makeExportConfiguration();
  const auto headless = RecordingSessionRenderer::makeConfiguration(
      project.session(), RecordingEditDocumentFiles::read(project.file(QStringLiteral("edit.json"))));
  ASSERT_TRUE(headless) << headless.errorMessage().toStdString();
  expectSameConfiguration(studio, *headless, GetParam().files.edited);
  for (const RecordingAudioClip &clip : headless->audioClips) EXPECT_GE(clip.start, 0) << "added sound starts in the edit";
  model->teardown();
}

const SameProjectCase kSameProjectCases[] = {
    // The style's camera bubble is visible, but the recording has no camera.
    {"RecorderManifestAndEveryLane", {}, {}, {}},
    {"OlderManifestWithoutPressEffectsBaked", {}, [](CaptureManifest &m) { m.pressEffectsBaked.reset(); }, {}},
    {"PressEffectsBakedIntoTheMovie", {}, [](CaptureManifest &m) { m.pressEffectsBaked = true; }, {}},
    {"PointerNotSynthesized", {}, [](CaptureManifest &m) { m.pointerSynthesized = false; }, {}},
    {"NoPointerTrack", {.input = false}, {}, {}},
    {"ClickEffectsLeftToTheManifest", {}, [](CaptureManifest &m) { m.pressEffectsEnabled = false; },
     [](RecordingEditDocument &d) { d.showsClickEffects.reset(); }},
    {"TwoPixelsAPoint", {}, [](CaptureManifest &m) { m.pixelScale = 2; }, {}},
    {"WideFillFollowsThePointer", {}, {},
     [](RecordingEditDocument &d) {
       d.exportAspect = QStringLiteral("wide16x9");
       d.videoCropRect.reset();
     }},
    {"VerticalFillFollowsTheRealPointer", {}, [](CaptureManifest &m) { m.pointerSynthesized = false; },
     [](RecordingEditDocument &d) { d.exportAspect = QStringLiteral("vertical9x16"); }},
    {"SquareFit", {}, {},
     [](RecordingEditDocument &d) {
       d.exportAspect = QStringLiteral("square");
       d.exportAspectMode = QStringLiteral("fit");
     }},
    {"ZoomOffCursorHidden", {}, {},
     [](RecordingEditDocument &d) {
       d.zoomEnabled = false;
       RecordingStudioStyle style = d.style;
       style.hidesCursor = true;
       d.style = style;
     }},
    {"SpeedBadgeWithoutASpedUpClip", {}, {},
     [](RecordingEditDocument &d) { d.clips = std::vector<RecordingClipSegment>{{QUuid::createUuid(), 0.5, 4.5, 1}}; }},
    {"CameraMovieWithLayouts", {.camera = true}, {}, {}},
    {"CameraHiddenByTheStyle", {.camera = true}, {},
     [](RecordingEditDocument &d) {
       RecordingStudioStyle style = d.style;
       style.camera.isVisible = false;
       d.style = style;
     }},
    {"SubtitlesOffKeystrokesOff", {}, {},
     [](RecordingEditDocument &d) {
       d.showsSubtitles = false;
       d.showsKeystrokes = false;
     }},
    // Not one this Studio writes: the clip is moved to the start of the edit.
    {"AnAudioClipBeforeTheStart", {}, {}, [](RecordingEditDocument &d) { d.audioClips->front().start = -1.5; }},
    // While the user has no saved style and no export defaults of their own.
    {"NeverEdited", {.edited = false}, {}, {}},
    {"NeverEditedWithACamera", {.camera = true, .edited = false}, {}, {}},
    // The narration stays the sound of the final video, as the user chose it.
    {"ReplacementNarration", {.narration = true}, {},
     [](RecordingEditDocument &d) {
       d.replacementAudioFileName = QStringLiteral("audio-replacement.m4a");
       d.replacementAudioDisplayName = QStringLiteral("take 2.m4a");
     }},
};

INSTANTIATE_TEST_SUITE_P(Projects, OneConfiguration, testing::ValuesIn(kSameProjectCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
