#include "studio/render/StudioFrameCompositor.h"

#include "StudioExportFixtures.h"
#include "render/RenderFixtures.h"
#include "media/MovieStill.h"
#include "studio/lanes/RecordingImageOverlay.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "studio/render/StudioRenderOpsModule.h"
#include "support/RecordedMovie.h"
#include "support/RefusedModule.h"


#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <ostream>
#include <thread>
#include <vector>

using namespace exportfixture;

namespace {

const QSize kCanvas(400, 240);

QImage solid(QSize size, QColor colour) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

RecordingStudioExporter::Configuration configurationFor(QSize canvas, double seconds = 4) {
  return plainConfiguration(QStringLiteral("/unused/screen.mov"), canvas, seconds);
}

StudioFrameCompositor::Frame frameAt(const QImage &screen, double t) {
  StudioFrameCompositor::Frame frame;
  frame.screen = screen;
  frame.editorTime = t;
  frame.sourceTime = t;
  return frame;
}

int greyOf(QRgb pixel) { return qGray(pixel); }

TEST(StudioFrameCompositor, APlainLookShowsTheScreenAsItIs) {
  StudioFrameCompositor compositor(configurationFor(kCanvas), kCanvas, RecordingExportTiming{30, false}, false);
  QImage screen = solid(kCanvas, QColor(200, 40, 40));
  {
    QPainter painter(&screen);
    painter.fillRect(QRect(0, 0, 20, 20), Qt::white);
  }
  const QImage composed = compositor.compose(frameAt(screen, 0));
  ASSERT_EQ(composed.size(), kCanvas);
  EXPECT_EQ(composed.pixel(5, 5), screen.pixel(5, 5));
  EXPECT_EQ(composed.pixel(200, 120), screen.pixel(200, 120));
  EXPECT_EQ(composed.pixel(399, 239), screen.pixel(399, 239));
}

// A card with padding, rounded corners and a shadow on a light background.
RecordingStudioExporter::Configuration framedConfiguration() {
  auto configuration = configurationFor(kCanvas);
  configuration.style.background = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor{{}, {}, 0.9, 0.9, 0.9, 1});
  configuration.style.padding = 0.1;
  configuration.style.cornerRadius = 0.08;
  configuration.style.shadow = 1;
  return configuration;
}

// A settled card's screen layer goes through the screen renderer, which draws
// what the processor drawing draws; a screen it would first have to shrink, or
// an export told to use the processor, is drawn by the processor.
TEST(StudioFrameCompositor, TheScreenRendererDrawsASettledCardAsTheProcessorDoes) {
  QImage screen(kCanvas, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) screen.setPixel(x, y, qRgb(x * 255 / kCanvas.width(), y, (x / 7 + y / 5) % 2 * 200));
  StudioFrameCompositor::Switches processorOnly;
  processorOnly.forceProcessor = true;
  StudioFrameCompositor rendered(framedConfiguration(), kCanvas, RecordingExportTiming{30, false}, false);
  StudioFrameCompositor drawn(framedConfiguration(), kCanvas, RecordingExportTiming{30, false}, false, processorOnly);
  const QImage viaRenderer = rendered.compose(frameAt(screen, 0)).copy();
  const QImage viaProcessor = drawn.compose(frameAt(screen, 0)).copy();
  EXPECT_EQ(rendered.statistics().rendererScreenFrames, 1);
  EXPECT_EQ(drawn.statistics().rendererScreenFrames, 0);
  int largest = 0;
  qint64 over3 = 0;
  for (int y = 0; y < kCanvas.height(); ++y)
    for (int x = 0; x < kCanvas.width(); ++x) {
      const QRgb a = viaRenderer.pixel(x, y);
      const QRgb b = viaProcessor.pixel(x, y);
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      largest = std::max(largest, d);
      over3 += d > 3;
    }
  EXPECT_LE(double(over3) / (kCanvas.width() * kCanvas.height()), 0.003) << "only the card's anti-aliased rim may differ; largest " << largest;

  // Four times the canvas: more than twice the card, so the renderer would shrink it first.
  StudioFrameCompositor large(framedConfiguration(), kCanvas, RecordingExportTiming{30, false}, false);
  const QImage big = screen.scaled(kCanvas * 4);
  EXPECT_FALSE(large.compose(frameAt(big, 0)).isNull());
  EXPECT_EQ(large.statistics().rendererScreenFrames, 0);
}

// A frame the renderer declines (a picture not in its pixel format) leaves
// that frame and every later one to the processor, which draws them alike.
TEST(StudioFrameCompositor, AFrameTheScreenRendererDeclinesSendsTheRestToTheProcessor) {
  StudioFrameCompositor compositor(framedConfiguration(), kCanvas, RecordingExportTiming{30, false}, false);
  StudioFrameCompositor::Switches processorOnly;
  processorOnly.forceProcessor = true;
  StudioFrameCompositor reference(framedConfiguration(), kCanvas, RecordingExportTiming{30, false}, false, processorOnly);
  const QImage first = solid(kCanvas, QColor(30, 160, 220));
  (void)compositor.compose(frameAt(first, 0));
  ASSERT_EQ(compositor.statistics().rendererScreenFrames, 1) << "the renderer draws a settled card";
  const QImage declined = solid(kCanvas, QColor(220, 60, 30)).convertToFormat(QImage::Format_RGB32);
  const QImage drawn = compositor.compose(frameAt(declined, 1 / 30.0)).copy();
  EXPECT_GT(psnr(drawn, reference.compose(frameAt(declined, 1 / 30.0))), 40.0) << "the declined frame is drawn all the same";
  const QImage later = solid(kCanvas, QColor(40, 200, 90));
  const QImage next = compositor.compose(frameAt(later, 2 / 30.0)).copy();
  EXPECT_EQ(compositor.statistics().rendererScreenFrames, 1) << "no frame after it goes to the renderer";
  EXPECT_GT(psnr(next, reference.compose(frameAt(later, 2 / 30.0))), 40.0);
}

// While the layout changes, the renderer shapes the card of each frame with
// its shadow and fade, as the processor draws it.
TEST(StudioFrameCompositor, TheScreenRendererDrawsAChangingLayoutAsTheProcessorDoes) {
  auto configuration = framedConfiguration();
  RecordingCameraLayout beside;
  beside.kind = RecordingCameraLayout::Kind::split;
  configuration.cameraLayoutTimeline = RecordingCameraLayoutTimeline::build(
      RecordingCameraLayout{}, {{RecordingCameraLayoutCue{QUuid::createUuid(), 1, 3, beside}, 1, 3}});
  QImage screen(kCanvas, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) screen.setPixel(x, y, qRgb(x * 255 / kCanvas.width(), y, (x / 9 + y / 6) % 2 * 200));
  StudioFrameCompositor::Switches processorOnly;
  processorOnly.forceProcessor = true;
  for (const bool blurred : {false, true}) {
    SCOPED_TRACE(blurred ? "with motion blur" : "without motion blur");
    StudioFrameCompositor rendered(configuration, kCanvas, RecordingExportTiming{30, blurred}, true);
    StudioFrameCompositor drawn(configuration, kCanvas, RecordingExportTiming{30, blurred}, true, processorOnly);
    double during = -1;
    for (double t = 0.5; t < 1.5 && during < 0; t += 1 / 30.0)
      if (!rendered.frameLayout(t).settled && rendered.frameLayout(t).layout.cardRect != rendered.frameLayout(0).layout.cardRect) during = t;
    ASSERT_GE(during, 0) << "the layout changes around its cue's start";
    const QImage viaRenderer = rendered.compose(frameAt(screen, during)).copy();
    const QImage viaProcessor = drawn.compose(frameAt(screen, during)).copy();
    EXPECT_EQ(rendered.statistics().rendererScreenFrames, 1);
    EXPECT_EQ(drawn.statistics().rendererScreenFrames, 0);
    EXPECT_GT(psnr(viaRenderer, viaProcessor), blurred ? 30.0 : 38.0);
  }
}

// A bubble moving to another corner is drawn by the camera renderer, with
// its outline and shadow, as the processor draws it.
TEST(StudioFrameCompositor, TheCameraRendererDrawsAMovingBubbleAsTheProcessorDoes) {
  auto configuration = framedConfiguration();
  configuration.style.camera.isVisible = true;
  RecordingCameraLayout elsewhere;
  elsewhere.corner = RecordingCameraLayout::Corner::topLeading;
  configuration.cameraLayoutTimeline = RecordingCameraLayoutTimeline::build(
      RecordingCameraLayout{}, {{RecordingCameraLayoutCue{QUuid::createUuid(), 1, 3, elsewhere}, 1, 3}});
  QImage camera(320, 180, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < camera.height(); ++y)
    for (int x = 0; x < camera.width(); ++x) camera.setPixel(x, y, qRgb(40 + x / 2, 200 - y, (x / 11 + y / 7) % 2 * 180));
  StudioFrameCompositor::Switches processorOnly;
  processorOnly.forceProcessor = true;
  for (const bool blurred : {false, true}) {
    SCOPED_TRACE(blurred ? "with motion blur" : "without motion blur");
    StudioFrameCompositor rendered(configuration, kCanvas, RecordingExportTiming{30, blurred}, true);
    StudioFrameCompositor drawn(configuration, kCanvas, RecordingExportTiming{30, blurred}, true, processorOnly);
    double during = -1;
    const QRectF resting = rendered.frameLayout(0).layout.bubbleRect;
    for (double t = 0.5; t < 1.5 && during < 0; t += 1 / 30.0) {
      const QRectF bubble = rendered.frameLayout(t).layout.bubbleRect;
      if (!rendered.frameLayout(t).settled && std::abs(bubble.x() - resting.x()) > 20) during = t;
    }
    ASSERT_GE(during, 0) << "the bubble moves around its cue's start";
    StudioFrameCompositor::Frame frame = frameAt(solid(kCanvas, QColor(90, 90, 220)), during);
    frame.camera = camera;
    const QImage viaRenderer = rendered.compose(frame).copy();
    const QImage viaProcessor = drawn.compose(frame).copy();
    EXPECT_EQ(rendered.statistics().rendererCameraFrames, 1);
    EXPECT_EQ(drawn.statistics().rendererCameraFrames, 0);
    const QRect around = rendered.frameLayout(during).layout.bubbleRect.toAlignedRect().adjusted(-12, -12, 12, 16);
    // Blurred, the processor averages its samples inside the frame's own bubble, the renderer each where it lies.
    EXPECT_GT(psnr(viaRenderer.copy(around), viaProcessor.copy(around)), blurred ? 26.0 : 30.0);
    EXPECT_GT(psnr(viaRenderer, viaProcessor), 36.0);
  }
}

// A round sticker on a clear ground, 120 × 120 pixels in the middle of a
// white canvas, with the given corner radius and shadow.
QImage composedDisc(const QTemporaryDir &media, double cornerRadius, double shadow) {
  if (!QFile::exists(media.filePath(QStringLiteral("Disc.png")))) {
    QImage disc(200, 200, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::transparent);
    {
      QPainter painter(&disc);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setBrush(QColor(30, 90, 200));
      painter.setPen(Qt::NoPen);
      painter.drawEllipse(QRectF(0, 0, 200, 200));
    }
    if (!disc.save(media.filePath(QStringLiteral("Disc.png")), "PNG")) return {};
  }
  auto configuration = configurationFor(kCanvas);
  configuration.mediaDirectory = QUrl::fromLocalFile(media.path());
  RecordingImageOverlay picture;
  picture.id = QUuid::createUuid();
  picture.fileName = QStringLiteral("Disc.png");
  picture.end = 4;
  picture.width = 0.3;
  picture.aspect = 1;
  picture.cornerRadius = cornerRadius;
  picture.shadow = shadow;
  configuration.imageOverlays = {picture};
  StudioFrameCompositor compositor(configuration, kCanvas, RecordingExportTiming{30, false}, false);
  return compositor.compose(frameAt(solid(kCanvas, Qt::white), 1)).copy();
}

const QRectF kDiscBox(200 - 60, 120 - 60, 120, 120);

// A picture with square corners casts the shadow of its own pixels: a round
// sticker on a clear ground darkens the screen under its disc, not under the
// corners of its box; with rounded corners the box's outline casts it.
TEST(StudioFrameCompositor, ASquarePicturesShadowFollowsItsOwnPixels) {
  QTemporaryDir media;
  const QImage square = composedDisc(media, 0, 1);
  const QImage rounded = composedDisc(media, 30, 1);
  ASSERT_FALSE(square.isNull());
  const QRectF box = kDiscBox;
  // Just below the box's bottom corner: the disc casts nothing there, a rounded box does.
  const QPoint underCorner = (box.bottomLeft() + QPointF(6, 4)).toPoint();
  // Just below the disc's lowest point: both cast their shadow.
  const QPoint underDisc = QPointF(box.center().x(), box.bottom() + 6).toPoint();
  EXPECT_GT(greyOf(square.pixel(underCorner)), 245) << "no shadow where the picture is clear";
  EXPECT_LT(greyOf(rounded.pixel(underCorner)), greyOf(square.pixel(underCorner)) - 8) << "the rounded box casts it";
  EXPECT_LT(greyOf(square.pixel(underDisc)), 235) << "the disc casts its shadow";
}

// A rounded picture's shadow is cast by a black card under it, which shows
// through the picture's clear pixels; without a shadow, or with square
// corners, the clear pixels stay clear.
TEST(StudioFrameCompositor, ARoundedPictureWithAShadowShowsItsBlackCardThroughItsClearPixels) {
  QTemporaryDir media;
  // Inside the box (and inside its rounded corner), outside the disc.
  const QPoint clearCorner = (kDiscBox.topLeft() + QPointF(12, 12)).toPoint();
  const QPoint discMiddle = kDiscBox.center().toPoint();
  struct Case {
    double cornerRadius;
    double shadow;
    bool black;
  };
  for (const Case &c : {Case{30, 1, true}, Case{30, 0.2, true}, Case{30, 0, false}, Case{0, 1, false}}) {
    SCOPED_TRACE(testing::Message() << "corner radius " << c.cornerRadius << ", shadow " << c.shadow);
    const QImage composed = composedDisc(media, c.cornerRadius, c.shadow);
    ASSERT_FALSE(composed.isNull());
    if (c.black)
      EXPECT_LT(greyOf(composed.pixel(clearCorner)), 10);
    else
      EXPECT_GT(greyOf(composed.pixel(clearCorner)), 245);
    EXPECT_EQ(composed.pixel(discMiddle), qRgb(30, 90, 200)) << "the picture lies over its card";
  }
}

// A rounded sticker that fades in over its first second and out over its last.
RecordingStudioExporter::Configuration fadingStickerConfiguration(const QTemporaryDir &media) {
  QImage sticker(160, 160, QImage::Format_ARGB32_Premultiplied);
  sticker.fill(QColor(200, 60, 40));
  sticker.save(media.filePath(QStringLiteral("Sticker.png")), "PNG");
  auto configuration = configurationFor(kCanvas);
  configuration.mediaDirectory = QUrl::fromLocalFile(media.path());
  RecordingImageOverlay overlay;
  overlay.id = QUuid::createUuid();
  overlay.fileName = QStringLiteral("Sticker.png");
  overlay.end = 4;
  overlay.width = 0.3;
  overlay.aspect = 1;
  overlay.cornerRadius = 24;
  overlay.shadow = 1;
  overlay.fadeIn = 1;
  overlay.fadeOut = 1;
  configuration.imageOverlays = {overlay};
  return configuration;
}

// The sticker's shadow is kept from frame to frame while it looks the same;
// every frame of a fade in and out, whatever came before it, is what a
// compositor drawing that frame alone draws.
TEST(StudioFrameCompositor, AnImageOverlaysShadowFollowsItsFadeFrameByFrame) {
  QTemporaryDir media;
  const auto configuration = fadingStickerConfiguration(media);
  const QImage screen = solid(kCanvas, Qt::white);
  StudioFrameCompositor running(configuration, kCanvas, RecordingExportTiming{30, false}, false);
  const QPoint underSticker(kCanvas.width() / 2, kCanvas.height() / 2 + 64);
  std::optional<int> fullShadow;
  for (const double t : {1.5, 1.6, 0.25, 0.5, 2.0, 3.75, 3.9, 2.5}) {
    SCOPED_TRACE(testing::Message() << "t = " << t);
    const QImage composed = running.compose(frameAt(screen, t)).copy();
    StudioFrameCompositor alone(configuration, kCanvas, RecordingExportTiming{30, false}, false);
    const QImage expected = alone.compose(frameAt(screen, t));
    ASSERT_FALSE(composed.isNull());
    EXPECT_EQ(composed, expected);
    const int grey = greyOf(composed.pixel(underSticker));
    if (t >= 1 && t <= 3) {
      EXPECT_LT(grey, 250) << "the shadow is there";
      if (fullShadow) {
        EXPECT_EQ(grey, *fullShadow);
      }
      fullShadow = grey;
    } else if (fullShadow) {
      EXPECT_GT(grey, *fullShadow) << "a fading sticker casts a fainter shadow";
    }
  }
}

// A picture a user lays over a recording: a still of our recorder's, saved as
// PNG with a clear disc and a half-clear band cut into it; and the recording's
// own pictures as the screen under it.
struct RecordedOverlay {
  QImage screenAt(double t) const {
    return MovieStill::frame(recorded.path, t, 4096)
        .scaled(kCanvas)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  recordedmovie::Recorded recorded;
};

RecordedOverlay recordedOverlay(const QTemporaryDir &media) {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(640, 360);
  recipe.seconds = 4;
  RecordedOverlay made{recordedmovie::shared(QStringLiteral("overlay-layers.mov"), recipe)};
  QImage picture = MovieStill::frame(made.recorded.path, 2.5, 4096).copy(37, 21, 301, 227);
  picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(20.5, 30.25, 90, 70));
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(QRect(0, 180, 301, 30), QColor(0, 0, 0, 120));
  }
  picture.save(media.filePath(QStringLiteral("Still.png")), "PNG");
  return made;
}

struct OverlayLook {
  const char *name;
  double cornerRadius;
  double shadow;
  double rotation;
  double opacity;
};

void PrintTo(const OverlayLook &look, std::ostream *os) { *os << look.name; }

class OverlayLayers : public testing::TestWithParam<OverlayLook> {};

// An overlay that stays the same from frame to frame is laid from what its
// fills left the frame before; each frame, steady or fading, over a screen
// that changes under it, is what a compositor drawing that frame alone draws.
TEST_P(OverlayLayers, EveryFrameIsWhatACompositorDrawingItAloneDraws) {
  const OverlayLook &look = GetParam();
  QTemporaryDir media;
  const RecordedOverlay recorded = recordedOverlay(media);
  auto configuration = configurationFor(kCanvas);
  configuration.mediaDirectory = QUrl::fromLocalFile(media.path());
  RecordingImageOverlay overlay;
  overlay.id = QUuid::createUuid();
  overlay.fileName = QStringLiteral("Still.png");
  overlay.end = 4;
  overlay.center = QPointF(0.43, 0.55);
  overlay.width = 0.37;
  overlay.aspect = 301.0 / 227;
  overlay.cornerRadius = look.cornerRadius;
  overlay.shadow = look.shadow;
  overlay.rotation = look.rotation;
  overlay.opacity = look.opacity;
  overlay.fadeIn = 0.5;
  overlay.fadeOut = 0.5;
  configuration.imageOverlays = {overlay};
  StudioFrameCompositor running(configuration, kCanvas, RecordingExportTiming{30, false}, false);
  for (const double t : {1.0, 1.1, 1.2, 1.3, 0.3, 0.35, 2.0, 2.1, 2.2, 3.8, 3.9, 1.5}) {
    SCOPED_TRACE(testing::Message() << "t = " << t);
    const QImage screen = recorded.screenAt(t);
    ASSERT_EQ(screen.size(), kCanvas);
    const QImage composed = running.compose(frameAt(screen, t)).copy();
    StudioFrameCompositor alone(configuration, kCanvas, RecordingExportTiming{30, false}, false);
    const QImage expected = alone.compose(frameAt(screen, t));
    ASSERT_EQ(composed.size(), expected.size());
    const renderfixtures::Mismatch differ = renderfixtures::mismatch(composed, expected);
    EXPECT_EQ(differ.count, 0) << "first at " << differ.first.x() << "," << differ.first.y();
    EXPECT_NE(expected, alone.compose(frameAt(screen, 4.5))) << "the overlay shows";
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, OverlayLayers,
                         testing::Values(OverlayLook{"rounded_with_a_shadow", 24, 1, 0, 1},
                                         OverlayLook{"rounded_turned_faint_shadow", 31, 0.6, 17, 1},
                                         OverlayLook{"square_with_a_shadow", 0, 1, 0, 1},
                                         OverlayLook{"rounded_without_a_shadow", 24, 0, 0, 1},
                                         OverlayLook{"half_opaque_turned", 24, 1, -8, 0.5}),
                         [](const testing::TestParamInfo<OverlayLook> &info) { return std::string(info.param.name); });

// A frame begun before the frame showing the same camera picture is finished
// (the export keeps one frame begun ahead) shows that picture in its bubble,
// and the next camera picture replaces it.
TEST(StudioFrameCompositor, FramesBegunAheadShareTheirCameraPicturesBubble) {
  auto configuration = framedConfiguration();
  configuration.style.camera.isVisible = true;
  configuration.cameraAspect = 4.0 / 3;
  const QImage green = solid(QSize(160, 120), QColor(30, 220, 30));
  const QImage violet = solid(QSize(160, 120), QColor(160, 40, 220));
  const auto frameWith = [](const QImage &screen, const QImage &camera, double t) {
    auto frame = frameAt(screen, t);
    frame.camera = camera;
    return frame;
  };
  // Each frame a new screen picture, so that no frame is a repeat of the one before.
  const std::vector<StudioFrameCompositor::Frame> frames = {
      frameWith(solid(kCanvas, QColor(10, 10, 10)), green, 0), frameWith(solid(kCanvas, QColor(20, 20, 20)), green, 1.0 / 30),
      frameWith(solid(kCanvas, QColor(30, 30, 30)), violet, 2.0 / 30)};
  StudioFrameCompositor ahead(configuration, kCanvas, RecordingExportTiming{30, false}, true);
  StudioFramePool pool(kCanvas);
  std::vector<StudioFrameCompositor::PendingFrame> pending;
  auto first = ahead.begin(frames[0], pool);
  ASSERT_TRUE(first);
  pending.push_back(std::move(first).value());
  for (std::size_t i = 1; i < frames.size(); ++i) {
    auto begun = ahead.begin(frames[i], pool);
    ASSERT_TRUE(begun);
    ahead.finish(pending.back());
    pending.push_back(std::move(begun).value());
  }
  ahead.finish(pending.back());
  const QRectF bubble = ahead.frameLayout(0).layout.bubbleRect;
  ASSERT_GT(bubble.width(), 10);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i);
    StudioFrameCompositor alone(configuration, kCanvas, RecordingExportTiming{30, false}, true);
    EXPECT_EQ(pending[i].destination, alone.compose(frames[i]));
  }
  const QPoint centre = bubble.center().toPoint();
  EXPECT_GT(qGreen(pending[1].destination.pixel(centre)), 200);
  EXPECT_GT(qBlue(pending[2].destination.pixel(centre)), 180) << "the next camera picture";
}

TEST(StudioFrameCompositor, TheCardHasRoundedCornersAndCastsItsShadowDownwards) {
  StudioFrameCompositor compositor(framedConfiguration(), kCanvas, RecordingExportTiming{30, false}, false);
  const QRectF card = compositor.baseLayout().cardRect;
  ASSERT_GT(card.left(), 10);
  const QImage composed = compositor.compose(frameAt(solid(kCanvas, Qt::black), 0));
  EXPECT_LT(greyOf(composed.pixel(int(card.center().x()), int(card.center().y()))), 5) << "the screen inside";
  EXPECT_GT(greyOf(composed.pixel(int(card.left()) + 1, int(card.top()) + 1)), 150) << "the rounded corner leaves the backdrop";
  EXPECT_LT(greyOf(composed.pixel(int(card.left()) + 1, int(card.center().y()))), 5) << "a straight edge is sharp";
  const int below = greyOf(composed.pixel(int(card.center().x()), int(card.bottom()) + 4));
  const int above = greyOf(composed.pixel(int(card.center().x()), int(card.top()) - 4));
  EXPECT_LT(below, above) << "the shadow falls below the card";
  EXPECT_LT(below, 225);
}

TEST(StudioFrameCompositor, AStillStretchIsComposedOnceAndReused) {
  StudioFrameCompositor compositor(framedConfiguration(), kCanvas, RecordingExportTiming{30, false}, false);
  StudioFramePool pool(kCanvas);
  const QImage screen = solid(kCanvas, Qt::darkBlue);
  auto first = compositor.begin(frameAt(screen, 0), pool);
  ASSERT_TRUE(first);
  compositor.finish(first.value());
  auto second = compositor.begin(frameAt(screen, 1.0 / 30), pool);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->reusesComposedFrame);
  EXPECT_EQ(second->destination.constBits(), first->destination.constBits()) << "the very buffer again";
  compositor.finish(second.value());
  EXPECT_EQ(compositor.statistics().reusedComposedFrames, 1);

  // Equal pixels in another picture are another frame.
  auto third = compositor.begin(frameAt(screen.copy(), 2.0 / 30), pool);
  ASSERT_TRUE(third);
  EXPECT_FALSE(third->reusesComposedFrame);
}

// The export begins a frame before it finishes the one before: a repeat is
// reused all the same, and gets the buffer once that frame is drawn.
TEST(StudioFrameCompositor, AFrameBegunBeforeTheOneItRepeatsIsFinishedReusesIt) {
  StudioFrameCompositor compositor(framedConfiguration(), kCanvas, RecordingExportTiming{30, false}, false);
  StudioFramePool pool(kCanvas);
  const QImage screen = solid(kCanvas, Qt::darkBlue);
  const QImage other = solid(kCanvas, Qt::darkRed);
  auto first = compositor.begin(frameAt(screen, 0), pool);
  ASSERT_TRUE(first);
  auto second = compositor.begin(frameAt(screen, 1.0 / 30), pool);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->reusesComposedFrame);
  compositor.finish(first.value());
  // A new picture is begun before the repeat is finished; the repeat still finds its frame.
  auto third = compositor.begin(frameAt(other, 2.0 / 30), pool);
  ASSERT_TRUE(third);
  EXPECT_FALSE(third->reusesComposedFrame);
  compositor.finish(second.value());
  compositor.finish(third.value());
  EXPECT_EQ(second->destination.constBits(), first->destination.constBits()) << "the very buffer";
  const QPoint centre(kCanvas.width() / 2, kCanvas.height() / 2);
  EXPECT_EQ(second->destination.pixel(centre), first->destination.pixel(centre));
  EXPECT_NE(third->destination.pixel(centre), first->destination.pixel(centre));
  EXPECT_EQ(compositor.statistics().reusedComposedFrames, 1);
  EXPECT_EQ(compositor.statistics().composedFrames, 2);
}

TEST(StudioFrameCompositor, AnActiveTextOverlayComposesEveryFrame) {
  auto configuration = framedConfiguration();
  RecordingTextOverlay caption;
  caption.start = 0;
  caption.end = 1;
  caption.text = QStringLiteral("Hello");
  configuration.textOverlays = {caption};
  StudioFrameCompositor compositor(configuration, kCanvas, RecordingExportTiming{30, false}, false);
  StudioFramePool pool(kCanvas);
  const QImage screen = solid(kCanvas, Qt::darkBlue);
  for (const double t : {0.0, 1.0 / 30, 2.0 / 30}) {
    auto pending = compositor.begin(frameAt(screen, t), pool);
    ASSERT_TRUE(pending);
    EXPECT_FALSE(pending->reusesComposedFrame) << t;
    compositor.finish(pending.value());
  }
  // After the overlay's end the first frame is new, the next reuses it.
  auto after = compositor.begin(frameAt(screen, 1.0), pool);
  compositor.finish(after.value());
  EXPECT_FALSE(after->reusesComposedFrame);
  EXPECT_TRUE(compositor.begin(frameAt(screen, 1.0 + 1.0 / 30), pool)->reusesComposedFrame);
}

TEST(StudioFrameCompositor, ARepeatedScreenFrameCopiesTheScreenLayerUnderANewPointer) {
  auto configuration = framedConfiguration();
  PointerCaptureFile capture;
  for (int i = 0; i <= 40; ++i) capture.travel.append(PointerTravelSample{i * 0.1, 0.2 + 0.015 * i, 0.5});
  PointerTimeline::Inputs pointer;
  pointer.capture = &capture;
  pointer.duration = 4;
  pointer.recordingSizeInPoints = QSizeF(kCanvas);
  pointer.clipTimeline = &configuration.clipTimeline;
  configuration.pointerTimeline = PointerTimeline::build(pointer);
  StudioFrameCompositor compositor(configuration, kCanvas, RecordingExportTiming{30, false}, false);
  StudioFramePool pool(kCanvas);
  const QImage screen = solid(kCanvas, Qt::darkBlue);
  for (int i = 0; i < 4; ++i) {
    auto frame = frameAt(screen, 1 + i / 30.0);
    frame.sourceRepeatsOnNextFrame = true;
    auto pending = compositor.begin(frame, pool);
    ASSERT_TRUE(pending);
    EXPECT_FALSE(pending->reusesComposedFrame) << "the pointer moves";
    compositor.finish(pending.value());
  }
  EXPECT_EQ(compositor.statistics().reusedScreenFrames, 3);
}

TEST(StudioFrameCompositor, APictureInPictureLayoutSettlesOnlyAtTheEndsOfAZoom) {
  auto configuration = framedConfiguration();
  configuration.style.camera.isVisible = true;
  configuration.style.camera.shrinksDuringZoom = true;
  configuration.style.camera.zoomShrinkAmount = 0.4;
  ZoomCue zoom;
  zoom.start = 1;
  zoom.end = 3;
  zoom.anchorMode = ZoomAnchorMode::pinnedAnchor;
  ViewportTimeline::Inputs inputs;
  inputs.cues = {zoom};
  inputs.clipTimeline = &configuration.clipTimeline;
  configuration.viewportTimeline = ViewportTimeline::build(inputs);
  StudioFrameCompositor compositor(configuration, kCanvas, RecordingExportTiming{30, false}, true);
  int unsettled = 0;
  for (int i = 0; i <= 120; ++i) {
    const double t = i / 30.0;
    const double progress = configuration.viewportTimeline.zoomProgress(t);
    const auto layout = compositor.frameLayout(t);
    const double scale = 1 - 0.4 * std::clamp(progress, 0.0, 1.0);
    if (std::abs(scale - 1) < 1e-4) {
      ASSERT_TRUE(layout.settled) << t;
      EXPECT_FALSE(layout.settled->isShrunk) << t;
    } else if (std::abs(scale - 0.6) < 1e-4) {
      ASSERT_TRUE(layout.settled) << t;
      EXPECT_TRUE(layout.settled->isShrunk) << t;
    } else {
      EXPECT_FALSE(layout.settled) << t;
      ++unsettled;
    }
  }
  EXPECT_GT(unsettled, 0) << "the camera shrinks and grows back over some frames";
}

TEST(StudioFrameCompositor, TheCameraBubbleShowsTheCameraFillingIt) {
  auto configuration = framedConfiguration();
  configuration.style.camera.isVisible = true;
  configuration.cameraAspect = 4.0 / 3;
  StudioFrameCompositor compositor(configuration, kCanvas, RecordingExportTiming{30, false}, true);
  auto frame = frameAt(solid(kCanvas, Qt::black), 0);
  frame.camera = solid(QSize(160, 120), QColor(30, 220, 30));
  const QImage composed = compositor.compose(frame);
  const QRectF bubble = compositor.frameLayout(0).layout.bubbleRect;
  ASSERT_GT(bubble.width(), 10);
  const QRgb centre = composed.pixel(int(bubble.center().x()), int(bubble.center().y()));
  EXPECT_GT(qGreen(centre), 200);
  EXPECT_LT(qRed(centre), 60);
  // Without a camera picture the same place shows the screen.
  const QImage without = compositor.compose(frameAt(solid(kCanvas, Qt::black), 1));
  EXPECT_LT(qGreen(without.pixel(int(bubble.center().x()), int(bubble.center().y()))), 20);
}

TEST(StudioFrameCompositor, ACutOutCameraThatCannotBeSegmentedShowsAsTheWholeBubble) {
  auto configuration = framedConfiguration();
  configuration.style.camera.isVisible = true;
  const RecordingCameraLayout cutout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::cutout);
  configuration.style.camera.layout = cutout;
  configuration.cameraLayoutTimeline = RecordingCameraLayoutTimeline::build(cutout, {});
  configuration.cameraAspect = 4.0 / 3;
  auto frame = frameAt(solid(kCanvas, Qt::black), 0);
  frame.camera = solid(QSize(160, 120), QColor(30, 220, 30));
  frame.cameraMicros = 0;
  // No matte track, and no segmentation: the whole bubble, so the person is not lost.
  const testsupport::RefusedModule noSegmentation(PlatformModule::kImageOpsModuleName);
  StudioFrameCompositor compositor(configuration, kCanvas, RecordingExportTiming{30, false}, true);
  const auto geometry = compositor.frameLayout(0).layout;
  ASSERT_GT(geometry.cameraCutout, 0.99);
  const QRectF picture = StudioFrameCompositor::cameraFillRect(QSizeF(160, 120), geometry.bubbleRect);
  const QPointF right(picture.left() + picture.width() * 0.7, picture.center().y());
  ASSERT_TRUE(geometry.bubbleRect.contains(right));
  const QImage bubble = compositor.compose(frame);
  EXPECT_GT(qGreen(bubble.pixel(right.toPoint())), 180) << "no matte: the whole bubble";
  EXPECT_EQ(compositor.statistics().segmentedMattes, 0);
}

// A 32-point square cursor picture of one colour, hot spot at its top-left corner.
PointerArtwork squareArtwork(const QString &id, QColor colour) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  solid(QSize(32, 32), colour).save(&buffer, "PNG");
  return PointerArtwork{id, png, {0, 0}, {32, 32}};
}

QColor artworkColour(int index) { return QColor::fromHsv((index * 9) % 360, 255, 255); }

TEST(StudioFrameCompositor, PointerPicturesStayBoundedAndRightWhileTheRecordingSwitchesBetweenMany) {
  // The pointer rests in the middle and changes its picture every tenth of a
  // second: picture 0 between each of 40 others, more than the cache keeps.
  constexpr int kOthers = 40;
  static_assert(kOthers + 1 > StudioFrameCompositor::kPointerPictureCacheCount);
  auto configuration = configurationFor(kCanvas, 9);
  PointerCaptureFile capture;
  for (int index = 0; index <= kOthers; ++index)
    capture.artwork.append(squareArtwork(QStringLiteral("picture-%1").arg(index), artworkColour(index)));
  QList<int> shown;
  for (int other = 1; other <= kOthers; ++other) shown << 0 << other;
  for (int step = 0; step < shown.size(); ++step)
    capture.travel.append(PointerTravelSample{step * 0.1, 0.5, 0.5, PointerTravelSample::PointerTravelKind::move,
                                              QStringLiteral("picture-%1").arg(shown.at(step))});
  PointerTimeline::Inputs pointer;
  pointer.capture = &capture;
  pointer.duration = 9;
  pointer.recordingSizeInPoints = QSizeF(kCanvas);
  pointer.clipTimeline = &configuration.clipTimeline;
  configuration.pointerTimeline = PointerTimeline::build(pointer);
  StudioFrameCompositor compositor(configuration, kCanvas, RecordingExportTiming{30, false}, false);
  const QImage screen = solid(kCanvas, Qt::black);
  for (int step = 0; step < shown.size(); ++step) {
    const QImage composed = compositor.compose(frameAt(screen, step * 0.1 + 0.05));
    // Just below and right of the hot spot lies the picture's inside.
    const QColor seen = composed.pixelColor(kCanvas.width() / 2 + 4, kCanvas.height() / 2 + 4);
    const QColor expected = artworkColour(shown.at(step));
    EXPECT_NEAR(seen.red(), expected.red(), 3) << "step " << step << ", picture " << shown.at(step);
    EXPECT_NEAR(seen.green(), expected.green(), 3) << "step " << step << ", picture " << shown.at(step);
    EXPECT_NEAR(seen.blue(), expected.blue(), 3) << "step " << step << ", picture " << shown.at(step);
    EXPECT_LE(compositor.cachedPointerPictures(), StudioFrameCompositor::kPointerPictureCacheCount) << step;
    EXPECT_LE(compositor.cachedPointerPictureBytes(), StudioFrameCompositor::kPointerPictureCacheBytes) << step;
  }
  // Picture 0, used every other step, is never the least recently used: each picture is decoded once.
  EXPECT_EQ(compositor.statistics().decodedPointerPictures, kOthers + 1);
  EXPECT_EQ(compositor.cachedPointerPictures(), StudioFrameCompositor::kPointerPictureCacheCount);
}

TEST(StudioFrameCompositor, PointerPicturesUsedInTurnAreDecodedAgainOnceLetGo) {
  // A cycle longer than the cache evicts each picture before its next turn.
  const int pictures = int(StudioFrameCompositor::kPointerPictureCacheCount) + 2;
  auto configuration = configurationFor(kCanvas, 8);
  PointerCaptureFile capture;
  for (int index = 0; index < pictures; ++index)
    capture.artwork.append(squareArtwork(QStringLiteral("turn-%1").arg(index), artworkColour(index)));
  for (int step = 0; step < 2 * pictures; ++step)
    capture.travel.append(PointerTravelSample{step * 0.1, 0.5, 0.5, PointerTravelSample::PointerTravelKind::move,
                                              QStringLiteral("turn-%1").arg(step % pictures)});
  PointerTimeline::Inputs pointer;
  pointer.capture = &capture;
  pointer.duration = 8;
  pointer.recordingSizeInPoints = QSizeF(kCanvas);
  pointer.clipTimeline = &configuration.clipTimeline;
  configuration.pointerTimeline = PointerTimeline::build(pointer);
  StudioFrameCompositor compositor(configuration, kCanvas, RecordingExportTiming{30, false}, false);
  const QImage screen = solid(kCanvas, Qt::black);
  for (int step = 0; step < 2 * pictures; ++step) {
    const QImage composed = compositor.compose(frameAt(screen, step * 0.1 + 0.05));
    const QColor seen = composed.pixelColor(kCanvas.width() / 2 + 4, kCanvas.height() / 2 + 4);
    EXPECT_NEAR(seen.hue(), artworkColour(step % pictures).hue(), 2) << "step " << step;
  }
  EXPECT_EQ(compositor.statistics().decodedPointerPictures, 2 * pictures);
}

TEST(StudioFrameCompositor, TheBackdropOfEachStyle) {
  const QSize size(200, 100);
  RecordingStudioStyle style;
  style.shadow = 0;
  style.background = AnnotationBackgroundStyle::none();
  EXPECT_EQ(greyOf(StudioFrameCompositor::renderBackdrop(size, std::nullopt, style, studioFrameOps()).pixel(50, 50)), 10)
      << "no background: grey 0.04";
  AnnotationBackgroundGradient gradient;
  gradient.colors = {AnnotationBackgroundColor{{}, {}, 0, 0, 0, 1}, AnnotationBackgroundColor{{}, {}, 1, 1, 1, 1}};
  gradient.startPoint = QPointF(0, 0);
  gradient.endPoint = QPointF(0, 1);
  style.background = AnnotationBackgroundStyle::gradient(gradient);
  const QImage vertical = StudioFrameCompositor::renderBackdrop(size, std::nullopt, style, studioFrameOps());
  EXPECT_LT(greyOf(vertical.pixel(100, 1)), 10) << "black at the top";
  EXPECT_GT(greyOf(vertical.pixel(100, 98)), 245) << "white at the bottom";
  EXPECT_EQ(vertical.pixel(10, 50), vertical.pixel(190, 50)) << "the same across";
}

struct CornerCase {
  const char *name;
  QRectF rect;
  double radius;
  bool rounded;
};

const CornerCase kCornerCases[] = {
    {"HalfAPixelIsPlain", {0, 0, 100, 50}, 0.5, false},
    {"LargerThanHalfIsACapsule", {0, 0, 100, 50}, 80, true},
    {"Ordinary", {0, 0, 100, 50}, 10, true},
};

class CardOutline : public testing::TestWithParam<CornerCase> {};

TEST_P(CardOutline, IsRoundedOnlyAboveHalfAPixelAndAtMostACapsule) {
  const auto &row = GetParam();
  const QPainterPath path = StudioFrameCompositor::roundedPath(row.rect, row.radius);
  EXPECT_EQ(path.contains(QPointF(0.6, 0.6)), !row.rounded);
  EXPECT_TRUE(path.contains(row.rect.center()));
  // A capsule: the radius cut to half the shorter side, so the middle of the left edge is still inside.
  EXPECT_TRUE(path.contains(QPointF(1, 25)));
}

INSTANTIATE_TEST_SUITE_P(Corners, CardOutline, testing::ValuesIn(kCornerCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StudioFrameOps, MotionBlurSamplesAverageInSixteenBits) {
  const StudioFrameOps *ops = studioFrameOps();
  ASSERT_NE(ops, nullptr);
  // A white screen drawn at 24 places: a pixel that only one of them covers
  // gets 255 / 24, not the drift of 24 blends of eight bits.
  const QImage white = solid(QSize(10, 10), Qt::white);
  QImage canvas = solid(QSize(300, 20), Qt::black);
  std::vector<StudioScreenSample> samples;
  for (int k = 0; k < 24; ++k) samples.push_back(StudioScreenSample{QRectF(k * 10, 0, 10, 10), QRectF(0, 0, 300, 20), 0});
  ops->drawScreen(canvas, white, samples.data(), int(samples.size()), 1);
  for (int k = 0; k < 24; ++k) EXPECT_EQ(qRed(canvas.pixel(k * 10 + 5, 5)), 11) << k;
  EXPECT_EQ(qRed(canvas.pixel(5, 15)), 0) << "where no sample reaches, what lay below";
}

TEST(StudioFramePool, NeverHandsOutAFrameSomeoneStillHolds) {
  StudioFramePool pool(QSize(8, 8));
  QImage first = pool.acquire();
  const uchar *firstPixels = first.constBits();
  QImage held = first;  // the encoder's copy
  first = QImage();
  QImage second = pool.acquire();
  EXPECT_NE(second.constBits(), firstPixels);
  held = QImage();
  second = QImage();
  const QImage third = pool.acquire();
  EXPECT_EQ(third.constBits(), firstPixels);
  EXPECT_EQ(pool.allocatedCount(), 2) << "released frames are reused";
}

// Compositors working side by side take their frames from one pool: no frame
// goes to two holders at once, and the pool keeps no more frames than were
// ever held together.
TEST(StudioFramePool, ThreadsTakingFramesAtOnceNeverShareOne) {
  StudioFramePool pool(QSize(16, 16));
  constexpr int kThreads = 3;
  constexpr int kHeldEach = 2;
  std::atomic<int> shared{0};
  std::atomic<int> failedAcquires{0};
  std::vector<std::thread> takers;
  for (int t = 0; t < kThreads; ++t)
    takers.emplace_back([&, t] {
      for (int round = 0; round < 400; ++round) {
        std::vector<QImage> held;
        for (int k = 0; k < kHeldEach; ++k) {
          QImage frame = pool.acquire();
          if (frame.isNull()) {
            ++failedAcquires;
            continue;
          }
          frame.fill(QColor(t * 60, round % 256, k * 100));
          held.push_back(frame);
        }
        std::this_thread::yield();
        for (int k = 0; k < int(held.size()); ++k)
          if (held[std::size_t(k)].pixel(7, 7) != qRgb(t * 60, round % 256, k * 100)) ++shared;
      }
    });
  for (std::thread &taker : takers) taker.join();
  EXPECT_EQ(failedAcquires.load(), 0);
  EXPECT_EQ(shared.load(), 0) << "a frame was drawn into by another holder";
  EXPECT_LE(pool.allocatedCount(), kThreads * kHeldEach);
}

}  // namespace
