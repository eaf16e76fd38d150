#pragma once

#include <QWidget>

#include <functional>

class GlassCapsuleButton;
class GlassIconButton;

// The small row above the cards while the pointer rests on the column: "Clear
// All" and the button that tucks the shelf into the edge, which always stands
// on the screen-edge side.
class CaptureShelfHeader final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 26;

  CaptureShelfHeader(std::function<void()> onTuck, std::function<void()> onClearAll, QWidget *parent = nullptr);

  void setCount(qsizetype count);
  void setLeft(bool isLeft);
  [[nodiscard]] GlassCapsuleButton *clearButton() const { return m_clear; }
  [[nodiscard]] GlassIconButton *tuckButton() const { return m_tuck; }
  // The width the two buttons take.
  [[nodiscard]] int rowWidth() const;

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void arrange();

  GlassCapsuleButton *m_clear;
  GlassIconButton *m_tuck;
  bool m_isLeft = false;
};
