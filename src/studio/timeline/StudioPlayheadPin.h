#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

// The playhead's pin: a rounded head with a thin stem hanging from it. At
// rest the head is 17 × 12 points; while the playhead is hovered, dragged or
// scrubbed it grows to 56 × 17 and shows the time inside.
struct StudioPlayheadPin {
  static constexpr double kRestWidth = 17;
  static constexpr double kRestHead = 12;
  static constexpr double kActiveWidth = 56;
  static constexpr double kActiveHead = 17;
  static constexpr double kTop = 5;

  double x = 0;     // where the time lies
  double pinX = 0;  // the head's centre: kept inside the area near its right end
  double width = kRestWidth;
  double headHeight = kRestHead;
  bool isVisible = false;

  // `growth` runs from 0 (at rest) to 1 (active); `left` is where the area
  // begins to show the playhead (the lanes' leading edge).
  [[nodiscard]] static StudioPlayheadPin place(double x, double left, double areaWidth, double growth);
  // The frame of the pin in an area `areaHeight` high.
  [[nodiscard]] QRectF frame(double areaHeight) const;
  // The outline of a pin filling `rect`: the stem `stemOffset` from the
  // middle, joined to the head by concave fillets.
  [[nodiscard]] static QPainterPath path(const QRectF &rect, double headHeight, double stemOffset, double stemWidth = 2,
                                         double cornerRadius = 4, double filletRadius = 3.5);

  // The same pin cut across its stem on a whole row of the device that
  // `toDevice` maps to, just below the fillets: the head with the stem's top
  // as an outline, and the rest of the stem as a rectangle (empty when the pin
  // is too short to cut). Painted in bands, an outline is rasterised whole for
  // every band, a rectangle only within it: for a stem over all the lanes, a
  // tenth of the time.
  struct Split {
    QPainterPath head;
    QRectF stem;
  };
  [[nodiscard]] static Split split(const QRectF &rect, double headHeight, double stemOffset,
                                   const QTransform &toDevice, double stemWidth = 2, double cornerRadius = 4,
                                   double filletRadius = 3.5);
};
