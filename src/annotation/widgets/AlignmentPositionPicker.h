#pragma once

#include "annotation/AnnotationBackgroundSettings.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class SpringAnimator;

// A 3 by 3 grid of markers, one per image alignment, that shows and sets
// where the image sits on a canvas larger than it. A disabled grid shows and
// announces the centre and leaves the stored alignment alone.
class AlignmentPositionPicker final : public QWidget {
  Q_OBJECT
public:
  struct Metrics {
    double cellWidth = 16;
    double cellHeight = 12;
    double spacing = 3;
  };

  AlignmentPositionPicker(std::function<AnnotationBackgroundAlignment()> alignment,
                          std::function<void(AnnotationBackgroundAlignment)> setAlignment,
                          std::function<void()> onEditorAction, Metrics metrics, QWidget *parent = nullptr);
  ~AlignmentPositionPicker() override;

  // Whether the grid may be used; turning it off drops the hover.
  void setUsable(bool usable);
  [[nodiscard]] bool isUsable() const { return m_usable; }
  // The host's own dimming, multiplied with the grid's.
  void setOuterOpacity(double opacity);
  // What the grid is drawn at: 0.46 of the host's while it cannot be used.
  [[nodiscard]] double opacity() const { return m_outerOpacity * (m_usable ? 1.0 : 0.46); }
  // After the alignment changed elsewhere: the markers jump to it.
  void refresh();

  [[nodiscard]] AnnotationBackgroundAlignment effectiveSelection() const;
  [[nodiscard]] std::optional<AnnotationBackgroundAlignment> hoveredAlignment() const { return m_hovered; }
  // The side of a cell's marker now: 8 selected, 4 otherwise, between while it moves.
  [[nodiscard]] double markerSide(AnnotationBackgroundAlignment alignment) const;
  [[nodiscard]] QColor markerFill(AnnotationBackgroundAlignment alignment) const;
  [[nodiscard]] QList<QWidget *> cells() const { return m_cells; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  friend class AlignmentPositionCell;
  void cellClicked(AnnotationBackgroundAlignment alignment);
  void cellHovered(AnnotationBackgroundAlignment alignment, bool entered);
  // Moves every marker towards the effective selection, with the spring or at once.
  void settleMarkers(bool animated);

  std::function<AnnotationBackgroundAlignment()> m_alignment;
  std::function<void(AnnotationBackgroundAlignment)> m_setAlignment;
  std::function<void()> m_onEditorAction;
  Metrics m_metrics;
  bool m_usable = true;
  bool m_isClicking = false;
  double m_outerOpacity = 1.0;
  std::optional<AnnotationBackgroundAlignment> m_hovered;
  QList<QWidget *> m_cells;
  std::array<SpringAnimator *, 9> m_selection{};
};
