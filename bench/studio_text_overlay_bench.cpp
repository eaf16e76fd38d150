// Drawing text overlays into 1080p frames, as the export does for every
// output frame: a settled title with its drop shadow, letters blurring in and
// words sliding up. Prints CPU milliseconds per frame for each.
#include "studio/motion/RecordingTextOverlayRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <ctime>

int main(int argc, char **argv) {
  QGuiApplication application(argc, argv);
  const QSize canvas(1920, 1080);
  QImage frame(canvas, QImage::Format_ARGB32_Premultiplied);

  using Effect = RecordingTextAnimation::Effect;
  using Unit = RecordingTextAnimation::Unit;
  struct Case {
    const char *name;
    Effect effect;
    Unit unit;
    bool shadow;
  };
  const Case cases[] = {{"settled title", Effect::none, Unit::all, false},
                        {"settled title, shadow", Effect::none, Unit::all, true},
                        {"letters blurring in", Effect::blur, Unit::letters, true},
                        {"words sliding up, shadow", Effect::slideUp, Unit::words, true}};
  for (const Case &item : cases) {
    RecordingTextOverlay overlay = RecordingTextOverlay::created(0, 4);
    overlay.text = QStringLiteral("Every frame of the export\ndraws this overlay again");
    overlay.animationIn.effect = item.effect;
    overlay.animationIn.unit = item.unit;
    overlay.animationIn.duration = 1.5;
    constexpr int kFrames = 120;
    const std::clock_t start = std::clock();
    for (int i = 0; i < kFrames; ++i) {
      frame.fill(Qt::black);
      QPainter painter(&frame);
      RecordingTextOverlayRenderer::draw(painter, overlay, i / 60.0, 4, QSizeF(canvas), 1, item.shadow);
    }
    const double ms = 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC / kFrames;
    std::printf("text overlay 1080p, %s: %.2f ms CPU per frame\n", item.name, ms);
  }
  return 0;
}
