#pragma once

#include "studio/render/StudioRenderKernels.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace render {

struct StudioRenderOps;
class StudioKernelPool;

// The drop shadow of a morphing card, in canvas pixels.
struct StudioMorphShadow {
  double offset = 0;
  double radius = 0;
  double opacity = 0;
  bool operator==(const StudioMorphShadow &) const = default;
};

// Draws the screen layer of one exported frame: the screen picture in its
// card over the backdrop, as the mean of up to 24 sample positions, or, while
// the layout morphs, in a card computed per frame. It declines (gives none)
// whatever it cannot draw like the export's processor drawing, which then
// draws the frame itself.
// Thread-safety: one thread at a time.
class StudioScreenRenderer {
public:
  struct MorphCard {
    QRectF rect;
    double cornerRadius = 0;
    double opacity = 1;
    std::optional<StudioMorphShadow> shadow;
  };
  struct Submission {
    // Whether this submission shrank the screen picture (false when the shrunk copy was reused or not needed).
    bool shrank = false;
    bool usedMorph = false;
    // Whether several sample positions were blended; false for a still frame, whose samples lie in one place.
    bool blurred = false;
  };

  static constexpr int kMaxSamples = 24;
  static constexpr double kStillEdge = 1.0 / 16;

  // Null when the library lacks the motion-blur kernel or the canvas is empty.
  // `backdrop` is drawn to fill the canvas (black without one); `cardPath` is
  // in canvas pixels, y down. `ops` shrinks large screen pictures (none: such
  // frames are declined). The kernels band their rows on `pool`, which outlives the renderer.
  [[nodiscard]] static std::unique_ptr<StudioScreenRenderer> create(StudioKernelPool &pool, QSize canvasSize,
                                                                    const QImage &backdrop, const QPainterPath &cardPath,
                                                                    const StudioRenderOps *ops,
                                                                    const StudioKernelLibrary &library = {});

  // Whether a frame suits the renderer: no sample drawn at less than a quarter
  // of the (shrunk) screen picture in either direction.
  [[nodiscard]] static bool shouldAccelerate(QSize screenSize, const std::vector<QRectF> &sampleRects);

  // Draws the frame into `into` (canvas-sized, premultiplied ARGB32); none
  // when declined, and `into` is then untouched. Samples whose edges all lie
  // within kStillEdge pixels of one another are drawn once, unblurred.
  [[nodiscard]] std::optional<Submission> submit(const QImage &screenFrame, const std::vector<QRectF> &sampleRects,
                                                 const std::optional<MorphCard> &morph, QImage &into);

  [[nodiscard]] bool hasMorph() const { return m_library.morphScreen != nullptr; }
  [[nodiscard]] const QImage &backdrop() const { return m_backdrop; }
  [[nodiscard]] const QImage &cardMask() const { return m_cardMask; }

private:
  // What the shadow of a morphing card depends on: its rectangle, corner radius and shadow.
  struct MorphShadowKey {
    StudioVector4 card;
    float radius = 0;
    StudioVector4 shadow;
    bool operator==(const MorphShadowKey &) const = default;
  };

  explicit StudioScreenRenderer(StudioKernelPool &pool) : m_pool(pool) {}
  const QImage *shadowedBackdrop(const QImage &source, const StudioVector4 *parameters);

  StudioKernelPool &m_pool;

  StudioKernelLibrary m_library;
  const StudioRenderOps *m_ops = nullptr;
  QImage m_backdrop;
  QImage m_cardMask;
  QImage m_shrunk;
  // What m_shrunk was made from: the picture's serial (QImage::cacheKey) and its pixels.
  std::optional<std::pair<qint64, const uchar *>> m_shrunkSource;
  // The backdrop with the shadow of the morph card m_shadowedFor; the card of the last morph frame.
  QImage m_shadowed;
  std::optional<MorphShadowKey> m_shadowedFor;
  std::optional<MorphShadowKey> m_lastMorphCard;
};

// Rectangles as the kernels take them.
[[nodiscard]] std::vector<StudioVector4> studioRectList(const std::vector<QRectF> &rects);
// Whether every rectangle has a positive, finite size and a finite origin.
[[nodiscard]] bool studioRectsUsable(const std::vector<QRectF> &rects);
// Whether a picture of `source` drawn into `rects` is first shrunk: it is
// more than twice the largest rectangle's size in either direction.
[[nodiscard]] bool studioShrinks(QSize source, const std::vector<QRectF> &rects);

}  // namespace render
