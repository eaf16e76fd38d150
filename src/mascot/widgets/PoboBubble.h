#pragma once

#include "mascot/PoboDot.h"
#include "mascot/widgets/PoboOverlay.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PoboTimer;

// What the balloon says and where its tail points.
struct PoboBubbleContent {
  QString title;
  std::optional<QString> detail;
  PoboDot dot = PoboDot::green;
  double tailX = 60;   // the tail tip from the balloon's left edge
  bool below = false;  // hangs below the mascot with the tail on top

  bool operator==(const PoboBubbleContent &) const = default;
};

// The balloon's look: the status dot and the title (14, semibold, wrapping
// within 240), the detail under it (12, at most three lines), on the glass
// surface in the balloon outline with its tail; 18 of room around it.
// Texts are drawn as plain text.
class PoboBubbleView final : public QWidget {
  Q_OBJECT
public:
  explicit PoboBubbleView(QWidget *parent = nullptr);

  void setContent(const PoboBubbleContent &content);
  [[nodiscard]] const PoboBubbleContent &content() const { return m_content; }
  // The view size the content needs, tail and shadow room included.
  [[nodiscard]] QSize fittingSize() const;
  [[nodiscard]] QPainterPath outline() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  PoboBubbleContent m_content;
};

// The mascot's speech balloon: says a title and a detail with a status dot
// for some seconds above the mascot (below it near the top of the screen),
// then fades.
class PoboBubble final : public PoboOverlay {
  Q_OBJECT
public:
  PoboBubble();
  ~PoboBubble() override;

  // Fills and shows the balloon for `seconds` from now; the caller places it.
  void say(const QString &title, const std::optional<QString> &detail, PoboDot dot, double seconds);
  void close() override;
  void follow(const PoboPlacement &placement) override;

  // Called after the balloon went away on its own (not after close()).
  std::function<void()> onGone;

  [[nodiscard]] const PoboBubbleContent &content() const;
  [[nodiscard]] PoboBubbleView *view() const { return m_view; }

private:
  void finish();

  PoboBubbleView *m_view;
  PoboTimer *m_timer;
  QSize m_lastSize{200, 80};
};
