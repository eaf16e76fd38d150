#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

// The zoom and pan of the annotation canvas: where the composed canvas lies in
// the visible viewport and how large it is drawn. Viewport coordinates are
// points from the viewport's top-left corner, y down; a canvas point c is
// drawn at origin + c × scale. Scales are bounded by 0.1 / displayScale and
// 10 / displayScale (10 % to 1000 % of one canvas unit per device pixel).
// A plain value; operations ignore input they cannot use.
struct AnnotationCanvasViewport {
  struct Layout {
    QSizeF canvasSize;
    QSizeF viewportSize;
    double displayScale = 1;  // device pixels per point
    // Margins kept free when fitting: width on the left and right, height on top and bottom.
    QSizeF fitInsets;
    // Heights covered by window chrome below and above the canvas.
    double bottomReserve = 0;
    double topReserve = 0;

    bool operator==(const Layout &) const = default;

    // The height between the reserves, at least 1.
    [[nodiscard]] double band() const;
    // The largest scale at which the canvas fits inside the viewport less the
    // insets and reserves, capped at the maximum scale, with no lower bound.
    [[nodiscard]] double fitScale() const;
    [[nodiscard]] double minimumScale() const { return 0.1 / displayScale; }
    [[nodiscard]] double maximumScale() const { return 10 / displayScale; }
  };

  struct Pinch {
    QPointF anchor;       // the viewport point that stays fixed
    QPointF canvasPoint;  // the canvas point under it when the pinch began
    double lowerLimit = 0;
    double upperLimit = 0;
    double previousFactor = 1;
    bool operator==(const Pinch &) const = default;
  };

  std::optional<Layout> layout;
  double scale = 1;
  QPointF origin;
  bool isFitting = true;
  std::optional<Pinch> pinch;

  bool operator==(const AnnotationCanvasViewport &) const = default;

  // Accepts a measured layout; one with a canvas, viewport or display scale
  // that is not finite and positive is ignored, and so is the current one.
  // Fitting viewports fit again; free ones keep the canvas point under the
  // viewport centre, cap the scale and stay within the canvas edges.
  void configure(const Layout &newLayout);
  // Ends any pinch and fits (centred across, and in the band between the
  // reserves down); without a layout only the fitting flag is set.
  void fit();
  // Zooms towards a finite positive scale around a viewport point (the
  // centre when absent), moving only towards the bounds; ends any pinch.
  void zoom(double requestedScale, std::optional<QPointF> anchor = std::nullopt);
  // Starts a pinch at a viewport point; limits reach from the bounds to the
  // current scale where that lies beyond them.
  void beginPinch(QPointF point);
  void endPinch() { pinch.reset(); }
  // Continues a pinch with its cumulative factor: the canvas point under the
  // pinch's anchor stays put, the scale within the pinch's limits.
  void magnify(double factor);
  // Moves the canvas by a delta in points, within the canvas edges; ignored
  // during a pinch, without a layout, or for a zero or non-finite delta.
  void pan(QSizeF delta);
  // The point (the viewport centre when it is not finite) limited to the part
  // of the viewport the canvas covers; that part's absence gives the centre;
  // (0, 0) without a layout.
  [[nodiscard]] QPointF visibleAnchor(QPointF point) const;

private:
  void constrainToCanvasEdges();
};
