#pragma once

#include <QFont>
#include <QVariant>
#include <QWidget>

#include <functional>

class QPainter;

// The one segmented picker of the application: a rounded track holding one
// clickable segment per option, the selected ones raised as a light pill. The
// caller owns the selection: isSelected is asked for every segment on every
// paint, onTap reports a click (also on the selected segment), and the control
// repaints afterwards. Options are compared by value; the only state of its
// own is the option under the pointer.
class InspectorSegmented : public QWidget {
  Q_OBJECT
public:
  using Option = QVariant;

  InspectorSegmented(QList<Option> options, std::function<bool(const Option &)> isSelected,
                     std::function<void(const Option &)> onTap, std::function<QString(const Option &)> label,
                     qreal height = 26, bool equalWidths = true, QWidget *parent = nullptr);
  ~InspectorSegmented() override;

  [[nodiscard]] static qreal trackRadius(qreal height);
  [[nodiscard]] static qreal segmentRadius(qreal height);

  // The segment under the pointer keeps its hover when it is still an option.
  void setOptions(QList<Option> options);
  [[nodiscard]] QList<Option> options() const { return m_options; }
  [[nodiscard]] std::optional<Option> hoveredOption() const { return m_hovered; }
  [[nodiscard]] QList<QWidget *> segments() const;
  // Draws a segment's label in place of the text (a glyph, or a face of its
  // own), in `color`, the colour of a selected or unselected label.
  using LabelPainter = std::function<void(QPainter &, const Option &, const QRectF &, const QColor &color)>;
  void setLabelPainter(LabelPainter painter);
  // Draws each segment as the named symbol in place of its text; the text
  // stays its accessible name.
  void setSymbols(std::function<QString(const Option &)> symbol, qreal pointSize, QFont::Weight weight);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  class Segment;
  friend class Segment;

  void layoutSegments();
  void pointerEntered(const Option &option);
  void pointerLeft(const Option &option);

  QList<Option> m_options;
  std::function<bool(const Option &)> m_isSelected;
  std::function<void(const Option &)> m_onTap;
  std::function<QString(const Option &)> m_label;
  LabelPainter m_labelPainter;
  qreal m_height;
  bool m_equalWidths;
  std::optional<Option> m_hovered;
  QList<Segment *> m_segments;
};
