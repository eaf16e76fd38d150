#pragma once

#include "ui/KitButton.h"

class SpringAnimator;

// The application's own on/off switch: a capsule track with a white knob,
// drawn alike in every window. The model owns the value: setOn() shows it at
// once; a click flips it, animates the knob and the track colour with the
// quick spring (at once when motion is reduced) and reports flipped().
class InspectorToggle : public KitButton {
  Q_OBJECT
public:
  enum class Size { small, regular };

  // The track of each size, in points.
  [[nodiscard]] static QSizeF trackSize(Size size);
  static constexpr qreal kFrameHeight = 24;

  InspectorToggle(QString title, bool isOn, Size size = Size::regular, QWidget *parent = nullptr);
  ~InspectorToggle() override;

  [[nodiscard]] bool isOn() const { return m_isOn; }
  void setOn(bool on);
  // The track colour for the current state, pointer and appearance.
  [[nodiscard]] QColor trackFill() const;
  // Where the knob stands: 0 at the leading edge, 1 at the trailing one.
  [[nodiscard]] double knobPosition() const;

  [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
  void flipped(bool isOn);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  [[nodiscard]] QColor fillFor(bool on) const;

  QString m_title;
  bool m_isOn;
  Size m_size;
  SpringAnimator *m_knob;
};

class KitLabel;

// A title at the left and a regular toggle at the right, as one inspector line
// at least 32 points high.
class InspectorToggleRow : public QWidget {
  Q_OBJECT
public:
  InspectorToggleRow(QString title, bool isOn, QWidget *parent = nullptr);

  [[nodiscard]] InspectorToggle *toggle() const { return m_toggle; }

private:
  KitLabel *m_title;
  InspectorToggle *m_toggle;
};
