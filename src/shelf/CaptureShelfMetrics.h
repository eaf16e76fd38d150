#pragma once

#include "desktop/GlimmoraPreferences.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// The sizes and placement rules of the shelf panel and its column, in points
// (device-independent pixels) and Qt's screen space (origin top left, y down).
namespace CaptureShelfMetrics {

inline constexpr int kPanelWidth = 216;
inline constexpr double kColumnWidth = 168;
inline constexpr double kCardHeight = 118;
inline constexpr double kSpacing = 12;
inline constexpr double kEdgeInset = 20;
inline constexpr double kBottomInset = 24;
inline constexpr double kHeaderHeight = 26;
inline constexpr double kCardCornerRadius = 14;

// How many cards fit a panel of `height`: (height - 68) / 130 truncated, at
// least 1. A height that is not a finite number gives the default of 6.
[[nodiscard]] int capacity(double height);

// `rect` with its origin rounded down and its far edges rounded up.
[[nodiscard]] QRect integral(const QRectF &rect);

// The panel's frame on a screen whose free area is `visibleFrame`: 216 wide,
// as tall as that area, flush with the chosen edge.
[[nodiscard]] QRect panelFrame(const QRectF &visibleFrame, PreviewOverlayPosition position);

// -1 for a left shelf, +1 for a right one: the direction toward the screen edge.
[[nodiscard]] inline int edgeSign(PreviewOverlayPosition position) {
  return position == PreviewOverlayPosition::left ? -1 : 1;
}

// The x of the column inside the panel.
[[nodiscard]] double columnX(PreviewOverlayPosition position);

// Whether the header stands above the cards.
[[nodiscard]] bool showsHeader(bool isColumnHovered, bool isOpen, bool isMoving, qsizetype count, bool isDragging);

}  // namespace CaptureShelfMetrics

// The tab of a tucked shelf and its travel along the screen edge.
namespace CaptureShelfHandleGeometry {

inline constexpr double kWidth = 24;
inline constexpr double kHoveredWidth = 30;
inline constexpr double kHeight = 64;
inline constexpr double kMargin = 24;
inline constexpr double kEdgeInset = 3;

// How far the tab's top may move: the track less the tab and 24 above and below.
[[nodiscard]] double travel(double trackHeight);
// The tab's top for a stored position (clamped to 0...1; a position that is
// not a finite number reads as the default 0.5).
[[nodiscard]] double top(double position, double trackHeight);

}  // namespace CaptureShelfHandleGeometry

// One press on the tab: a click opens the shelf, a drag of more than 6
// points moves the tab along the edge and stores where it was let go.
class CaptureShelfHandleDrag {
public:
  CaptureShelfHandleDrag(double position, double trackHeight);

  // The pointer moved by `translation` since the press.
  void move(QPointF translation);
  // The tab's top while it is dragged; none while it is only pressed.
  [[nodiscard]] std::optional<double> dragTop() const { return m_dragTop; }

  struct Outcome {
    bool opensShelf = false;
    // The position to store, when the drag moved the tab.
    std::optional<double> position;
  };
  [[nodiscard]] Outcome release() const;

private:
  double m_travel;
  double m_startTop;
  std::optional<double> m_dragTop;
};

// A horizontal two-finger swipe over the panel tucks or opens the shelf, once
// per gesture.
class CaptureShelfSwipe {
public:
  enum class Outcome { none, tuck, open };

  struct Event {
    // Trackpad scrolling with pixel deltas; a classic wheel has none.
    bool hasPreciseDeltas = false;
    bool isMomentum = false;
    bool begins = false;
    QPointF delta;  // positive x: the content moves right
  };

  Outcome feed(const Event &event, PreviewOverlayPosition position, bool shelfIsOpen);

private:
  double m_distance = 0;
  bool m_didSwipe = false;
};

// What Space and Escape do while a shelf panel has the keyboard focus.
namespace CaptureShelfKeys {

enum class Action { passOn, quickLook, dismissQuickLook };

struct HoveredCard {
  QUuid id;
  QUrl url;
};

// `key` is a Qt::Key.
[[nodiscard]] Action decide(int key, const std::optional<HoveredCard> &hovered, bool isQuickLookVisible,
                            const std::optional<QUrl> &quickLookURL);

}  // namespace CaptureShelfKeys

// The counted texts of the header and the tab.
namespace CaptureShelfTexts {
[[nodiscard]] QString headerLabel(qsizetype count);
[[nodiscard]] QString clearHelp(qsizetype count);
[[nodiscard]] QString tabHelp(qsizetype count);
[[nodiscard]] QString tabLabel(qsizetype count);
}  // namespace CaptureShelfTexts
