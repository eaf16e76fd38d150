#pragma once

#include "ui/InspectorValueFormat.h"

#include <QWidget>

class KitLabel;
class QLineEdit;
class SpringAnimator;

// The numeric control of the inspectors: a caption with an editable number at
// the right, and below them a thin track with a round knob. The knob can be
// dragged (a click jumps it there; within 4 points of zero on a range around
// zero it snaps to 0), stepped with the arrow keys, or an exact number, with
// or without its unit, typed into the field.
//
// The model owns the value: setValue() shows it; every change the slider makes
// is reported by valueEdited() and only with a finite number, limited to the
// range, different from the current value, while the slider is enabled.
class InspectorSlider : public QWidget {
  Q_OBJECT
public:
  static constexpr qreal kKnobDiameter = 14;
  static constexpr qreal kTrackHeight = 18;

  InspectorSlider(QString title, double value, double lower, double upper, InspectorValueFormat format,
                  QWidget *parent = nullptr);
  ~InspectorSlider() override;

  [[nodiscard]] QString title() const { return m_title; }
  [[nodiscard]] double value() const { return m_value; }
  // From the model: shows `value` as it is (no signal).
  void setValue(double value);
  void setRange(double lower, double upper);
  void setFormat(const InspectorValueFormat &format);
  [[nodiscard]] double lower() const { return m_lower; }
  [[nodiscard]] double upper() const { return m_upper; }

  // Where the knob rests, 0 to 1 (0 for an empty or infinite range).
  [[nodiscard]] double fraction() const;
  [[nodiscard]] bool isDragging() const { return m_isDragging; }
  [[nodiscard]] QLineEdit *valueField() const { return m_field; }
  [[nodiscard]] QWidget *track() const;

Q_SIGNALS:
  void valueEdited(double value);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  class Track;
  friend class Track;

  // Writes a candidate the way every input does; see the class comment.
  void propose(double candidate);
  void step(int direction);
  void syncDraftText();
  void beginValueEditing();
  void commitDraftText();
  void dragTo(qreal x);
  void setDragging(bool dragging);
  [[nodiscard]] QString displayText() const { return m_format.displayText(m_value); }

  QString m_title;
  double m_value;
  double m_lower;
  double m_upper;
  InspectorValueFormat m_format;
  QString m_draftText;
  QString m_editingBaselineText;
  bool m_isDragging = false;

  KitLabel *m_caption;
  QLineEdit *m_field;
  Track *m_track;
  SpringAnimator *m_knobScale;
};
