// The preview's passing states (a layout gliding after an edit, a camera bubble
// being dragged, the crop being edited) drawn by the export's own compositor:
// everything but what the state moves is the exported frame, pixel for pixel
// within the encoder's loss.
#include "studio/RecordingStudioWindow.h"
#include "studio/StudioExportFixtures.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/StudioWindowOnScreen.h"
#include "studio/canvas/StudioCanvas.h"
#include "studio/export/StudioMovieExporter.h"
#include "studio/render/StudioFrameCompositor.h"
#include "support/MovieInspection.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace studiotest;

namespace {

// In the still stretch of the recording, where a decoded frame is the frame the recorder wrote.
constexpr double kStateAt = 4.0;
constexpr int kStateFrame = 120;

// The bound leaves room for the encoder's loss on a small picture with sharp edges.
constexpr double kStateSame = 24.0;
// Below this a region shows something else.
constexpr double kStateDifferent = 20.0;

QImage stateBlanked(QImage image, const std::vector<QRect> &areas) {
  image = image.convertToFormat(QImage::Format_RGB32);
  QPainter painter(&image);
  for (const QRect &area : areas) painter.fillRect(area, Qt::black);
  return image;
}

// Kept beside the test's output for a look.
void keepState(const QImage &image, const QString &name) {
  QDir().mkpath(QStringLiteral(GLIMMORA_TEST_OUTPUT_DIR "/preview-states"));
  image.save(QStringLiteral(GLIMMORA_TEST_OUTPUT_DIR "/preview-states/") + name + QStringLiteral(".png"));
}

double stateRegionPsnr(const QImage &a, const QImage &b, const QRect &area) {
  const QRect inside = area.intersected(a.rect());
  return exportfixture::psnr(a.copy(inside), b.copy(inside));
}

class StudioPreviewStatesTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioWindow> window;
  QImage exported;
  std::unique_ptr<StudioFrameCompositor> geometry;

  // A recording with its camera, a pointer that clicks and a shortcut typed
  // just before kStateAt, a pixelate box, a picture fading in and a text.
  void SetUp() override {
    project.addCamera();
    project.writeManifest([](CaptureManifest &manifest) {
      manifest.pointerSynthesized = true;
      manifest.pressEffectsBaked = false;
    });
    PointerCaptureFile capture;
    for (double t = 0; t <= 10; t += 0.25) capture.travel.append(PointerTravelSample{t, 0.55, 0.35});
    PointerPressEvent down = press(kStateAt - 0.05);
    down.x = 0.55;
    down.y = 0.35;
    capture.presses.append(down);
    capture.keystrokes.append(RecordingKeystrokeEvent{kStateAt - 0.2, {QStringLiteral("Ctrl")}, QStringLiteral("K")});
    project.writeInput(capture);

    ASSERT_TRUE(QDir(project.path()).mkpath(QStringLiteral("media")));
    QImage sticker(90, 60, QImage::Format_RGB32);
    sticker.fill(QColor(250, 250, 250));
    QPainter(&sticker).fillRect(QRect(0, 30, 90, 30), QColor(20, 20, 60));
    ASSERT_TRUE(sticker.save(project.file(QStringLiteral("media/Sticker.png")), "PNG"));

    RecordingEditDocument document;
    RecordingImageOverlay picture;
    picture.id = QUuid::createUuid();
    picture.fileName = QStringLiteral("Sticker.png");
    picture.start = kStateAt - 0.5;
    picture.end = 10;
    picture.fadeIn = 1;  // half faded in at kStateAt
    picture.center = QPointF(0.22, 0.3);
    picture.width = 0.22;
    picture.aspect = 1.5;
    picture.cornerRadius = 0.25;
    picture.shadow = 0.8;
    document.imageOverlays = std::vector{picture};
    RecordingRedaction box;
    box.id = QUuid::createUuid();
    box.start = 0;
    box.end = 10;
    box.rect = QRectF(0.02, 0.6, 0.3, 0.38);
    box.amount = 1;
    document.redactions = std::vector{box};
    RecordingTextOverlay text = RecordingTextOverlay::created(0, 10);
    text.text = QStringLiteral("Caption");
    text.center = QPointF(0.5, 0.12);
    document.textOverlays = std::vector{text};
    document.showsKeystrokes = true;
    document.showsClickEffects = true;
    project.writeEdit(document);

    window = std::make_unique<RecordingStudioWindow>(project.url(), services.bundle(), services.policy);
    ASSERT_TRUE(studiotest::showUntilOpened(*window));
    ASSERT_TRUE(model().isLoaded());
    ASSERT_TRUE(model().hasCameraVideo());
    // A large pointer, so that its region tells it apart.
    RecordingStudioStyle style = model().style();
    style.cursorScale = 3;
    model().setStyle(style);
    ASSERT_FALSE(model().redactions(kStateAt).empty());
    ASSERT_FALSE(model().images(kStateAt).empty());

    VideoCompressionSettings settings = model().exportSettings();
    settings.frameRate = VideoExportFrameRate::fps30;
    settings.motionBlurEnabled = false;
    settings.quality = VideoCompressionQuality::high;
    settings.codec = VideoCompressionCodec::h264;
    model().setExportSettings(settings);
    const RecordingStudioExporter::Configuration configuration = model().makeExportConfiguration();
    const auto movie = StudioMovieExporter::run(configuration, {}, nullptr);
    ASSERT_TRUE(movie) << movie.errorMessage().toStdString();
    const QList<QImage> pictures = movietest::decodePictures(movie->toLocalFile());
    QFile::remove(movie->toLocalFile());
    ASSERT_GT(pictures.size(), kStateFrame);
    exported = pictures[kStateFrame];
    geometry = std::make_unique<StudioFrameCompositor>(configuration, exported.size(), RecordingExportTiming{30, false}, true);

    // Only this test's frames are composed: the canvas, at its own size, would ask for another compositor.
    window->hide();
    model().seek(kStateAt);
    ASSERT_TRUE(studiotest::waitUntilShowing(model(), kStateAt));
  }

  RecordingStudioModel &model() const { return window->model(); }
  StudioCanvasComposition &composition() const { return window->canvas()->composition(); }

  QImage compose(bool isEditingVideoCrop) {
    QImage previewed(exported.size(), QImage::Format_ARGB32_Premultiplied);
    previewed.fill(Qt::transparent);
    QPainter painter(&previewed);
    composition().compose(painter, QSizeF(previewed.size()), isEditingVideoCrop, kStateAt);
    return previewed;
  }
  // The frame of the state as it stands, once composed on the pool.
  QImage composedFrame(bool isEditingVideoCrop) {
    QImage previewed;
    EXPECT_TRUE(testsupport::waitUntil([&] {
      previewed = compose(isEditingVideoCrop);
      return composition().lastFrameIsCurrent();
    }, 10000));
    return previewed;
  }

  // What the recorder's pixels show at kStateAt, in the exported frame's pixels.
  QRect onScreen(const QRectF &unit) const {
    const QRectF screen = geometry->screenRect(kStateAt);
    return QRectF(screen.left() + unit.left() * screen.width(), screen.top() + unit.top() * screen.height(),
                  unit.width() * screen.width(), unit.height() * screen.height())
        .toAlignedRect();
  }
  QRect onCanvas(const QRectF &unit) const {
    const QSizeF size(exported.size());
    return QRectF(unit.left() * size.width(), unit.top() * size.height(), unit.width() * size.width(),
                  unit.height() * size.height())
        .toAlignedRect();
  }
  QRect bubble() const { return geometry->frameLayout(kStateAt).layout.bubbleRect.toAlignedRect(); }
  // A bubble with the reach of its shadow.
  static QRect shadowed(const QRect &rect) { return rect.adjusted(-6, -6, 6, 8); }

  // What stays in every state: the pixelated box, the pointer with its click and the shortcut's pill.
  void expectTheCardsOverlays(const QImage &previewed, const char *state) {
    keepState(previewed, QString::fromUtf8(state));
    keepState(exported, QStringLiteral("exported"));
    EXPECT_GT(stateRegionPsnr(previewed, exported, onScreen({0.02, 0.6, 0.3, 0.38})), kStateSame) << state << ": the pixelate box";
    EXPECT_GT(stateRegionPsnr(previewed, exported, onScreen({0.5, 0.28, 0.12, 0.2})), kStateSame) << state << ": the pointer";
    const QRectF card = geometry->frameLayout(kStateAt).layout.cardRect;
    const QRect pill = QRectF(card.left() + card.width() * 0.3, card.bottom() - card.height() * 0.3, card.width() * 0.4,
                              card.height() * 0.3)
                           .toAlignedRect();
    EXPECT_GT(stateRegionPsnr(previewed, exported, pill), kStateSame) << state << ": the keystroke pill";
  }
  void expectTheCanvasOverlays(const QImage &previewed, const char *state) {
    EXPECT_GT(stateRegionPsnr(previewed, exported, onCanvas({0.09, 0.17, 0.26, 0.27})), kStateSame) << state << ": the picture";
    EXPECT_GT(stateRegionPsnr(previewed, exported, onCanvas({0.3, 0.04, 0.4, 0.16})), kStateSame) << state << ": the text";
  }
};

TEST_F(StudioPreviewStatesTest, TheRegionsMeasuredShowWhatTheyStandFor) {
  // The measure tells the overlays apart from the recording under them.
  const QImage settled = composedFrame(false);
  ASSERT_TRUE(composition().lastFrameWasExported());
  expectTheCardsOverlays(settled, "settled");
  expectTheCanvasOverlays(settled, "settled");
  RecordingStudioStyle style = model().style();
  style.hidesCursor = true;
  model().setStyle(style);
  composition().invalidate();
  const QImage hidden = composedFrame(false);
  EXPECT_LT(stateRegionPsnr(hidden, exported, onScreen({0.5, 0.28, 0.12, 0.2})), kStateDifferent) << "the pointer's region";
}

TEST_F(StudioPreviewStatesTest, ADraggedBubbleMovesOverTheExportedFrame) {
  (void)composedFrame(false);
  const QPoint by(0, -exported.height() / 2);
  composition().setBubbleOffset(QPointF(by));
  const QImage dragged = composedFrame(false);
  EXPECT_FALSE(composition().lastFrameWasExported());
  const QRect from = shadowed(bubble());
  const QRect to = from.translated(by);
  EXPECT_GT(exportfixture::psnr(stateBlanked(dragged, {from, to}), stateBlanked(exported, {from, to})), kStateSame);
  EXPECT_LT(stateRegionPsnr(dragged, exported, bubble().translated(by)), kStateDifferent) << "the bubble is where it was dragged";
  expectTheCardsOverlays(dragged, "drag");
  expectTheCanvasOverlays(dragged, "drag");
  composition().setBubbleOffset(std::nullopt);
}

TEST_F(StudioPreviewStatesTest, AGlideAfterALayoutEditCarriesOnlyTheBubble) {
  (void)composedFrame(false);
  const QRect from = shadowed(bubble());
  model().editLayout(kStateAt, QStringLiteral("Move Camera"),
                     [](RecordingCameraLayout &layout) { layout.corner = RecordingCameraLayout::Corner::topTrailing; });
  ASSERT_TRUE(composition().isMorphing());
  // A frame well into the glide, composed while it runs (by the compositor built for the edit, or by the one before).
  QTest::qWait(120);
  QSignalSpy built(&composition(), &StudioCanvasComposition::compositorReady);
  QSignalSpy composed(&composition(), &StudioCanvasComposition::frameComposed);
  (void)compose(false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return built.count() + composed.count() > 0; }, 5000));
  const QImage gliding = compose(false);
  ASSERT_TRUE(composition().isMorphing()) << "the frame shown is one of the glide";
  EXPECT_FALSE(composition().lastFrameWasExported());
  const QRect to = shadowed(StudioFrameCompositor(model().makeExportConfiguration(), exported.size(),
                                                  RecordingExportTiming{30, false}, true)
                                .frameLayout(kStateAt)
                                .layout.bubbleRect.toAlignedRect());
  ASSERT_FALSE(to.intersects(from));
  const QRect path = from.united(to);
  EXPECT_GT(exportfixture::psnr(stateBlanked(gliding, {path}), stateBlanked(exported, {path})), kStateSame);
  EXPECT_LT(stateRegionPsnr(gliding, exported, bubble()), kStateDifferent) << "the bubble has left its corner";
  expectTheCardsOverlays(gliding, "glide");
  expectTheCanvasOverlays(gliding, "glide");
}

TEST_F(StudioPreviewStatesTest, TheCropEditorShowsTheScreenAloneWithTheCardsOverlays) {
  (void)composedFrame(false);
  model().beginVideoCrop();
  const QImage cropping = composedFrame(true);
  EXPECT_FALSE(composition().lastFrameWasExported());
  // No crop was made: the whole picture is the exported card, without the camera and the canvas's overlays.
  expectTheCardsOverlays(cropping, "crop");
  EXPECT_LT(stateRegionPsnr(cropping, exported, bubble()), kStateDifferent) << "no camera while the crop is edited";
  EXPECT_LT(stateRegionPsnr(cropping, exported, onCanvas({0.3, 0.04, 0.4, 0.16})), kStateDifferent) << "no text either";
  const QRect corner = onCanvas({0, 0, 0.02, 0.02});
  EXPECT_GT(stateRegionPsnr(cropping, exported, corner), kStateSame) << "the same background";
  model().cancelVideoCrop();
}

}  // namespace
