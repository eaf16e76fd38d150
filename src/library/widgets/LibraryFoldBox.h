#pragma once

#include <QWidget>

class SpringAnimator;
struct SpringAnimation;

// Holds one widget at its natural height for the box's width. It can move its
// own height from an earlier one to that along a spring, clipping the widget
// meanwhile: a section that folds open or shut. At rest, and when motion is
// reduced, it is exactly as tall as its widget.
class LibraryFoldBox final : public QWidget {
  Q_OBJECT
public:
  explicit LibraryFoldBox(QWidget *content, QWidget *parent = nullptr);

  [[nodiscard]] QWidget *content() const { return m_content; }
  // Starts at `height` and folds to the widget's height along `spring`.
  void foldFrom(int height, const SpringAnimation &spring);
  [[nodiscard]] bool isFolding() const;

  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  [[nodiscard]] int naturalHeight(int width) const;
  void place();

  QWidget *m_content;
  SpringAnimator *m_progress;
  int m_from = 0;
};
