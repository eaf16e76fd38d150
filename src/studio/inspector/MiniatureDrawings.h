#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <array>
#include <optional>
#include <vector>

class QPainter;

// The schematic drawings of the camera-layout miniatures and the style
// previews: a tiny application window, a camera picture with a person in it,
// and a head-and-shoulders outline. Plain values; every size follows from the
// fields. Drawn with the painter's origin at the drawing's top-left corner.

struct MiniatureTrafficLights {
  double dot = 0;
  bool isLit = false;
  bool isDark = false;

  [[nodiscard]] static const std::array<QColor, 3> &colors();
  // The three circles, left to right, for a row whose top-left corner is `origin`.
  [[nodiscard]] std::array<QRectF, 3> circles(QPointF origin) const;
  [[nodiscard]] QColor color(int index) const;
  void paint(QPainter &painter, QPointF origin) const;
};

struct MiniatureWindow {
  QSizeF size;
  double unit = 0;  // the shorter side of the whole miniature stage
  double radius = 0;
  bool isDark = false;
  bool isSelected = false;
  // The camera's rectangle in the window's own coordinates, when one lies over it.
  std::optional<QRectF> obstruction;

  struct TextLine {
    QRectF rect;
    QColor color;
  };

  [[nodiscard]] double dot() const;
  [[nodiscard]] double pad() const;
  [[nodiscard]] double line() const;
  // Where the text lines go, or nothing when none fit.
  [[nodiscard]] std::optional<QRectF> textBlock(double inset, double top, double line) const;
  [[nodiscard]] std::optional<QRectF> measuredTextBlock() const;
  [[nodiscard]] bool showsTrafficLights() const;
  // Heading, body and (when it fits) a third line, as they are drawn.
  [[nodiscard]] std::vector<TextLine> textLines() const;
  [[nodiscard]] QColor faceColor() const;
  void paint(QPainter &painter) const;
};

// The head and the shoulders of a person outline.
struct MiniatureFigure {
  QRectF head;
  QRectF body;
  double bodyRadius = 0;
  [[nodiscard]] bool isEmpty() const { return head.isEmpty(); }
};

// The person in a camera picture: a framed bust at cutout 0, a person cut out
// of the picture's background at cutout 1.
struct MiniaturePerson {
  double cutout = 0;
  [[nodiscard]] MiniatureFigure figure(const QRectF &rect) const;
  [[nodiscard]] QPainterPath path(const QRectF &rect) const;
};

// The cut-out person of the style previews; never leaves its rectangle.
struct StudioPersonSilhouette {
  double scale = 0.36;  // head diameter over the rectangle's height
  [[nodiscard]] MiniatureFigure figure(const QRectF &rect) const;
  [[nodiscard]] QPainterPath path(const QRectF &rect) const;
};

struct MiniatureCamera {
  QSizeF size;
  double radius = 0;
  double cutout = 0;  // 1 shows the person cut out of the background
  double floats = 0;  // 1 shows a bubble floating over the screen
  bool isDark = false;

  struct Shadow {
    double opacity = 0;
    double blurRadius = 0;
    double offsetY = 0;
  };

  [[nodiscard]] double backdropOpacity() const;
  [[nodiscard]] QColor backdropColor() const;
  [[nodiscard]] QColor personColor() const;
  [[nodiscard]] double rimOpacity() const;
  [[nodiscard]] double hairlineOpacity() const;
  [[nodiscard]] Shadow shadow() const;
  void paint(QPainter &painter) const;
};
