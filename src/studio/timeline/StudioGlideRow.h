#pragma once

#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class SpringAnimator;
struct SpringAnimation;

// A row of controls, packed from its leading or its trailing edge, whose
// controls glide to their new places when some of them show or hide. A control
// that comes in fades in at its place. The row asks to be as wide as its
// controls reach, their gliding ones included.
class StudioGlideRow final : public QWidget {
  Q_OBJECT
public:
  enum class Edge { leading, trailing };

  StudioGlideRow(Edge edge, int spacing, QWidget *parent = nullptr);

  // Adds a control after the others, `extraSpace` further from its neighbour.
  void addControl(QWidget *control, int extraSpace = 0);
  // Places the shown controls: along `spring` from where they are drawn now, or at once.
  void arrange(const std::optional<SpringAnimation> &spring);
  [[nodiscard]] bool isGliding() const;
  // Where a control stands once the glide is over, in row coordinates.
  [[nodiscard]] QRect finalGeometry(const QWidget *control) const;

  [[nodiscard]] QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent *event) override;

Q_SIGNALS:
  // The controls moved and the row may want another width.
  void moved();

private:
  struct Item {
    QWidget *control;
    int extraSpace;
  };

  // Distances from the packing edge to each shown control's near side once placed.
  [[nodiscard]] std::map<QWidget *, double> targets() const;
  [[nodiscard]] double distanceNow(const QWidget *control) const;
  [[nodiscard]] int height() const;
  void place();
  // Sets the controls' geometry for the glide's progress.
  void position();
  void settle();

  Edge m_edge;
  int m_spacing;
  std::vector<Item> m_items;
  std::map<QWidget *, double> m_from;
  std::map<QWidget *, double> m_to;
  std::vector<QWidget *> m_entering;
  SpringAnimator *m_glide;
};
