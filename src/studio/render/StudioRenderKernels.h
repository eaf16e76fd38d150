#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>

namespace render {

class StudioKernelPool;

// Four floats, the unit of the kernels' parameter blocks (16 bytes).
struct StudioVector4 {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 0;
  bool operator==(const StudioVector4 &) const = default;
};

// `StudioFaceTouchUpParameters`: 32 bytes.
struct StudioFaceTouchUpParameters {
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;
  float step = 1;
  float rangeSigma = 0.05f;
  float smoothing = 0;
  float grain = 0;
  float light = 0;
  float spare = 0;
};
static_assert(sizeof(StudioFaceTouchUpParameters) == 32);

// The six per-pixel kernels of the camera and screen renderers, as processor
// code: each splits the rows it writes into bands over the cores, on the
// `pool` it is given. Pictures are
// premultiplied ARGB32 (BGRA in memory); masks are 8-bit (Alpha8 or
// Grayscale8). Rectangles are (min x, min y, width, height) in destination
// pixels, y down; a picture drawn into a rectangle covers the pixels whose
// centre lies inside it, sampled linearly between pixel centres.
// Thread-safety: the callers own every image; kernels keep no state.
namespace StudioKernels {

// Every destination pixel: the mean of the samples over the backdrop, clipped
// by the card mask (canvas-sized, its alpha the card's coverage). count: 1 … 24.
void motionBlur(StudioKernelPool &pool, const QImage &screen, const QImage &backdrop, const QImage &cardMask,
                QImage &destination, const StudioVector4 *rects, std::uint32_t count);
// Every destination pixel: the backdrop, the card's shadow, and the samples
// clipped to the rounded card at its opacity. count: 0 (the backdrop and the
// shadow alone) … 24; parameters: 3 vectors. `shadowed`, when given, is what
// count 0 made of the same backdrop and parameters: the pixels the card does
// not touch are copied from it, the same bytes, the shadow not worked out again.
void morphScreen(StudioKernelPool &pool, const QImage &screen, const QImage &backdrop, QImage &destination,
                 const StudioVector4 *rects, std::uint32_t count, const StudioVector4 *parameters,
                 const QImage *shadowed);
// The camera bubble: only the pixels of the region (origin in parameters[3],
// size `region`), composed over what `output` holds there (b = 1) or over
// transparency (no picture below). parameters: 4 vectors.
void morphCamera(StudioKernelPool &pool, const QImage &camera, QImage &output, bool hasBelow,
                 const StudioVector4 *fillRects, std::uint32_t count, const StudioVector4 *parameters, QSize region);
// The cut-out person: as morphCamera, with the matte, its shadow and 7 vectors.
void cutoutCamera(StudioKernelPool &pool, const QImage &camera, QImage &output, const QImage &matte,
                  const QImage &matteShadow, const StudioVector4 *fillRects, std::uint32_t count,
                  const StudioVector4 *parameters, QSize region);
// Every pixel of `shadowSource` (Grayscale8, n × 192): the person mask's
// coverage of the pixel's area.
void cutoutShadowSource(StudioKernelPool &pool, const QImage &personMask, QImage &shadowSource);
// Every output pixel: `image` (the output grown by a pad; the offset in the
// parameters places the output in it) smoothed where `skin` allows and lit
// where `light` allows. The masks have the output's size.
void faceTouchUp(StudioKernelPool &pool, const QImage &image, const QImage &skin, const QImage &light, QImage &output,
                 const StudioFaceTouchUpParameters &parameters);

// 0 … 255: the share of pixel (x, y) inside the rounded rectangle, from 4 × 4
// samples (the radius cut to half the shorter side; 0.5 or less is square).
[[nodiscard]] int roundedCoverage(double left, double top, double width, double height, double radius, int x, int y);

}  // namespace StudioKernels

// The kernels a renderer may build on, by name; a renderer whose required
// kernel is missing is not made, one whose optional kernel is missing falls
// back as its class says. `standard()` holds all six.
struct StudioKernelLibrary {
  decltype(&StudioKernels::motionBlur) motionBlur = &StudioKernels::motionBlur;
  decltype(&StudioKernels::morphScreen) morphScreen = &StudioKernels::morphScreen;
  decltype(&StudioKernels::morphCamera) morphCamera = &StudioKernels::morphCamera;
  decltype(&StudioKernels::cutoutCamera) cutoutCamera = &StudioKernels::cutoutCamera;
  decltype(&StudioKernels::cutoutShadowSource) cutoutShadowSource = &StudioKernels::cutoutShadowSource;
  decltype(&StudioKernels::faceTouchUp) faceTouchUp = &StudioKernels::faceTouchUp;
  [[nodiscard]] static StudioKernelLibrary standard() { return {}; }
};

}  // namespace render
