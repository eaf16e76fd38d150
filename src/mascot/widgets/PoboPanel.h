#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

class QTimer;

// The borderless floating window every mascot window uses: frameless, above
// other windows, out of the task bar, never taking the focus unless its owner
// asks (`setTakesKey`), clicks passing through when it does not receive mouse
// events, left out of every capture and recording whatever the setting to
// include our windows says. Where a compositing manager runs it is translucent; otherwise its owner gives it the shape of what it draws
// (`setShape`), so that no square shows around it.
// GUI thread only.
class PoboPanel : public QWidget {
  Q_OBJECT
public:
  enum class Mouse { receives, passesThrough };

  PoboPanel(QSize contentSize, Mouse mouse, QWidget *parent = nullptr);
  ~PoboPanel() override;

  [[nodiscard]] bool takesKey() const { return m_takesKey; }
  // Lets the window take the keyboard focus (the quick panel's search field).
  void setTakesKey(bool takesKey);

  // Shows the window without activating the application and raises it.
  void orderFront();
  void orderOut();

  [[nodiscard]] QRectF frame() const { return QRectF(geometry()); }
  void setFrameOrigin(QPointF origin);
  void setContentSize(QSize size);

  // The window's opacity, 0 to 1. Without a compositor only 0 and the
  // ordering out that follows a fade are seen.
  [[nodiscard]] double alpha() const { return m_alpha; }
  void setAlpha(double alpha);
  // Fades to `alpha` over `seconds` (at once when motion is reduced or the
  // time is 0); `done` runs when it arrives, unless another fade started.
  void fade(double alpha, double seconds, std::function<void()> done = {});
  [[nodiscard]] bool fading() const;

  // Where no compositor runs, the region the window keeps; ignored elsewhere.
  void setShape(const QRegion &region);
  // The shape from the alpha of what the window draws.
  void setShapeFromAlpha(const QImage &rendered);
  [[nodiscard]] bool translucent() const { return m_translucent; }

private:
  void stepFade();

  bool m_takesKey = false;
  bool m_translucent = false;
  double m_alpha = 1;
  double m_fadeFrom = 1;
  double m_fadeTo = 1;
  double m_fadeSeconds = 0;
  double m_fadeStart = 0;
  std::function<void()> m_fadeDone;
  QTimer *m_fadeTimer;
};
