#pragma once

#include "ui/GlimmoraGlass.h"
#include "ui/KitButton.h"

#include <optional>

class SpringAnimator;
struct SpringAnimation;

// The main action of footers and inspectors: a glass capsule showing a symbol
// and a title that turns into a progress bar while the action runs (the fill
// grows from the leading edge, the label reads the step and the percentage,
// and over the fill it is drawn in the on-accent ink), shows a short success
// message, and can collapse to a round symbol-only button. The caller owns
// every input and changes it as its work advances; a click always runs the
// action, which while running the capsule presents as cancelling.
class GlassActionCapsule : public KitButton {
  Q_OBJECT
public:
  // Which of the four labels shows, in this order of precedence.
  enum class Look { collapsed, flash, rest, running };

  // The spring of the progress fill.
  static const SpringAnimation &progressSpring();

  GlassActionCapsule(QString title, QString systemImage, std::optional<double> progress,
                     std::optional<QString> stage, std::optional<QString> flash, bool isProminent, bool isCollapsed,
                     qreal height, std::function<void()> action = {}, QWidget *parent = nullptr);
  ~GlassActionCapsule() override;

  void setTitle(const QString &title);
  void setSystemImage(const QString &name);
  // Setting progress starts the running look, changing it glides the fill
  // (jumps when motion is reduced), clearing it returns to rest.
  void setProgress(std::optional<double> progress);
  void setStage(std::optional<QString> stage);
  void setFlash(std::optional<QString> flash);
  void setProminent(bool prominent);
  void setCollapsed(bool collapsed);

  [[nodiscard]] std::optional<double> progress() const { return m_progress; }
  [[nodiscard]] Look look() const;
  // "Cancel" while hovered; otherwise the stage, a space and the percentage, or the percentage.
  [[nodiscard]] QString runningTitle() const;
  // The percentage of `progress` with no fraction digits in the current locale (0.42 → "42%").
  [[nodiscard]] QString percentText() const;
  // The title at rest, "Cancel " and the title while running.
  [[nodiscard]] QString helpText() const;
  // The label colour over the unfilled capsule.
  [[nodiscard]] QColor baseInk() const;
  [[nodiscard]] GlimmoraGlass glass() const;
  // The share of the width the fill covers: 0 without progress or at or below 0, at most 1.
  [[nodiscard]] double fillFraction() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  [[nodiscard]] bool hitButton(const QPoint &pos) const override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  struct Label {
    Look look;
    QString symbol;
    QString text;
  };
  [[nodiscard]] Label currentLabel() const;
  void paintLabel(QPainter &painter, const Label &label, const QRectF &bounds, const QColor &ink) const;
  // After an input changed: tooltip, geometry and, with `animateLook`, the
  // transition between the old and the new label (progress changes animate).
  void refresh(bool animateLook = false);

  QString m_title;
  QString m_systemImage;
  std::optional<double> m_progress;
  std::optional<QString> m_stage;
  std::optional<QString> m_flash;
  bool m_isProminent;
  bool m_isCollapsed;
  qreal m_height;

  Label m_shownLabel;
  std::optional<Label> m_leavingLabel;
  SpringAnimator *m_fillWidth;
  SpringAnimator *m_fillOpacity;
  SpringAnimator *m_labelSwap;
};
