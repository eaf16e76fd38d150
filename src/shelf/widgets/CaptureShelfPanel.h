#pragma once

#include "shelf/CaptureShelfMetrics.h"

#include <QWidget>

class CaptureShelf;
class CaptureShelfView;
class UserDefaults;

// The floating window of the shelf: frameless, above ordinary windows, shown
// without taking the focus (a click gives it the keyboard). It is as tall as
// the screen's free area and 216 wide, and its shape is what its view shows,
// so the rest of it lets clicks through. While it has the focus, Space opens
// or closes Quick Look for the card under the pointer and Escape closes Quick
// Look; a horizontal two-finger swipe tucks or opens the shelf.
class CaptureShelfPanel final : public QWidget {
  Q_OBJECT
public:
  CaptureShelfPanel(CaptureShelf &shelf, UserDefaults &defaults);
  ~CaptureShelfPanel() override;

  [[nodiscard]] CaptureShelfView *view() const { return m_view; }

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void applyShape();

  CaptureShelf &m_shelf;
  CaptureShelfView *m_view;
  CaptureShelfSwipe m_swipe;
};
